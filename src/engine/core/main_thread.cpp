/*
 * Keeps a mutex-guarded queue that posting threads append to and the main thread empties in
 * batches.
 */
#include "engine/core/main_thread.h"

#include <mutex>
#include <vector>

namespace unveil {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_tasks;
}  // namespace

void post_to_main_thread(std::function<void()> task) {
  if (!task) return;
  std::lock_guard lock(g_mutex);
  g_tasks.push_back(std::move(task));
}

namespace detail {

void run_main_thread_tasks() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    // Taking the batch and unlocking before it runs lets a task post another without deadlocking
    // on g_mutex.
    batch.swap(g_tasks);
  }
  for (auto& t : batch) t();
}

void clear_main_thread_tasks() {
  std::lock_guard lock(g_mutex);
  g_tasks.clear();
}

}  // namespace detail
}  // namespace unveil
