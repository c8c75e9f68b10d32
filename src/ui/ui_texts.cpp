#include "ui/ui_texts.h"

#include "localisation/localStr.h"

namespace unveil::ui_texts {
namespace {
struct Entry {
  std::string_view code, english;
};
constexpr Entry kEnglish[] = {
    {"ok", "OK"},
    {"error_network", "No network connection.\nPlease try again later."},
    {"tap_to_play", "TAP TO PLAY"},
    {"cut_hint", "Drag to cut the blocks"},
    {"stage", "STAGE"},
    {"best", "BEST"},
    {"score", "SCORE"},
    {"paused", "PAUSED"},
    {"resume", "RESUME"},
    {"home", "HOME"},
    {"game_over", "GAME OVER"},
    {"revive", "REVIVE"},
    {"revive_hint", "Watch a short video to keep going"},
    {"loading", "LOADING"},
    {"no_network", "OFFLINE"},
    {"stage_clear", "STAGE CLEAR"},
    {"statue_revealed", "The statue is revealed!"},
    {"next", "NEXT STAGE"},
    {"rate_title", "Enjoying the game?"},
    {"rate_body", "A rating helps other players find it."},
    {"rate_yes", "RATE NOW"},
    {"rate_no", "NOT NOW"},
    {"quit_title", "Leave the game?"},
    {"quit_yes", "QUIT"},
    {"quit_no", "STAY"},
    {"dev_statue", "statue #"},
    {"hint_lift", "Lift your finger and drag again"},
    {"guide_drag", "Hold and drag: up and down picks the row, sideways turns the tower"},
    {"guide_traps", "Cut the dark striped blocks to fill the boost"},
    {"run_gain", "{n} this run"},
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
