// The small line-plot module: its colours from the theme palette, range fitting, ticks and the drawing of one plot item.
#include "ui_plot.h"

// Sections:
//   1. the plot colours of a theme (the tables are in the theme palette, ui_theme.cpp)
//   2. range fitting, ticks and tick text
//   3. layout and drawing of one plot
//   4. the test recorder

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace colony::plot {

// ---- 1. the plot colours of a theme ----

const PlotColors& plot_colors(int32_t theme) { return theme_palette(theme).plot; }

uint32_t series_color(int32_t theme, int index) {
    if (index < 0) index = 0;
    return plot_colors(theme).series[static_cast<size_t>(index % kSeriesColorCount)];
}

// ---- 2. range fitting, ticks and tick text ----

Range fit_range(const Series* series, int series_count) {
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (int s = 0; s < series_count && series; ++s) {
        const Series& ser = series[s];
        if (!ser.values) continue;
        for (int i = 0; i < ser.count; ++i) {
            const double v = ser.values[i];
            if (!std::isfinite(v)) continue;
            if (!any) {
                lo = hi = v;
                any = true;
            } else {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
    }
    if (!any) return Range{0.0, 1.0};
    // Float samples in doubles: neither the span nor the margin can overflow.
    const double span = hi - lo;
    if (span > 0.0) {
        const double margin = 0.05 * span;
        return Range{lo - margin, hi + margin};
    }
    const double half = std::max(0.5, 0.05 * std::fabs(lo));
    return Range{lo - half, lo + half};
}

namespace {

// The ticks of one step inside the range (at most `limit`).
std::vector<double> ticks_of_step(Range range, double step, int limit) {
    std::vector<double> ticks;
    const double first = std::ceil(range.min / step) * step;
    for (int k = 0; k < limit; ++k) {
        const double v = first + double(k) * step;
        if (v > range.max + step * 1e-9) break;
        ticks.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    }
    return ticks;
}

// The next smaller nice step: 10 -> 5 -> 2 -> 1 -> 0.5 ...
double smaller_step(double step) {
    const double mag = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const double m = step / mag;
    if (m > 4.5) return 2.0 * mag;
    if (m > 1.5) return mag;
    return 0.5 * mag;
}

}  // namespace

std::vector<double> nice_ticks(Range range, int max_ticks, double* step_out) {
    std::vector<double> ticks;
    if (step_out) *step_out = 0.0;
    const double span = range.max - range.min;
    if (max_ticks < 1 || !(span > 0.0) || !std::isfinite(span) || !std::isfinite(range.min)) return ticks;
    const double rough = span / double(max_ticks);
    const double mag = std::pow(10.0, std::floor(std::log10(rough)));
    if (!(mag > 0.0) || !std::isfinite(mag)) return ticks;
    const double norm = rough / mag;
    double step = (norm <= 1.0 ? 1.0 : norm <= 2.0 ? 2.0 : norm <= 5.0 ? 5.0 : 10.0) * mag;
    // A step lost in the values' own precision would never advance.
    if (range.min + step == range.min || range.max - step == range.max) return ticks;
    ticks = ticks_of_step(range, step, max_ticks + 2);
    // A short axis still gets two ticks where a finer nice step gives them with at most one tick
    // over the limit.
    for (int tries = 0; tries < 3 && ticks.size() < 2 && max_ticks >= 2; ++tries) {
        const double finer = smaller_step(step);
        if (range.min + finer == range.min) break;
        std::vector<double> more = ticks_of_step(range, finer, max_ticks + 2);
        if (int(more.size()) > max_ticks + 1) break;
        step = finer;
        ticks = std::move(more);
    }
    if (step_out) *step_out = step;
    return ticks;
}

std::string format_tick(double value, double step) {
    char buf[64];
    if (!std::isfinite(value)) return "?";
    if (std::fabs(value) >= 1e9) {
        std::snprintf(buf, sizeof buf, "%.3g", value);
        return buf;
    }
    int decimals = 0;
    if (step > 0.0 && step < 1.0 && std::isfinite(step)) {
        decimals = int(std::ceil(-std::log10(step) - 1e-9));
        decimals = std::clamp(decimals, 0, 6);
    }
    if (step > 0.0 && std::fabs(value) < step * 1e-6) value = 0.0;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    if (std::strcmp(buf, "-0") == 0) return "0";
    return buf;
}

// ---- 3. layout and drawing of one plot ----

namespace {

PlotRecorder* g_recorder = nullptr;

// Spacing inside the frame, pixels.
constexpr float kPad = 5.0f;          // frame edge to content
constexpr float kLabelGap = 3.0f;     // between title, axis label, tick labels and the area
constexpr float kLegendPad = 3.0f;    // inside the legend box
constexpr float kSwatch = 10.0f;      // legend colour swatch width
// A legend row above the area that leaves it fewer lines of text than this moves beside the area.
constexpr float kRoomyAreaLines = 4.5f;

// Where the text of an ImGui label ends (before "##").
const char* label_end(const char* text) {
    if (!text) return nullptr;
    const char* p = std::strstr(text, "##");
    return p ? p : text + std::strlen(text);
}

bool has_visible_text(const char* text) { return text && label_end(text) != text; }

// Draws `text` turned a quarter turn anticlockwise (reading upwards), centred on `centre`, and
// clipped to `clip`. The glyphs are laid out level under a wide clip rectangle (so none is culled
// before it is turned), then their vertices are rotated in place and the draw command that holds
// them gets the real clip rectangle back.
void add_text_vertical(ImDrawList* dl, ImVec2 centre, uint32_t color, const char* text, const char* end,
                       const ImRect& clip, ImRect* bbox) {
    const ImVec2 size = ImGui::CalcTextSize(text, end);
    const ImVec2 origin(centre.x - size.x * 0.5f, centre.y - size.y * 0.5f);
    dl->PushClipRect(ImVec2(-1e7f, -1e7f), ImVec2(1e7f, 1e7f), false);
    const int v0 = dl->VtxBuffer.Size;
    dl->AddText(origin, color, text, end);
    const int v1 = dl->VtxBuffer.Size;
    ImRect box(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
    for (int i = v0; i < v1; ++i) {
        ImVec2& p = dl->VtxBuffer.Data[i].pos;
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        p = ImVec2(centre.x + dy, centre.y - dx);
        box.Add(p);
    }
    if (v1 > v0 && dl->CmdBuffer.Size > 0) {
        ImRect c = clip;
        c.ClipWith(ImRect(dl->_ClipRectStack.Size >= 2 ? dl->_ClipRectStack[dl->_ClipRectStack.Size - 2]
                                                       : dl->_CmdHeader.ClipRect));
        dl->CmdBuffer.back().ClipRect = ImVec4(c.Min.x, c.Min.y, c.Max.x, c.Max.y);
    }
    dl->PopClipRect();
    if (bbox) *bbox = v1 > v0 ? box : ImRect(centre, centre);
}

// One series' line: every run of finite samples is one polyline; a lone sample is a dot.
void draw_series(ImDrawList* dl, const Series& s, uint32_t color, const ImRect& area, Range y, double x_span) {
    if (!s.values || s.count <= 0) return;
    const double y_span = y.max - y.min;
    const float w = area.GetWidth(), h = area.GetHeight();
    auto to_screen = [&](int i, float v) {
        const double fx = x_span > 0.0 ? double(i) / x_span : 0.5;
        const double fy = (double(v) - y.min) / y_span;
        return ImVec2(area.Min.x + float(fx) * w, area.Max.y - float(fy) * h);
    };
    constexpr int kChunk = 128;
    ImVec2 pts[kChunk];
    int n = 0;
    auto flush = [&](bool run_ends) {
        if (n >= 2) {
            dl->AddPolyline(pts, n, color, ImDrawFlags_None, 1.0f);
        } else if (n == 1 && run_ends) {
            dl->AddCircleFilled(pts[0], 1.5f, color, 6);
        }
    };
    for (int i = 0; i < s.count; ++i) {
        const float v = s.values[i];
        if (!std::isfinite(v)) {
            flush(true);
            n = 0;
            continue;
        }
        pts[n++] = to_screen(i, v);
        if (n == kChunk) {
            flush(false);
            pts[0] = pts[kChunk - 1];   // the next piece starts where this one ended
            n = 1;
            if (i + 1 >= s.count || !std::isfinite(s.values[i + 1])) n = 0;
        }
    }
    flush(true);
}

bool series_flat(const Series& s) {
    if (!s.values) return true;
    bool any = false;
    float first = 0.0f;
    for (int i = 0; i < s.count; ++i) {
        const float v = s.values[i];
        if (!std::isfinite(v)) continue;
        if (!any) {
            first = v;
            any = true;
        } else if (v != first) {
            return false;
        }
    }
    return true;
}

// The legend sits between the title and the plot area, so it never hides a line: its entries
// (a colour swatch and the label) run in centred rows, as many rows as the frame's width needs.
struct LegendEntry {
    int series;
    float x;      // offset from the row's left end
    float width;  // swatch, gap and label
    int row;
};

struct LegendLayout {
    std::vector<LegendEntry> entries;
    std::vector<float> row_width;
    float row_h = 0.0f;
    bool column = false;   // a block of left-aligned rows (the legend beside the area)
    float height() const { return row_width.empty() ? 0.0f : float(row_width.size()) * row_h + 2.0f * kLegendPad; }
    float width() const {
        float widest = 0.0f;
        for (float w : row_width) widest = std::max(widest, w);
        return row_width.empty() ? 0.0f : widest + 2.0f * kLegendPad;
    }
};

// The entries in centred rows no wider than `max_width`; with `per_row` above 0, instead, in
// left-aligned rows of that many entries each (a block beside the area).
LegendLayout layout_legend(const Series* series, int series_count, float max_width, int per_row = 0) {
    LegendLayout lay;
    lay.column = per_row > 0;
    if (lay.column) max_width = 0.0f;
    lay.row_h = ImGui::GetFontSize() + 2.0f;
    const float gap = 3.0f * kLegendPad;
    const float inner = std::max(max_width - 2.0f * kLegendPad, 1.0f);
    for (int s = 0; s < series_count; ++s) {
        const char* label = series[s].label;
        if (!has_visible_text(label)) continue;
        const float w = kSwatch + 4.0f + ImGui::CalcTextSize(label, label_end(label)).x;
        if (lay.row_width.empty()) lay.row_width.push_back(0.0f);
        float& rw = lay.row_width.back();
        const int in_row = int(std::count_if(lay.entries.begin(), lay.entries.end(),
                                             [&](const LegendEntry& e) { return e.row == int(lay.row_width.size()) - 1; }));
        const bool row_full = lay.column ? in_row >= per_row : rw > 0.0f && rw + gap + w > inner;
        if (row_full) lay.row_width.push_back(0.0f);
        float& cur = lay.row_width.back();
        const float x = cur > 0.0f ? cur + gap : 0.0f;
        lay.entries.push_back({s, x, w, int(lay.row_width.size()) - 1});
        cur = x + w;
    }
    return lay;
}

void draw_legend(ImDrawList* dl, const PlotColors& pc, int32_t theme, const LegendLayout& lay, const Series* series,
                 float left, float right, float top) {
    if (lay.entries.empty()) return;
    float widest = 0.0f;
    for (float w : lay.row_width) widest = std::max(widest, w);
    const float centre = (left + right) * 0.5f;
    const ImVec2 box_min(std::max(left, centre - widest * 0.5f - kLegendPad), top);
    const ImVec2 box_max(std::min(right, centre + widest * 0.5f + kLegendPad), top + lay.height());
    dl->AddRectFilled(box_min, box_max, pc.legend_bg);
    dl->AddRect(box_min, box_max, pc.legend_border);
    for (const LegendEntry& e : lay.entries) {
        const float row_left = lay.column ? box_min.x + kLegendPad
                                          : std::max(left + kLegendPad, centre - lay.row_width[size_t(e.row)] * 0.5f);
        const float x = row_left + e.x;
        const float y = top + kLegendPad + float(e.row) * lay.row_h;
        const float mid = y + lay.row_h * 0.5f;
        dl->AddRectFilled(ImVec2(x, mid - 2.0f), ImVec2(x + kSwatch, mid + 2.0f), series_color(theme, e.series));
        const char* label = series[e.series].label;
        dl->AddText(ImVec2(x + kSwatch + 4.0f, y + 1.0f), pc.legend_text, label, label_end(label));
    }
}

}  // namespace

PlotInfo line_plot(const char* title, ImVec2 size, const char* y_label, const Series* series, int series_count,
                   int32_t theme, int32_t flags) {
    PlotInfo info;
    if (!title) title = "##plot";
    if (!series) series_count = 0;
    info.title = title;
    info.series_count = series_count;
    for (int s = 0; s < series_count; ++s) info.sample_count = std::max(info.sample_count, series[s].count);
    for (int s = 0; s < series_count; ++s) info.all_flat = info.all_flat && series_flat(series[s]);

    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    ImVec2 sz(size.x > 0.0f ? size.x : avail.x + size.x, size.y > 0.0f ? size.y : avail.y + size.y);
    if (!(sz.x >= 1.0f)) sz.x = 1.0f;   // also catches NaN
    if (!(sz.y >= 1.0f)) sz.y = 1.0f;
    const ImRect frame(window->DC.CursorPos, ImVec2(window->DC.CursorPos.x + sz.x, window->DC.CursorPos.y + sz.y));
    info.frame_min = frame.Min;
    info.frame_max = frame.Max;
    info.y_range = fit_range(series, series_count);

    const ImGuiID id = window->GetID(title);
    ImGui::ItemSize(frame);
    const bool visible = ImGui::ItemAdd(frame, id);
    const PlotColors& pc = plot_colors(theme);
    const float fs = ImGui::GetFontSize();

    // Vertical layout: title line, then the area down to the bottom padding.
    const bool show_title = !(flags & kPlotNoTitle) && has_visible_text(title);
    float top = frame.Min.y + kPad;
    if (show_title) top += fs + kLabelGap;
    LegendLayout legend;
    if (!(flags & kPlotNoLegend)) legend = layout_legend(series, series_count, sz.x - 2.0f * kPad);
    const float legend_top = top;
    // Where the legend goes: in a row above the area while that leaves the area a readable height;
    // else in a column right of the area, where the frame is tall enough for the column and wide
    // enough to spare its width; else inside the area, over the lines.
    const float area_under_legend = (frame.Max.y - kPad) - (top + legend.height() + kLabelGap);
    LegendLayout column;
    if (!legend.entries.empty() && area_under_legend < kRoomyAreaLines * fs) {
        // One entry a row, or as few a row as let the block fit the frame's height.
        for (int per_row = 1; per_row <= int(legend.entries.size()); ++per_row) {
            column = layout_legend(series, series_count, 0.0f, per_row);
            if (column.height() <= (frame.Max.y - kPad) - top) break;
        }
        if (column.height() > (frame.Max.y - kPad) - top || column.width() + kLabelGap > 0.3f * sz.x) column = LegendLayout{};
    }
    const bool legend_beside = !column.entries.empty();
    const bool legend_inside = !legend.entries.empty() && !legend_beside && area_under_legend < 2.5f * fs;
    if (!legend.entries.empty() && !legend_inside && !legend_beside) top += legend.height() + kLabelGap;
    const float bottom = std::max(top + 1.0f, frame.Max.y - kPad);
    const float area_h = bottom - top;

    // Ticks, as many as fit with a line and a half of text each.
    const int max_ticks = std::clamp(int(area_h / (fs * 1.25f)), 1, 10);
    double step = 0.0;
    const std::vector<double> ticks = nice_ticks(info.y_range, max_ticks, &step);
    std::vector<std::string> tick_text;
    tick_text.reserve(ticks.size());
    float tick_w = 0.0f;
    for (double t : ticks) {
        tick_text.push_back(format_tick(t, step));
        tick_w = std::max(tick_w, ImGui::CalcTextSize(tick_text.back().c_str()).x);
    }

    // Horizontal layout: rotated axis label, tick labels, then the area to the right padding.
    const bool show_y_label = has_visible_text(y_label);
    float left = frame.Min.x + kPad;
    const float y_label_x = left + fs * 0.5f;
    if (show_y_label) left += fs + kLabelGap;
    if (tick_w > 0.0f) left += tick_w + kLabelGap;
    const float right =
        std::max(left + 1.0f, frame.Max.x - kPad - (legend_beside ? column.width() + kLabelGap : 0.0f));
    const ImRect area(ImVec2(left, top), ImVec2(right, bottom));
    info.area_min = area.Min;
    info.area_max = area.Max;
    info.title_shown = show_title;
    info.y_label_shown = show_y_label;
    info.tick_count = int(ticks.size());
    info.y_label_min = info.y_label_max = ImVec2(y_label_x, (top + bottom) * 0.5f);

    int max_count = 0;
    for (int s = 0; s < series_count; ++s) {
        if (series[s].values) max_count = std::max(max_count, series[s].count);
    }
    info.legend_entries = int(legend.entries.size());
    info.legend_inside = legend_inside;
    info.legend_beside = legend_beside;
    if (legend_inside) legend = layout_legend(series, series_count, area.GetWidth());

    if (visible) {
        info.hovered = ImGui::ItemHoverable(frame, id);
        ImDrawList* dl = window->DrawList;
        dl->AddRectFilled(frame.Min, frame.Max, pc.frame_bg, ImGui::GetStyle().FrameRounding);
        dl->PushClipRect(frame.Min, frame.Max, true);
        if (show_title) {
            const char* end = label_end(title);
            const float tw = ImGui::CalcTextSize(title, end).x;
            const float tx = std::max(frame.Min.x + kPad, (area.Min.x + area.Max.x - tw) * 0.5f);
            dl->AddText(ImVec2(tx, frame.Min.y + kPad), pc.title_text, title, end);
        }
        if (show_y_label) {
            ImRect box;
            add_text_vertical(dl, ImVec2(y_label_x, (top + bottom) * 0.5f), pc.axis_text, y_label, label_end(y_label),
                              frame, &box);
            info.y_label_min = box.Min;
            info.y_label_max = box.Max;
        }

        dl->AddRectFilled(area.Min, area.Max, pc.plot_bg);
        const double y_span = info.y_range.max - info.y_range.min;
        for (size_t k = 0; k < ticks.size(); ++k) {
            const float y = area.Max.y - float((ticks[k] - info.y_range.min) / y_span) * area.GetHeight();
            dl->AddLine(ImVec2(area.Min.x, y), ImVec2(area.Max.x, y), pc.axis_grid);
            const float tw = ImGui::CalcTextSize(tick_text[k].c_str()).x;
            dl->AddText(ImVec2(area.Min.x - kLabelGap - tw, y - fs * 0.5f), pc.axis_text, tick_text[k].c_str());
        }
        const double x_span = max_count > 1 ? double(max_count - 1) : 0.0;
        if (x_span > 0.0) {
            const int x_ticks = std::clamp(int(area.GetWidth() / (fs * 4.0f)), 1, 10);
            for (double t : nice_ticks(Range{0.0, x_span}, x_ticks)) {
                const float x = area.Min.x + float(t / x_span) * area.GetWidth();
                dl->AddLine(ImVec2(x, area.Min.y), ImVec2(x, area.Max.y), pc.axis_grid);
            }
        }

        dl->PushClipRect(area.Min, area.Max, true);
        for (int s = 0; s < series_count; ++s) {
            draw_series(dl, series[s], series_color(theme, s), area, info.y_range, x_span);
        }
        if (legend_inside) draw_legend(dl, pc, theme, legend, series, area.Min.x, area.Max.x, area.Min.y + 1.0f);
        dl->PopClipRect();
        if (legend_beside) {
            const float x = area.Max.x + kLabelGap;
            draw_legend(dl, pc, theme, column, series, x, x + column.width(), area.Min.y);
        } else if (!legend_inside) {
            draw_legend(dl, pc, theme, legend, series, frame.Min.x + kPad, frame.Max.x - kPad, legend_top);
        }
        dl->AddRect(area.Min, area.Max, pc.plot_border);
        dl->PopClipRect();
    }

    if (g_recorder) g_recorder->plots.push_back(info);
    return info;
}

// ---- 4. the test recorder ----

void set_plot_recorder(PlotRecorder* recorder) { g_recorder = recorder; }

}  // namespace colony::plot
