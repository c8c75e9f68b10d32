#pragma once
// The texts of the screens, by string code. Until the string table is built every code answers in
// English from a fixed list; the table will take this function's place, so every label of the
// layout and every system text already asks by code.
#include <string>
#include <string_view>

namespace unveil::ui_texts {

/// The text for `code`; "#none" for a code the list does not hold.
std::string get(std::string_view code);

}  // namespace unveil::ui_texts
