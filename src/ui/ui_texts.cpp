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
    {"collection", "COLLECTION"},
    {"collection_hint", "Clear stages to unveil statues.\nTap a statue's card to change its colours."},
    {"collection_colours", "COLOURS"},
    {"ad_label", "Advertisement"},
    {"ad_close_in", "Close in {n} s"},
    {"ad_reward_in", "Reward in {n} s"},
    {"ad_reward_earned", "Reward earned"},
    {"offer_close", "CLOSE"},
    {"offer_new", "NEW"},
    {"gs_sign_in_title", "Sign in to Games"},
    {"gs_sign_in_body", "Your name on this device's leaderboards"},
    {"gs_player_name", "Player name"},
    {"gs_default_player", "Player"},
    {"gs_sign_in", "SIGN IN"},
    {"gs_cancel", "CANCEL"},
    {"gs_signing_in", "Signing in..."},
    {"gs_leaderboards", "Leaderboards"},
    {"gs_achievements", "Achievements"},
    {"gs_board_score", "Best score"},
    {"gs_your_best", "Best {n}"},
    {"gs_your_rank", "Rank #{n}"},
    {"gs_players", "Players on this device: {n}"},
    {"gs_no_score", "No score yet"},
    {"gs_no_achievements", "No achievements yet"},
    {"gs_no_achievements_body", "This game has none to earn."},
    {"house_tagline", "Cut the tower. Reveal the statue."},
    {"house_play", "PLAY FREE"},
    {"house_collect", "Collect every statue"},
    {"house_variant", "A new look for every stage"},
    {"offer_collection_title", "Your collection"},
    {"offer_collection_body", "Every cleared stage wins its statue. How many can you unveil?"},
    {"offer_variant_title", "New variant"},
    {"offer_variant_body", "Statues now come in jade. Clear a stage to win one."},
    {"hint_lift", "Lift your finger and drag again"},
    {"guide_drag", "Hold and drag: up and down picks the row, sideways turns the tower"},
    {"guide_traps", "Cut the dark striped blocks to fill the boost"},
    {"run_gain", "{n} this run"},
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
