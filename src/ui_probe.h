// Test hook of the interface: while a test installs a probe, screens note the rectangles of their clickable items by name.
#pragma once

// Headless tests cannot see where a button was laid out. A screen calls note() right after an
// item it wants tests to reach ("+1H", "tab:Log", "log:3"); with no probe installed (always,
// outside tests) note() only tests a pointer.

#include <string>
#include <unordered_map>

#include <imgui.h>

namespace colony::ui_probe {

struct ItemRect {
    ImVec2 min;
    ImVec2 max;
    ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

// The rectangles noted during the frames run while it is installed; a name noted again keeps
// its latest rectangle.
struct Probe {
    std::unordered_map<std::string, ItemRect> items;
    bool has(const std::string& name) const { return items.count(name) != 0; }
};

void install(Probe* probe);   // null removes it
bool installed();

// Notes the last item's rectangle as `name`, or as `name` ":" `index` when index >= 0.
void note(const char* name, int index = -1);

}  // namespace colony::ui_probe
