#pragma once
// A device without hardware: every fact is a value a test sets, and links are recorded, not opened.
#include <string>
#include <vector>

#include "platform/device.h"

namespace unveil {

class HeadlessDevice final : public Device {
 public:
  HeadlessDevice();
  void set_target_frame_rate(int fps) override { frame_rate_ = fps; }
  int target_frame_rate() const override { return frame_rate_; }
  void set_keep_awake(bool on) override { keep_awake_ = on; }
  bool keep_awake() const override { return keep_awake_; }
  int screen_width() const override { return width_; }
  int screen_height() const override { return height_; }
  SafeArea safe_area() const override { return safe_area_; }
  std::string system_language() const override { return language_; }
  numtext::number_format number_format() const override { return number_format_; }
  bool network_reachable() const override { return reachable_; }
  std::string version() const override { return version_; }
  /// Records http/https addresses in opened_urls() and returns true; refuses (and logs) the rest.
  bool open_url(std::string_view url) override;
  void quit() override { quit_requested_ = true; }
  bool quit_requested() const override { return quit_requested_; }
  std::string platform_name() const override { return platform_; }

  /// Also resets the safe area to the whole screen.
  void set_screen(int width, int height);
  void set_safe_area(SafeArea area) { safe_area_ = area; }
  void set_system_language(std::string name) { language_ = std::move(name); }
  void set_number_format(numtext::number_format f) { number_format_ = std::move(f); }
  /// Both of the above from a locale ("ja", "zh-Hant", "de_DE").
  void set_locale(std::string_view locale);
  void set_network_reachable(bool on) { reachable_ = on; }
  void set_version(std::string v) { version_ = std::move(v); }
  void set_platform_name(std::string name) { platform_ = std::move(name); }
  void clear_quit() { quit_requested_ = false; }
  const std::vector<std::string>& opened_urls() const { return opened_; }

 private:
  int frame_rate_ = -1;
  bool keep_awake_ = false;
  int width_ = 720;
  int height_ = 1280;
  SafeArea safe_area_{0, 0, 720, 1280};
  std::string language_ = "English";
  numtext::number_format number_format_;
  bool reachable_ = false;
  std::string version_;  // the build's, until a test sets another
  std::string platform_ = "linux";
  bool quit_requested_ = false;
  std::vector<std::string> opened_;
};

}  // namespace unveil
