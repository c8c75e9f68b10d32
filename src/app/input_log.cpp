/*
 * Writes a run's input to a text log and reads it back. The recorder's constructor writes the
 * header and hooks the input observer, so pointer and key events arrive by themselves, while
 * times, text, edits and pauses come through its methods. Each such line carries the frame last
 * given to begin_frame, which must therefore be called before that frame's events. finish unhooks
 * the observer and writes the end line. read_input_log checks the lines strictly and returns
 * entries in frame order, the order InputReplay::feed relies on.
 */
#include "app/input_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/ui.h"
#include "engine/ui/event_system.h"

namespace unveil {
namespace {
constexpr const char* kMagic = "unveil-input 1";

std::string number(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));  // 9 digits bring every float back exactly
  return b;
}
// Typed text may hold spaces or line breaks, which would split an entry, so it is logged as one
// word: "Hi" becomes 4869. Empty text becomes "-", because the reader could not pick up an empty
// word.
std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string o;
  for (unsigned char c : s) {
    o += d[c >> 4];
    o += d[c & 15];
  }
  return o.empty() ? "-" : o;
}
// Takes only what hex() writes, lower-case digits in pairs: "48" gives 4 * 16 + 8 = 72, the letter
// H. After a failure `out` may hold the part already decoded.
bool unhex(const std::string& h, std::string& out) {
  out.clear();
  if (h == "-") return true;
  if (h.size() % 2) return false;
  for (size_t i = 0; i < h.size(); i += 2) {
    auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    int a = v(h[i]), b = v(h[i + 1]);
    if (a < 0 || b < 0) return false;
    out += static_cast<char>(a * 16 + b);
  }
  return true;
}
const char* kind_name(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Kind::down: return "down";
    case InputEvent::Kind::move: return "move";
    case InputEvent::Kind::up: return "up";
    case InputEvent::Kind::cancel: return "cancel";
    case InputEvent::Kind::key: return "key";
  }
  return "?";
}
}  // namespace

InputRecorder::InputRecorder(const std::string& path, uint64_t seed, int width, int height, bool splash) : path_(path) {
  out_.open(path, std::ios::out | std::ios::trunc);
  if (!out_) {
    error_ = "cannot write the input log " + path + ": " + std::strerror(errno);
    return;
  }
  ok_ = true;
  out_ << kMagic << "\nseed " << seed << "\nscreen " << width << " " << height << "\nsplash " << (splash ? 1 : 0) << "\n";
  // The lambda keeps `this`, so the hook must be gone before the recorder is; finish and the
  // destructor both clear it.
  detail::set_input_observer([this](const InputEvent& e) {
    std::string s = std::to_string(frame_) + " " + kind_name(e.kind) + " " + std::to_string(e.code);
    // The reader expects no position for these two kinds. A press of finger 0 in frame 12 reads
    // "12 down 0 360.5 640", a cancelled one "12 cancel 0".
    if (e.kind != InputEvent::Kind::cancel && e.kind != InputEvent::Kind::key)
      s += " " + number(e.position.x) + " " + number(e.position.y);
    line(s);
  });
}

InputRecorder::~InputRecorder() {
  // Covers a run that ends without finish. Its file then lacks the end line, and read_input_log
  // refuses it.
  if (ok_) detail::set_input_observer({});
}

void InputRecorder::line(const std::string& s) { out_ << s << "\n"; }

void InputRecorder::frame_time(float seconds) {
  // The exact comparison loses nothing: a time that differs in the last bit is written. On replay,
  // a frame without a dt line gets feed's default_seconds, so that must be 1/60 to repeat the run.
  if (seconds != 1.0f / 60.0f) line(std::to_string(frame_) + " dt " + number(seconds));
}
void InputRecorder::text(const std::string& utf8) { line(std::to_string(frame_) + " text " + hex(utf8)); }
void InputRecorder::edit(bool backspace) { line(std::to_string(frame_) + " edit " + (backspace ? "backspace" : "enter")); }
void InputRecorder::pause(bool paused) { line(std::to_string(frame_) + " pause " + (paused ? "1" : "0")); }

bool InputRecorder::finish(int64_t frames) {
  // A second call only repeats the result; a second end line would make the file unreadable.
  if (!ok_ || finished_) return ok_;
  finished_ = true;
  detail::set_input_observer({});
  line("end " + std::to_string(frames));
  out_.close();
  // Single writes are not checked, because a stream's failure flag stays set: a disk that filled
  // up at an earlier line still shows here, after close has flushed the rest.
  if (!out_) {
    ok_ = false;
    error_ = "cannot write the input log " + path_ + ": " + std::strerror(errno);
  }
  return ok_;
}

// Input, pause and dt entries are ignored here, since feed handles those itself.
void queue_logged_text(const LoggedEntry& e) {
  if (e.kind == LoggedEntry::Kind::text) ui::queue_text_input(e.text);
  else if (e.kind == LoggedEntry::Kind::edit) ui::queue_edit_key(e.value ? ui::edit_key::backspace : ui::edit_key::enter);
}

std::optional<InputLogFile> read_input_log(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the input log " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  InputLogFile log;
  std::string text;
  int n = 0;
  bool ended = false;
  // Returns nullopt so that one `return bad(...)` both sets the message and ends the reading. n
  // counts from 1 and is the line last read.
  auto bad = [&](const std::string& why) {
    error = "the input log " + path + " is damaged at line " + std::to_string(n) + ": " + why;
    return std::nullopt;
  };
  while (std::getline(in, text)) {
    ++n;
    if (n == 1) {
      if (text != kMagic) return bad("not an input log");
      continue;
    }
    if (ended) return bad("lines after the end");
    std::istringstream l(text);
    std::string first;
    l >> first;
    // Header words are recognised by name, not by place; one that is absent leaves the default of
    // InputLogFile, such as 720 by 1280.
    if (first == "seed") {
      if (!(l >> log.seed)) return bad("no seed");
    } else if (first == "screen") {
      if (!(l >> log.width >> log.height) || log.width <= 0 || log.height <= 0) return bad("no screen size");
    } else if (first == "splash") {
      int v = -1;
      if (!(l >> v) || (v != 0 && v != 1)) return bad("splash wants 0 or 1");
      log.splash = v == 1;
    } else if (first == "end") {
      if (!(l >> log.frames) || log.frames < 0) return bad("no frame count");
      ended = true;
    } else {
      LoggedEntry e;
      char* stop = nullptr;
      e.frame = std::strtoll(first.c_str(), &stop, 10);
      // The whole word must be a number: "12x" leaves `stop` at the x and is refused, as are a
      // blank line and "-3".
      if (first.empty() || *stop || e.frame < 0) return bad("no frame number");
      // Equal frames are fine, as one frame can have several events. A step back is not: feed
      // walks the list once and stops at the first later frame, so an entry out of order would
      // miss its turn.
      if (!log.entries.empty() && e.frame < log.entries.back().frame) return bad("frames out of order");
      std::string kind;
      l >> kind;
      if (kind == "down" || kind == "move" || kind == "up") {
        e.input.kind = kind == "down" ? InputEvent::Kind::down : kind == "move" ? InputEvent::Kind::move : InputEvent::Kind::up;
        if (!(l >> e.input.code >> e.input.position.x >> e.input.position.y)) return bad("a pointer event wants a finger and a position");
      } else if (kind == "cancel" || kind == "key") {
        e.input.kind = kind == "cancel" ? InputEvent::Kind::cancel : InputEvent::Kind::key;
        if (!(l >> e.input.code)) return bad(kind + " wants a number");
      } else if (kind == "text") {
        e.kind = LoggedEntry::Kind::text;
        std::string h;
        if (!(l >> h) || !unhex(h, e.text)) return bad("text wants hex digits");
      } else if (kind == "edit") {
        e.kind = LoggedEntry::Kind::edit;
        std::string k;
        l >> k;
        if (k != "backspace" && k != "enter") return bad("edit wants backspace or enter");
        e.value = k == "backspace";
      } else if (kind == "pause") {
        e.kind = LoggedEntry::Kind::pause;
        if (!(l >> e.value) || (e.value != 0 && e.value != 1)) return bad("pause wants 0 or 1");
      } else if (kind == "dt") {
        e.kind = LoggedEntry::Kind::dt;
        // The negated form also refuses NaN, for which `seconds < 0` would be false.
        if (!(l >> e.seconds) || !(e.seconds >= 0)) return bad("dt wants seconds");
      } else {
        return bad("unknown entry \"" + kind + "\"");
      }
      log.entries.push_back(std::move(e));
    }
  }
  if (n == 0) return bad("empty file");
  if (!ended) return bad("no end line (the recording stopped early)");
  return log;
}

}  // namespace unveil
