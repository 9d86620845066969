// The console's input line callback: Ctrl+L and Escape, history browsing with Up and Down, and Tab completion.
#include "qlm_terminal.h"

#include <imgui.h>

#include <string>

#include "text_util.h"
#include "ui_keys.h"
#include "world.h"

namespace colony {

namespace {

// The verbs Tab offers, in the order they are offered: the common verbs only, not every word
// the dispatcher accepts (no directives, no short forms).
constexpr const char* kCompletionVerbs[] = {
    "status", "probe", "route", "sever", "isolate", "scout", "rename", "valve", "cam", "theme",
    "shot", "clear", "help", "alias", "unalias", "when", "watch", "max", "min",
};

bool begins_with(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

void delete_all(ImGuiInputTextCallbackData* data) {
    if (data->BufTextLen > 0) data->DeleteChars(0, data->BufTextLen);
}

// Replaces the whole line by a history entry, cursor at its end. An entry is cut at a character
// boundary to the room of the buffer (entries typed into this line always fit; a line run from
// elsewhere may be longer).
void replace_line(ImGuiInputTextCallbackData* data, const std::string& entry) {
    delete_all(data);
    const size_t room = data->BufSize > 0 ? size_t(data->BufSize - 1) : 0;
    const size_t n = text::utf8_prefix_len(entry, room);
    if (n > 0) data->InsertChars(0, entry.data(), entry.data() + n);
    data->CursorPos = data->BufTextLen;
    data->SelectionStart = data->SelectionEnd = data->CursorPos;
}

}  // namespace

int QLMTerminal::input_callback_stub(ImGuiInputTextCallbackData* data) {
    if (data == nullptr || data->UserData == nullptr) return 0;
    static_cast<QLMTerminal*>(data->UserData)->handle_input_callback(data);
    return 0;
}

int32_t QLMTerminal::handle_input_callback(ImGuiInputTextCallbackData* data) {
    if (data == nullptr) return 0;

    if (data->EventFlag == ImGuiInputTextFlags_CallbackAlways) {
        const ImGuiIO& io = ImGui::GetIO();
        if (io.KeyCtrl && ImGui::IsKeyPressed(keys::kL, true)) {
            clear();
            delete_all(data);
        } else if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), true) && data->BufTextLen > 0) {
            delete_all(data);
        }
        return 0;
    }

    if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
        const int32_t n = static_cast<int32_t>(history.size());
        if (history_pos < -1 || history_pos >= n) history_pos = -1;   // the list shrank under it
        if (data->EventKey == ImGuiKey_UpArrow) {
            if (history_pos == -1) {
                if (n > 0) {
                    history_pos = n - 1;
                    replace_line(data, history[size_t(history_pos)]);
                }
            } else if (history_pos > 0) {
                --history_pos;
                replace_line(data, history[size_t(history_pos)]);
            }
        } else if (data->EventKey == ImGuiKey_DownArrow) {
            if (history_pos != -1) {
                if (history_pos + 1 < n) {
                    ++history_pos;
                    replace_line(data, history[size_t(history_pos)]);
                } else {
                    history_pos = -1;
                    delete_all(data);
                }
            }
        }
        return 0;
    }

    if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) {
        const int cursor = data->CursorPos < 0 ? 0 : (data->CursorPos > data->BufTextLen ? data->BufTextLen : data->CursorPos);
        const std::string_view before(data->Buf, size_t(cursor));
        const size_t cut = before.find_last_of(" \t");
        const std::string_view word = cut == std::string_view::npos ? before : before.substr(cut + 1);
        const std::vector<std::string> candidates = get_autocomplete_candidates(word);
        if (candidates.size() == 1) {
            // The word gives way to the candidate and one space; a candidate that does not fit
            // the room left in the line is not inserted at all (never a cut-off name).
            const std::string& c = candidates[0];
            const size_t after = size_t(data->BufTextLen) - word.size() + c.size() + 1;
            if (data->BufSize > 0 && after <= size_t(data->BufSize - 1)) {
                const int word_start = cursor - int(word.size());
                data->DeleteChars(word_start, int(word.size()));
                data->InsertChars(word_start, c.data(), c.data() + c.size());
                data->InsertChars(word_start + int(c.size()), " ");
                data->CursorPos = word_start + int(c.size()) + 1;
                data->SelectionStart = data->SelectionEnd = data->CursorPos;
            }
        } else if (candidates.size() > 1) {
            std::string line = "  ";
            for (const std::string& c : candidates) line += c + "  ";
            print("CANDIDATES:", QLMColor::Header);
            print(line, QLMColor::Telemetry);
        }
        return 0;
    }
    return 0;
}

std::vector<std::string> QLMTerminal::get_autocomplete_candidates(std::string_view prefix) const {
    std::vector<std::string> out;
    if (prefix.empty()) return out;
    for (const char* verb : kCompletionVerbs) {
        if (begins_with(verb, prefix)) out.emplace_back(verb);
    }
    if (world == nullptr) return out;
    for (const SiteNode& site : world->sites) {
        std::string number = std::to_string(int64_t(site.id) + 1);
        number.insert(number.begin(), '#');
        if (begins_with(number, prefix)) out.push_back(std::move(number));
        if (!site.custom_name.empty() && begins_with(site.custom_name, prefix)) {
            std::string quoted;
            quoted.reserve(site.custom_name.size() + 2);
            quoted.push_back('"');
            quoted.append(site.custom_name);
            quoted.push_back('"');
            out.push_back(std::move(quoted));
        }
    }
    return out;
}

}  // namespace colony
