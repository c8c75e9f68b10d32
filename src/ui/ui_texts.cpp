#include "ui/ui_texts.h"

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
    {"already_running", "The game is already open.\nClose the other window to play here."},
};
}  // namespace

std::string get(std::string_view code) {
  for (const Entry& e : kEnglish)
    if (e.code == code) return std::string(e.english);
  return "#none";
}

}  // namespace unveil::ui_texts
