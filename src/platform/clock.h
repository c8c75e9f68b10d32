#pragma once
// Frame and time: the loop's clock as components see it, and timed sequences (C++20 coroutines).
//
// A sequence is a member function returning `Sequence`, started with Component::start_sequence:
//   Sequence co_enable() { co_await wait_seconds(1.5f); bt_home->set_active(true); }
// It counts scaled game time, so it stands still while the time scale is 0.
#include "platform/coroutine.h"
#include <cstdint>
#include <exception>

namespace unveil {

namespace time {
/// Length of one fixed physics step in seconds of game time.
inline constexpr float kFixedStep = 0.02f;
/// A frame never advances the clock by more than this much real time (a hitch is not replayed).
inline constexpr float kMaxFrameDelta = 1.0f / 3.0f;

/// Scaled seconds of the current frame; inside fixed_update, the fixed step length.
float delta_time();
float unscaled_delta_time();
float fixed_delta_time();
float time_scale();
void set_time_scale(float scale);
/// Scaled seconds since the first frame.
float time();
/// Scaled seconds since the current scene was loaded.
float time_since_level_load();
uint64_t frame_count();
}  // namespace time

/// What a suspended sequence is waiting for.
enum class WaitKind { none, seconds, next_frame, end_of_frame };

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::none;
    double resume_at = 0;     // game time, for WaitKind::seconds
    uint64_t since_frame = 0;  // the frame it suspended in: a wait never ends in that frame's pass
    Sequence get_return_object() { return Sequence(coroutine_handle<promise_type>::from_promise(*this)); }
    suspend_always initial_suspend() noexcept { return {}; }
    suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using handle_type = coroutine_handle<promise_type>;

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) { reset(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  /// Hands the coroutine to its runner; the Sequence is empty afterwards.
  handle_type release() { auto h = h_; h_ = {}; return h; }

 private:
  explicit Sequence(handle_type h) : h_(h) {}
  void reset() { if (h_) { h_.destroy(); h_ = {}; } }
  handle_type h_;
};

/// Waits this many seconds of scaled game time.
struct wait_seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits until the current frame has been rendered.
struct end_of_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::handle_type h) const noexcept { h.promise().wait = WaitKind::end_of_frame; }
  void await_resume() const noexcept {}
};

/// Waits until the sequence pass of the next frame.
struct next_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::handle_type h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace unveil
