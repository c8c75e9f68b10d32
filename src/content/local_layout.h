#pragma once
// The string table's part of the layout: the localStr object with its two fonts, and the names of
// the languages as the language controls show them.
#include <string>
#include <vector>

namespace unveil {

/// Creates the localStr object. Call it first in the game scene's builder: every localised label
/// reads the table and the font when it is created.
void build_local_layout();

/// By language number, each name written in its own language ("한국어", "English", ... "Tiếng Việt").
const std::vector<std::string>& language_names();

}  // namespace unveil
