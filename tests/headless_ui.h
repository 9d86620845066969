// An interface-library context with no window or renderer, set up as the shell sets up its own: shared by the headless tests and the interface benchmarks.
#pragma once

#include <imgui.h>

#include "map_sprites.h"
#include "ui_keys.h"
#include "ui_setup.h"
#include "ui_theme.h"

namespace colony::headless {

// The key map as the GLFW platform backend fills it (text fields read their editing keys by it).
inline void fill_glfw_key_map(ImGuiIO& io) {
    const int map[][2] = {{ImGuiKey_Tab, keys::kTab},          {ImGuiKey_LeftArrow, keys::kLeft},
                          {ImGuiKey_RightArrow, keys::kRight},  {ImGuiKey_UpArrow, keys::kUp},
                          {ImGuiKey_DownArrow, keys::kDown},    {ImGuiKey_PageUp, keys::kPageUp},
                          {ImGuiKey_PageDown, keys::kPageDown}, {ImGuiKey_Home, keys::kHome},
                          {ImGuiKey_End, keys::kEnd},           {ImGuiKey_Insert, keys::kInsert},
                          {ImGuiKey_Delete, keys::kDelete},     {ImGuiKey_Backspace, keys::kBackspace},
                          {ImGuiKey_Space, keys::kSpace},       {ImGuiKey_Enter, keys::kEnter},
                          {ImGuiKey_Escape, keys::kEscape},     {ImGuiKey_KeyPadEnter, keys::kKeypadEnter},
                          {ImGuiKey_A, keys::kA},               {ImGuiKey_C, keys::kC},
                          {ImGuiKey_V, keys::kV},               {ImGuiKey_X, keys::kX},
                          {ImGuiKey_Y, keys::kY},               {ImGuiKey_Z, keys::kZ}};
    for (const auto& m : map) io.KeyMap[m[0]] = m[1];
}

// A new context, made current: the interface's IO settings (no layout file), the display size
// and time step, the default 13 px font built into its atlas with the far sites' sheet, the GLFW key map, the base style.
// Like the OpenGL 3 renderer backend on a 3.2+ context, it declares that draw lists may pass
// 65,536 vertices (the library then splits their commands by vertex offset).
inline ImGuiContext* create_ui_context(float width = 1920.0f, float height = 1080.0f, float dt = 1.0f / 60.0f) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    configure_interface_io(false);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    io.DeltaTime = dt;
    io.Fonts->AddFontDefault();
    reserve_sprite_sheet(io.Fonts);
    unsigned char* pixels = nullptr;
    int tw = 0, th = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &tw, &th);
    fill_glfw_key_map(io);
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    apply_base_style(1.0f);
    return context;
}

// The same, destroyed with its owner.
struct UiContext {
    ImGuiContext* context = nullptr;
    explicit UiContext(float width = 1920.0f, float height = 1080.0f) : context(create_ui_context(width, height)) {}
    ~UiContext() { ImGui::DestroyContext(context); }
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;
};

}  // namespace colony::headless
