#pragma once
// Work handed to the main thread: a backend whose events arrive on another thread (an SDK's
// callbacks) posts them here, and the loop runs them between frames, where scene changes and
// delayed calls are allowed.
#include <functional>

namespace unveil {

/// Runs `task` on the main thread at the start of the next frame, in posting order. Any thread.
void post_to_main_thread(std::function<void()> task);

namespace detail {
/// Runs the tasks posted so far; those they post in turn wait for the next frame. Main thread.
void run_main_thread_tasks();
/// Drops every task not yet run (World::reset).
void clear_main_thread_tasks();
}  // namespace detail

}  // namespace unveil
