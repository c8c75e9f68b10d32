#pragma once
// Texts by string code for code that does not yet read the string table through a localised
// label (local_ui_tx) or localStr::getStr. A code the table holds answers from it, in the current
// language; any other code answers in English from a fixed list, until it is added to the table
// (tools/strings/, see tools/make_localstr.py) and its label is given the code.
#include <string>
#include <string_view>

namespace unveil::ui_texts {

/// The table's text for `code` in the current language, else the list's English text; "#none"
/// for a code neither holds.
std::string get(std::string_view code);

}  // namespace unveil::ui_texts
