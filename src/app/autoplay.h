#pragma once
// A scripted player. It plays through the input queue only, as a person would: it presses outside
// the UI to start a run, drags the blade between the rows, sweeps sideways to turn the tower the
// way that brings the nearest block soonest, lets go and grips again when the finger nears the
// screen's edge, and leaves the cleared and game-over screens where a player would press.
// It decides only from what a player sees: which blocks remain and where they stand, where the
// blade is and which row the aim marker shows. Given the seed of the run it plays the same game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "platform/math.h"
#include "platform/random.h"

namespace unveil {

class Report;

class Autoplayer {
 public:
  /// How a person's hand differs from the script's (--autoplay=human): it reacts late to a new
  /// target, aims roughly, lifts the finger when a sub-stage is done and grips again a moment later,
  /// and sees only the tower's near side, unless the last-blocks rings show where the rest are.
  struct HumanHand {
    int react_min = 12, react_max = 30;  ///< frames before the hand moves for a new target row
    float aim_y = 0.3f;                  ///< how far the aim may miss the row, as a share of the gap
    float aim_x = 0.15f;                 ///< and sideways, in world units
    int lift_min = 20, lift_max = 50;    ///< frames the finger stays up after a sub-stage
    bool reads_hints = true;             ///< sees the last-blocks rings
  };

  struct Stats {
    int64_t frames = 0;
    int presses = 0;
    int regrips = 0;
    int taps = 0;           ///< taps on controls of the screens
    int runs = 0;           ///< runs started from the main screen
    int game_overs = 0;
    int stages_cleared = 0;
    /// Each cleared stage with the number of sub-stages it had, in order.
    std::vector<std::pair<int, int>> cleared;
    /// At each game over: the share of the sub-stage cut, as the HUD shows it (0..100).
    std::vector<int> over_percent;
  };

  Autoplayer() = default;
  /// A player with a person's hand; its slips are drawn from `seed` (the game's numbers stay the game's).
  Autoplayer(const HumanHand& hand, uint64_t seed) : hand_(hand), slips_(seed) {}
  /// Plays with the mouse (finger 0) or, as on a phone, with a finger of its own (as SDL's first touch).
  void set_input(AutoplayInput input) { input_ = input; }

  /// Looks at the frame that has just begun and queues the finger's events for the next one.
  void step();
  const Stats& stats() const { return stats_; }
  void add_to_report(Report& r) const;

 private:
  enum class Phase { idle, main, playing, over, cleared };

  enum class Send { down, move, up };
  /// The one way the player's finger reaches the game.
  void send(Send what, vec2 at) const;
  void press(vec2 at);
  void release();
  void move(vec2 to);
  /// Taps the named control of an open screen; false when it is not shown.
  bool tap(std::string_view screen, std::string_view name);
  static bool has_screens();
  void play();
  /// The height of the row to work on and the sideways position to hold; false when no block is left.
  bool choose_target(float& target_y, float& target_x);
  /// The human hand's part of a frame of play: false while it is not yet to move the finger.
  bool human_turn(float& target_y, float& target_x);
  /// Whether the player sees the block `i` of the sub-stage well enough to aim at its row.
  bool sees(int i) const;
  int slip(int lo, int hi);

  AutoplayInput input_ = AutoplayInput::mouse;
  Stats stats_;
  Phase phase_ = Phase::idle;
  int phase_frames_ = 0;  // frames spent in the current phase
  bool finger_down_ = false;
  bool tapping_ = false;
  int64_t next_tap_ = 0;  // no tap before this frame
  int held_frames_ = 0;
  vec2 finger_;
  int target_row_ = -1;
  float turn_ = 1;  // +1 or -1: the side the blade is held on
  float hold_x_ = 0.5f;

  std::optional<HumanHand> hand_;
  random::stream slips_{1};  // our own generator: the same slips on every platform
  int last_sub_ = 1;
  int64_t rest_until_ = 0;  // the finger stays up until this frame
  int seen_row_ = -1;
  int64_t react_at_ = 0;
  float aim_dy_ = 0, aim_dx_ = 0;
};

/// With --autoplay: installs one Autoplayer into the frame loop (it looks before each frame's fixed
/// steps) and its report fields. Without --data-dir the bot plays on a fresh in-memory store, so it
/// never writes the player's own records and a seeded run always starts from stage 1. Call after
/// the program's store is installed and before the first scene loads.
void install_autoplay(const Options& options);

}  // namespace unveil
