#pragma once
// The desktop device on SDL: window size from the app, locale from SDL, links through SDL_OpenURL.
#include <chrono>
#include <string>

#include "engine/device/locale_language.h"
#include "platform/device.h"

namespace unveil {

class SdlDevice final : public Device {
 public:
  void set_target_frame_rate(int fps) override { frame_rate_ = fps; }
  int target_frame_rate() const override { return frame_rate_; }
  /// Takes effect once SDL's video is up; SDL keeps the screen awake by default while it runs.
  void set_keep_awake(bool on) override;
  bool keep_awake() const override { return keep_awake_; }
  int screen_width() const override { return width_; }
  int screen_height() const override { return height_; }
  /// A desktop window has no notch or rounded corners: the whole window, unless the platform
  /// said otherwise (a page in a phone's browser, set_safe_area).
  SafeArea safe_area() const override;
  /// From SDL's preferred locales, else $LANG; see language_name_for_locale.
  std::string system_language() const override;
  /// From the same locale as the language.
  numtext::number_format number_format() const override;
  /// An interface other than loopback that is up and has an address; re-checked at most once a second.
  bool network_reachable() const override;
  std::string version() const override;
  bool open_url(std::string_view url) override;
  /// Sets the flag and posts SDL_QUIT so the loop's event pump sees it too.
  void quit() override;
  bool quit_requested() const override { return quit_requested_; }
  std::string platform_name() const override;

  /// The drawable size of the window in pixels; the app calls it on creation and on every resize.
  void set_window_size(int width, int height);
  /// The part of the window no notch or system bar covers (pixels, origin bottom-left), kept
  /// inside the window; a zero-sized area gives the whole window back.
  void set_safe_area(SafeArea area) { safe_ = area; }
  /// Reports no network whatever the interfaces say (the --offline option).
  void set_offline(bool on) { offline_ = on; }
  /// A locale ("ja", "zh-Hant", "de_DE") that stands in for the machine's: the language and the
  /// number format follow it. Empty gives the machine's back.
  void set_locale(std::string locale) { locale_ = std::move(locale); }

 private:
  /// The locale SDL reports first ("de_DE"), or $LANG's; the override when one is set.
  std::string locale() const;
  std::string locale_;
  int frame_rate_ = -1;
  bool keep_awake_ = true;
  int width_ = 720;
  int height_ = 1280;
  SafeArea safe_{};
  bool quit_requested_ = false;
  bool offline_ = false;
  mutable bool reachable_ = false;
  mutable bool reachability_known_ = false;
  mutable std::chrono::steady_clock::time_point reachability_checked_{};
};

}  // namespace unveil
