#pragma once
// The application and the device it runs on: screen, language, network, links, quitting.
#include <string>
#include <string_view>

#include "platform/numtext.h"

namespace unveil {

struct SafeArea { float x = 0, y = 0, width = 0, height = 0; };  // pixels, origin bottom-left

/// Main thread only. A call a platform cannot serve logs a warning and returns.
class Device {
 public:
  virtual ~Device() = default;
  /// Frames per second the loop aims for; -1 is the platform's default pace.
  virtual void set_target_frame_rate(int fps) = 0;  virtual int target_frame_rate() const = 0;
  /// Keeps the screen from dimming or sleeping while the game runs.
  virtual void set_keep_awake(bool on) = 0;         virtual bool keep_awake() const = 0;
  /// In pixels.
  virtual int screen_width() const = 0;             virtual int screen_height() const = 0;
  virtual SafeArea safe_area() const = 0;
  /// English name of the language, e.g. "English", "Korean", "ChineseSimplified", "Dutch";
  /// "Chinese" when no script or region tells which; "Unknown" when nothing is known.
  virtual std::string system_language() const = 0;
  /// How the device writes numbers (decimal and group separators); the invariant format where
  /// the platform cannot tell.
  virtual numtext::number_format number_format() const { return {}; }
  /// Whether any network could be reached (mobile data or local network). Never touches the network.
  virtual bool network_reachable() const = 0;
  /// The build's version string.
  virtual std::string version() const = 0;
  /// Opens a web address (see is_web_url) in the platform's browser; never through a shell.
  /// False when refused or failed.
  virtual bool open_url(std::string_view url) = 0;
  virtual void quit() = 0;                          virtual bool quit_requested() const = 0;
  /// "linux", "android", "ios" or "web".
  virtual std::string platform_name() const = 0;
};

Device& device();               // the installed device; a HeadlessDevice until the program installs another

/// True for an address the game may hand to a browser: scheme http or https (any case), "://",
/// a non-empty host, and no spaces or control characters anywhere.
bool is_web_url(std::string_view url);

}  // namespace unveil
