#include "ui/ui_texts.h"

#include "localisation/localStr.h"

namespace unveil::ui_texts {
namespace {
struct Entry {
  std::string_view code, english;
};
// Texts needed before the game scene has read the table (the start-up's own messages), in English.
constexpr Entry kEnglish[] = {
    {"already_running", "The game is already open.\nClose the other window to play here."},
};
}  // namespace

std::string get(std::string_view code) {
  const int n = localStr::languageNum;
  if (n >= 0 && static_cast<size_t>(n) < localStr::ar_str.size() && localStr::ar_str[n].find(code))
    return localStr::getStr(code);
  for (const Entry& e : kEnglish)
    if (e.code == code) return std::string(e.english);
  return "#none";
}

}  // namespace unveil::ui_texts
