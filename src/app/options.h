#pragma once
// The command line of the program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace unveil {

/// How the scripted player touches the screen: with the mouse (finger 0) or a finger of its own.
enum class AutoplayInput { mouse, touch };

struct Options {
  bool headless = false;
  bool autoplay = false;
  AutoplayInput autoplay_input = AutoplayInput::mouse;
  /// --autoplay=human: a player with a person's reaction time, aim and lifts; human-nohints the
  /// same player blind to the last-blocks rings (to weigh what they are worth).
  enum class AutoplayStyle { script, human, human_nohints };
  AutoplayStyle autoplay_style = AutoplayStyle::script;
  bool report = false;
  bool dev = false;
  bool offline = false;            // the device reports no network
  std::string ads;                 // "fill", "nofill", "fail"; empty: the network decides
  bool splash = false;             // headless runs start with the splash scene too
  std::optional<int64_t> frames;   // run this many frames, then stop
  std::optional<uint64_t> seed;    // seeded random numbers; unseeded when absent
  std::string data_dir;            // empty: the user data folder
  std::string screenshot;          // PNG of the last frame
  std::string lang;                // a device language ("ja", "zh-Hant") standing in for the machine's
  int cheat_clear = 0;             // every N frames, push the flow forward without a blade
  int statue = 0;                  // build every stage round this statue (1..); 0: drawn at random
  float render_scale = 0;          // the 3D at this fraction of the pixels (0.25..1); 0: from the device
  bool help = false;
};

struct ParseResult {
  Options options;
  std::string error;  // non-empty: the message to print, exit status 2
};

ParseResult parse_options(const std::vector<std::string>& args);
std::string usage();

}  // namespace unveil
