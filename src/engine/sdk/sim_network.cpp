/*
 * Runs requests against a clock that moves only in advance(). request() queues each by due time;
 * advance() hands the due ones to the worker and waits until it has decided them, and the answers
 * go to the main thread. One mutex guards the queues, clock, settings and random generator.
 * cancel_all() raises the epoch, which makes answers posted earlier drop themselves.
 */
#include "engine/sdk/sim_network.h"

#include <algorithm>

#include "engine/core/main_thread.h"

namespace unveil {

// A browser build without threads decides the requests on the main thread, inside advance(),
// exactly as the worker would (advance waits for the worker anyway).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif

SimNetwork::SimNetwork(NetworkSettings s) : settings_(s), rng_(s.seed) {
  if (kWorkerThread) worker_ = std::thread([this] { work(); });
}

SimNetwork::~SimNetwork() {
  if (!kWorkerThread) return;
  {
    std::lock_guard lock(m_);
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void SimNetwork::request(bool fill, Deliver deliver, Decide decide) {
  std::lock_guard lock(m_);
  const double due = now_ + settings_.latency_seconds + settings_.jitter_seconds * rng_.value();
  Pending p{due, fill, std::move(deliver), std::move(decide), epoch_};
  // upper_bound places equal due times after those already queued, which keeps them in request
  // order.
  auto at = std::upper_bound(queue_.begin(), queue_.end(), due, [](double d, const Pending& q) { return d < q.due; });
  queue_.insert(at, std::move(p));
}

void SimNetwork::advance(double real_seconds) {
  std::unique_lock lock(m_);
  now_ += std::max(0.0, real_seconds);
  size_t moved = 0;
  while (!queue_.empty() && queue_.front().due <= now_) {
    handed_.push_back(std::move(queue_.front()));
    queue_.pop_front();
    ++moved;
  }
  if (moved == 0) return;
  if (!kWorkerThread) {
    decide_handed();
    return;
  }
  busy_ += moved;
  wake_.notify_all();
  // The answers are posted before the frame goes on, so a run decides the same way every time.
  done_.wait(lock, [this] { return busy_ == 0; });
}

double SimNetwork::now() const {
  std::lock_guard lock(m_);
  return now_;
}

NetworkSettings SimNetwork::settings() const {
  std::lock_guard lock(m_);
  return settings_;
}

void SimNetwork::set_settings(const NetworkSettings& s) {
  std::lock_guard lock(m_);
  // Reseeding only on a new seed lets other settings change mid-run without restarting the rolls.
  if (s.seed != settings_.seed) rng_.seed(s.seed);
  settings_ = s;
}

void SimNetwork::cancel_all() {
  std::lock_guard lock(m_);
  queue_.clear();
  ++epoch_;  // answers already posted to the main thread are dropped when they run
}

size_t SimNetwork::pending() const {
  std::lock_guard lock(m_);
  return queue_.size() + handed_.size();
}

void SimNetwork::work() {
  std::unique_lock lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !handed_.empty(); });
    if (stop_) return;
    busy_ -= decide_handed();
    done_.notify_all();
  }
}

size_t SimNetwork::decide_handed() {
  size_t n = 0;
  while (!handed_.empty()) {
    Pending p = std::move(handed_.front());
    handed_.pop_front();
    NetOutcome out = NetOutcome::answered;
    // Offline uses up no roll, and the fill roll is made only after the failure roll passes: with
    // the default rates, rolls of 0.5 then 0.95 give no_fill.
    if (settings_.offline) out = NetOutcome::offline;
    else if (rng_.value() < settings_.failure_rate) out = NetOutcome::failed;
    else if (p.fill && rng_.value() >= settings_.fill_rate) out = NetOutcome::no_fill;
    // Runs with m_ held, so a decide that called into the network would deadlock.
    if (p.decide) out = p.decide(out, now_, settings_);
    const uint64_t epoch = p.epoch;
    post_to_main_thread([this, epoch, out, deliver = std::move(p.deliver)] {
      // The lock ends before deliver runs, because a handler may send a new request, which takes
      // m_ again.
      bool live;
      {
        std::lock_guard l(m_);
        live = epoch == epoch_;
      }
      if (live && deliver) deliver(out);
    });
    ++n;
  }
  return n;
}

}  // namespace unveil
