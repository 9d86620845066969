// The GL side of the map's cached layers: textures, one framebuffer that draws a draw list into them over the paper with the library's OpenGL 3 renderer, and the copy of those opaque pictures into the frame without blending.
#include "shell_layers.h"

#define GLFW_INCLUDE_GLEXT
#include <GLFW/glfw3.h>

#include <backends/imgui_impl_opengl3.h>

#include <cstdint>

namespace colony {

namespace {

// The GL 3 entry points beyond the 1.1 ones the system header declares, loaded from the context.
struct GlLayers {
    PFNGLGENFRAMEBUFFERSPROC gen_framebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bind_framebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebuffer_texture_2d = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC check_framebuffer_status = nullptr;
    GLuint framebuffer = 0;
    bool ready = false;
};

GlLayers g_gl;

GLuint texture_name(ImTextureID t) { return GLuint(reinterpret_cast<intptr_t>(t)); }

ImTextureID create_texture(void*, int32_t w, int32_t h) {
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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (!ok) {
        glDeleteTextures(1, &t);
        return nullptr;
    }
    return reinterpret_cast<ImTextureID>(intptr_t(t));
}

void destroy_texture(void*, ImTextureID texture) {
    const GLuint t = texture_name(texture);
    if (t != 0) glDeleteTextures(1, &t);
}

bool draw_into_texture(void*, ImTextureID texture, int32_t w, int32_t h, const ImDrawList* list, ImVec2 origin,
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
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        const ImVec4 p = ImGui::ColorConvertU32ToFloat4(paper);
        glClearColor(p.x, p.y, p.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (scissor) glEnable(GL_SCISSOR_TEST);
        // Drawn over the opaque paper, the texture holds the list's picture as the frame would
        // have shown it drawn there.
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
    g_gl.framebuffer_texture_2d(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    g_gl.bind_framebuffer(GL_FRAMEBUFFER, GLuint(previous_framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return complete;
}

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
    return seam;
}

void shut_down_gl_layer_seam() {
    if (g_gl.ready && g_gl.framebuffer != 0) g_gl.delete_framebuffers(1, &g_gl.framebuffer);
    g_gl = GlLayers{};
}

}  // namespace colony
