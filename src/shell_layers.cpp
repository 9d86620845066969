// The GL side of the map's cached layers: textures, one framebuffer that draws a draw list into them over the paper with the library's OpenGL 3 renderer, the copy of those opaque pictures into the frame without blending, and pictures laid out as the frame whose copies are plain copies of rows.
#include "shell_layers.h"

// Sections:
//   1. entry points and the textures
//   2. drawing a list into a texture
//   3. pictures laid out as the frame: copies between them and onto the frame
//   4. opaque pictures drawn into the frame, filters
//   5. the font atlas's pixels uploaded again
//   6. the seam

#define GLFW_INCLUDE_GLEXT
#include <GLFW/glfw3.h>

#include <imgui_internal.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace colony {

namespace {

// The GL 3 entry points beyond the 1.1 ones the system header declares, loaded from the context.
struct GlLayers {
    PFNGLGENFRAMEBUFFERSPROC gen_framebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind_framebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebuffer_texture_2d = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blit_framebuffer = nullptr;
    GLuint framebuffer = 0;
    GLuint copy_target = 0;   // the framebuffer a copy between two pictures writes through
    bool ready = false;
    // Textures laid out as the frame (create_copyable), and the list drawn into them turned over.
    std::unordered_set<GLuint> copyable;
    ImDrawList* turned = nullptr;
    ImTextureID upright = nullptr;   // an ordinary texture a copyable one's picture is drawn in first
    int32_t upright_w = 0, upright_h = 0;
};

GlLayers g_gl;

// ---- 1. entry points and the textures ----

GLuint texture_name(ImTextureID t) { return GLuint(reinterpret_cast<intptr_t>(t)); }

// A texture of w by h in the given layout (an unsized `internal` format lets the driver take the
// layout of the pixels it is handed).
ImTextureID make_texture(int32_t w, int32_t h, GLint internal, GLenum format) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint t = 0;
    glGenTextures(1, &t);
    if (t == 0) return nullptr;
    glBindTexture(GL_TEXTURE_2D, t);
    // Nearest: on whole pixels each pixel reads exactly its own texel, the cheapest sampling a
    // software renderer does; a picture drawn a fraction of a pixel off or at another zoom is
    // filtered between filtered_begin and filtered_end.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }   // errors left by others are not this texture's
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, nullptr);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (!ok) {
        glDeleteTextures(1, &t);
        return nullptr;
    }
    return reinterpret_cast<ImTextureID>(intptr_t(t));
}

ImTextureID create_texture(void*, int32_t w, int32_t h) { return make_texture(w, h, GL_RGBA8, GL_RGBA); }

void destroy_texture(void*, ImTextureID texture) {
    const GLuint t = texture_name(texture);
    g_gl.copyable.erase(t);
    if (t != 0) glDeleteTextures(1, &t);
}

// ---- 2. drawing a list into a texture ----

// The list turned upside down within the picture's rows (origin.y to origin.y + h), clip
// rectangles with it: drawn so into a texture, the picture's top row lands in the texture's first
// row, and each pixel is drawn as the frame, which keeps its rows so, would draw it.
const ImDrawList* turned_over(const ImDrawList* list, ImVec2 origin, int32_t h) {
    if (!g_gl.turned) g_gl.turned = IM_NEW(ImDrawList)(ImGui::GetDrawListSharedData());
    ImDrawList& t = *g_gl.turned;
    t.CmdBuffer = list->CmdBuffer;
    t.IdxBuffer = list->IdxBuffer;
    t.VtxBuffer = list->VtxBuffer;
    t.Flags = list->Flags;
    const float mirror = 2.0f * origin.y + float(h);
    for (ImDrawVert& v : t.VtxBuffer) v.pos.y = mirror - v.pos.y;
    for (ImDrawCmd& cmd : t.CmdBuffer) {
        const float top = cmd.ClipRect.y;
        cmd.ClipRect.y = mirror - cmd.ClipRect.w;
        cmd.ClipRect.w = mirror - top;
    }
    return &t;
}

// Draws the list into the texture, over the paper when `clear` (a list with no drawing: the paper
// alone): the texture's top-left pixel covers the point `origin` of the list.
bool draw_list_into(ImTextureID texture, int32_t w, int32_t h, const ImDrawList* list, ImVec2 origin, bool clear,
                    ImU32 paper) {
    GLint previous_framebuffer = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    g_gl.bind_framebuffer(GL_FRAMEBUFFER, g_gl.framebuffer);
    g_gl.framebuffer_texture_2d(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_name(texture), 0);
    const bool complete = g_gl.check_framebuffer_status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, w, h);
        if (clear) {
            const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            glDisable(GL_SCISSOR_TEST);
            const ImVec4 p = ImGui::ColorConvertU32ToFloat4(paper);
            glClearColor(p.x, p.y, p.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            if (scissor) glEnable(GL_SCISSOR_TEST);
        }
        // Drawn over the opaque paper, the texture holds the list's picture as the frame would
        // have shown it drawn there.
        if (list->IdxBuffer.Size > 0) {
            ImDrawList* lists[1] = {const_cast<ImDrawList*>(list)};
            ImDrawData data;
            data.Valid = true;
            data.CmdLists = lists;
            data.CmdListsCount = 1;
            data.TotalVtxCount = list->VtxBuffer.Size;
            data.TotalIdxCount = list->IdxBuffer.Size;
            data.DisplayPos = origin;
            data.DisplaySize = ImVec2(float(w), float(h));
            data.FramebufferScale = ImVec2(1.0f, 1.0f);
            ImGui_ImplOpenGL3_RenderDrawData(&data);
        }
    }
    g_gl.framebuffer_texture_2d(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    g_gl.bind_framebuffer(GL_FRAMEBUFFER, GLuint(previous_framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return complete;
}

bool is_copyable(ImTextureID texture) { return g_gl.copyable.count(texture_name(texture)) > 0; }

// ---- 3. pictures laid out as the frame ----

// The window's pixels are kept in the renderer's own order (blue, green, red, alpha; the top row
// first on Mesa). A texture handed its pixels in that order, its top row first, holds the same
// bytes in the same order: a copy between two of them, or onto the frame turned the right way up,
// is one copy of rows, where any drawn copy shades every pixel.
ImTextureID create_copyable_texture(void*, int32_t w, int32_t h) {
    const ImTextureID texture = make_texture(w, h, GL_RGBA, GL_BGRA);
    if (!texture) return nullptr;
    // One that cannot be drawn into or read from is no use: none then.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    g_gl.bind_framebuffer(GL_READ_FRAMEBUFFER, g_gl.framebuffer);
    g_gl.framebuffer_texture_2d(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_name(texture), 0);
    const bool complete = g_gl.check_framebuffer_status(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    g_gl.framebuffer_texture_2d(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    g_gl.bind_framebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    if (!complete) {
        destroy_texture(nullptr, texture);
        return nullptr;
    }
    g_gl.copyable.insert(texture_name(texture));
    return texture;
}

// Reads from `texture` through the layers' framebuffer while `copy` runs (the scissor, which
// would clip the copy and keep it from being a plain one, off meanwhile).
template <typename Copy>
bool copy_from(ImTextureID texture, const Copy& copy) {
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    g_gl.bind_framebuffer(GL_READ_FRAMEBUFFER, g_gl.framebuffer);
    g_gl.framebuffer_texture_2d(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_name(texture), 0);
    const bool complete = g_gl.check_framebuffer_status(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) copy();
    g_gl.framebuffer_texture_2d(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    g_gl.bind_framebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return complete;
}

// The rectangle (sx0, sy0)-(sx1, sy1) of `from` onto (dx0, dy0)-(dx1, dy1) of `to`, in the GL's
// texel rows (a rectangle given upside down is turned over).
bool blit_between(ImTextureID from, GLint sx0, GLint sy0, GLint sx1, GLint sy1, ImTextureID to, GLint dx0, GLint dy0,
                  GLint dx1, GLint dy1) {
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    g_gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, g_gl.copy_target);
    g_gl.framebuffer_texture_2d(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_name(to), 0);
    bool ok = g_gl.check_framebuffer_status(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        ok = copy_from(from, [&] {
            g_gl.blit_framebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        });
    }
    g_gl.framebuffer_texture_2d(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    g_gl.bind_framebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previous));
    return ok;
}

// Both laid out top row first: the rows go across as they are.
bool copy_between(void*, ImTextureID from, int32_t sx, int32_t sy, int32_t w, int32_t h, ImTextureID to, int32_t dx,
                  int32_t dy) {
    return blit_between(from, sx, sy, sx + w, sy + h, to, dx, dy, dx + w, dy + h);
}

// A texture of at least w by h in the ordinary layout, where a picture is drawn before it is turned
// into a copyable one.
ImTextureID upright_texture(int32_t w, int32_t h) {
    if (g_gl.upright && g_gl.upright_w >= w && g_gl.upright_h >= h) return g_gl.upright;
    if (g_gl.upright) destroy_texture(nullptr, g_gl.upright);
    g_gl.upright_w = std::max(w, g_gl.upright_w);
    g_gl.upright_h = std::max(h, g_gl.upright_h);
    g_gl.upright = make_texture(g_gl.upright_w, g_gl.upright_h, GL_RGBA8, GL_RGBA);
    if (!g_gl.upright) g_gl.upright_w = g_gl.upright_h = 0;
    return g_gl.upright;
}

// Into an ordinary texture the list is drawn as it is. A copyable one gets the very picture an
// ordinary texture would hold (each pixel the frame's own drawing would give, to the bit): drawn
// into an ordinary texture, then turned over into it.
bool draw_into_texture(void*, ImTextureID texture, int32_t w, int32_t h, const ImDrawList* list, ImVec2 origin,
                       ImU32 paper) {
    if (!is_copyable(texture) || list->IdxBuffer.Size == 0)
        return draw_list_into(texture, w, h, list, origin, true, paper);
    const ImTextureID upright = upright_texture(w, h);
    return upright && draw_list_into(upright, w, h, list, origin, true, paper) &&
           blit_between(upright, 0, 0, w, h, texture, 0, h, w, 0);
}

// Over a copyable texture the list is drawn turned over, as the frame draws it over its own rows.
bool draw_over_texture(void*, ImTextureID texture, int32_t w, int32_t h, const ImDrawList* list, ImVec2 origin) {
    if (is_copyable(texture)) list = turned_over(list, origin, h);
    return draw_list_into(texture, w, h, list, origin, false, 0);
}

// Onto the frame being drawn (its height is the renderer's viewport), turned the right way up: the
// texture's first row, the picture's top, at the frame's row y.
void copy_to_frame(const ImDrawList*, const ImDrawCmd* cmd) {
    const auto* c = static_cast<const LayerFrameCopy*>(cmd->UserCallbackData);
    if (!c || !c->texture) return;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLint top = viewport[3] - c->y;
    copy_from(c->texture, [&] {
        g_gl.blit_framebuffer(0, c->h, c->w, 0, c->x, top - c->h, c->x + c->w, top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    });
}

// ---- 4. opaque pictures drawn into the frame, filters ----

// Between the renderer's own state and its reset: opaque pictures written as they are, without
// reading the frame beneath (blending costs a software renderer a read of every pixel).
void opaque_copy(const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }

// A picture drawn moved by a fraction of a pixel or scaled: resampled smoothly, then read
// exactly again.
void set_filter(const ImDrawCmd* cmd, GLint filter) {
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture_name(static_cast<ImTextureID>(cmd->UserCallbackData)));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
}

void filtered_begin(const ImDrawList*, const ImDrawCmd* cmd) { set_filter(cmd, GL_LINEAR); }
void filtered_end(const ImDrawList*, const ImDrawCmd* cmd) { set_filter(cmd, GL_NEAREST); }

// ---- 5. the font atlas's pixels uploaded again ----

// A rectangle of the atlas's pixels (RGBA, rows top first, as the renderer first uploaded them)
// into its texture; the binding and unpacking state left as it was.
bool upload_atlas(void*, int32_t x, int32_t y, int32_t w, int32_t h) {
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    const GLuint texture = texture_name(atlas->TexID);
    if (!atlas->TexPixelsRGBA32 || texture == 0 || w <= 0 || h <= 0 || x < 0 || y < 0 || x > atlas->TexWidth - w ||
        y > atlas->TexHeight - h) {
        return false;
    }
    GLint previous = 0, row_length = 0, skip_pixels = 0, skip_rows = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row_length);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skip_pixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skip_rows);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }   // errors left by others are not this upload's
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, atlas->TexWidth);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, atlas->TexPixelsRGBA32);
    const bool ok = glGetError() == GL_NO_ERROR;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip_pixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skip_rows);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    return ok;
}

// ---- 6. the seam ----

template <typename F>
bool load(F& f, const char* name) {
    f = reinterpret_cast<F>(glfwGetProcAddress(name));
    return f != nullptr;
}

}  // namespace

LayerTextureSeam gl_layer_seam() {
    if (!g_gl.ready) {
        bool ok = load(g_gl.gen_framebuffers, "glGenFramebuffers") && load(g_gl.delete_framebuffers, "glDeleteFramebuffers") &&
                  load(g_gl.bind_framebuffer, "glBindFramebuffer") &&
                  load(g_gl.framebuffer_texture_2d, "glFramebufferTexture2D") &&
                  load(g_gl.check_framebuffer_status, "glCheckFramebufferStatus");
        if (ok) {
            g_gl.gen_framebuffers(1, &g_gl.framebuffer);
            ok = g_gl.framebuffer != 0;
        }
        // Without the copy the pictures are still drawn, as quads.
        if (ok && load(g_gl.blit_framebuffer, "glBlitFramebuffer")) g_gl.gen_framebuffers(1, &g_gl.copy_target);
        g_gl.ready = ok;
        if (!ok) return LayerTextureSeam{};
    }
    LayerTextureSeam seam;
    seam.create = create_texture;
    seam.destroy = destroy_texture;
    seam.draw_into = draw_into_texture;
    seam.opaque_copy = opaque_copy;
    seam.filtered_begin = filtered_begin;
    seam.filtered_end = filtered_end;
    seam.upload_atlas = upload_atlas;
    if (g_gl.copy_target != 0) {
        seam.create_copyable = create_copyable_texture;
        seam.copy = copy_between;
        seam.draw_over = draw_over_texture;
        seam.copy_to_frame = copy_to_frame;
    }
    return seam;
}

void shut_down_gl_layer_seam() {
    if (g_gl.ready && g_gl.framebuffer != 0) g_gl.delete_framebuffers(1, &g_gl.framebuffer);
    if (g_gl.ready && g_gl.copy_target != 0) g_gl.delete_framebuffers(1, &g_gl.copy_target);
    if (g_gl.turned) IM_DELETE(g_gl.turned);
    if (g_gl.upright) destroy_texture(nullptr, g_gl.upright);
    g_gl = GlLayers{};
}

}  // namespace colony
