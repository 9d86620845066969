// Test hook of the interface: the installed probe and the noting of item rectangles.
#include "ui_probe.h"

namespace colony::ui_probe {

namespace {
Probe* g_probe = nullptr;
}  // namespace

void install(Probe* probe) { g_probe = probe; }

bool installed() { return g_probe != nullptr; }

void note(const char* name, int index) {
    if (!g_probe || !name) return;
    std::string key = name;
    if (index >= 0) key += ":" + std::to_string(index);
    g_probe->items[key] = ItemRect{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
}

}  // namespace colony::ui_probe
