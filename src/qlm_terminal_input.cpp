// The terminal's input line callback: history browsing and Tab completion (not built yet: an empty placeholder so the program links).
#include "qlm_terminal.h"

namespace colony {

int QLMTerminal::input_callback_stub(ImGuiInputTextCallbackData*) { return 0; }
int32_t QLMTerminal::handle_input_callback(ImGuiInputTextCallbackData*) { return 0; }
std::vector<std::string> QLMTerminal::get_autocomplete_candidates(std::string_view) const { return {}; }

}  // namespace colony
