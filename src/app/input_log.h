#pragma once
// The program's input log: `--record FILE` writes every input event with the frame that applies
// it, the frame times that are not 1/60 s, the seed and the screen size; `--replay FILE` plays the
// file back into the same frames, so the run decides exactly what the recorded one did.
//
// The file is text, one line per entry:
//   unveil-input 1            first line
//   seed S / screen W H       the run's seed and drawable size
//   splash 0|1                whether the run began on the splash clip
//   F down|move|up ID X Y     a pointer event applied at the start of frame F (from 0)
//   F cancel ID / F key CODE  a cancelled touch (-1: all) / a key
//   F text HEX / F edit backspace|enter / F pause 0|1 / F dt SECONDS
//   end N                     the number of frames the run played
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/input_state.h"

namespace unveil {

/// What happens before frame `frame`: one input event, text, an edit key, a pause, or the frame's time.
struct LoggedEntry {
  enum class Kind { input, text, edit, pause, dt };
  int64_t frame = 0;
  Kind kind = Kind::input;
  InputEvent input;
  std::string text;   // text: the UTF-8 typed
  int value = 0;      // edit: 1 backspace, 0 enter; pause: 1 paused
  float seconds = 0;  // dt
};

struct InputLogFile {
  uint64_t seed = 0;
  int width = 720, height = 1280;
  bool splash = false;
  int64_t frames = 0;
  std::vector<LoggedEntry> entries;  // by frame, in the order they happened
};

/// Reads `path`; on failure returns nothing and sets `error` to a message naming the file and line.
std::optional<InputLogFile> read_input_log(const std::string& path, std::string& error);

/// Writes the log as the run goes; the file is complete once `finish` returns true.
class InputRecorder {
 public:
  /// Opens `path` for writing; `ok()` is false (and `error()` says why) when it cannot.
  InputRecorder(const std::string& path, uint64_t seed, int width, int height, bool splash);
  ~InputRecorder();
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  /// The frame that is about to run: what happens from now on (the window's events, then the
  /// frame's own input) belongs to it.
  void begin_frame(int64_t frame) { frame_ = frame; }
  /// The frame's time, written when it is not 1/60 s.
  void frame_time(float seconds);
  void text(const std::string& utf8);
  void edit(bool backspace);
  void pause(bool paused);
  /// Writes the end line and closes; false (with `error()`) when the file could not be written.
  bool finish(int64_t frames);

 private:
  void line(const std::string& s);
  std::string path_;
  std::ofstream out_;
  int64_t frame_ = 0;
  bool ok_ = false, finished_ = false;
  std::string error_;
};

/// Plays a log back: before each frame, `feed` queues what the recorded run had queued for it and
/// returns the frame's time.
class InputReplay {
 public:
  explicit InputReplay(InputLogFile log) : log_(std::move(log)) {}
  const InputLogFile& log() const { return log_; }
  /// `pause` is called for a recorded pause; returns the seconds frame `frame` lasted.
  template <class Pause>
  float feed(int64_t frame, float default_seconds, Pause&& pause);

 private:
  InputLogFile log_;
  size_t next_ = 0;
};

void queue_logged_text(const LoggedEntry& e);

template <class Pause>
float InputReplay::feed(int64_t frame, float default_seconds, Pause&& pause) {
  float seconds = default_seconds;
  while (next_ < log_.entries.size() && log_.entries[next_].frame <= frame) {
    const LoggedEntry& e = log_.entries[next_++];
    if (e.frame < frame) continue;
    switch (e.kind) {
      case LoggedEntry::Kind::input: detail::queue_input_event(e.input); break;
      case LoggedEntry::Kind::pause: pause(e.value != 0); break;
      case LoggedEntry::Kind::dt: seconds = e.seconds; break;
      default: queue_logged_text(e); break;
    }
  }
  return seconds;
}

}  // namespace unveil
