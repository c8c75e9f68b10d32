#pragma once
// The network the local kits talk to: every request takes its latency, then a worker thread
// decides it (offline, failed, or answered, with the fill rate for advertisements) and hands the
// answer to the main thread, where the kit raises its event between frames. The network keeps
// its own clock of real (unscaled) seconds, advanced by the kits' host once per frame, so a paused
// game does not stop it and a seeded run decides every request the same way.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace unveil {

struct NetworkSettings {
  /// Seconds from a request to its answer: latency plus a uniform share of jitter.
  double latency_seconds = 0.6;
  double jitter_seconds = 0.6;
  /// The share of advertisement requests that an advertisement answers (the rest: no fill).
  double fill_rate = 0.9;
  /// The share of requests that fail outright (a server error).
  double failure_rate = 0.02;
  /// No request reaches the server.
  bool offline = false;
  /// Interstitials are paced by the player's play time (seconds of the game's clock running with
  /// nothing of a kit over it, kept across launches): none in the first
  /// `interstitial_first_seconds`, then at most one every `interstitial_interval_seconds`, and none
  /// within `interstitial_after_rewarded_seconds` of a rewarded advertisement. Loads still fill; an
  /// interstitial held back by the pacing reads as not ready.
  double interstitial_first_seconds = 180;
  double interstitial_interval_seconds = 180;
  double interstitial_after_rewarded_seconds = 60;
  /// Offer content: none on the first `offers_quiet_launches` launches of the program (counted
  /// across launches), then a card for at most `offers_per_launch` placements a launch.
  int offers_quiet_launches = 1;
  int offers_per_launch = 1;
  uint64_t seed = 0;
};

/// How the network answered a request.
enum class NetOutcome { answered, no_fill, failed, offline };

class SimNetwork {
 public:
  /// Decides a request on the worker thread from the rolled outcome and the network's clock
  /// (a kit's own rule, such as a frequency cap). Must not call back into the network.
  using Decide = std::function<NetOutcome(NetOutcome rolled, double now, const NetworkSettings& s)>;
  /// Runs on the main thread with the decided outcome.
  using Deliver = std::function<void(NetOutcome)>;

  explicit SimNetwork(NetworkSettings s = {});
  ~SimNetwork();
  SimNetwork(const SimNetwork&) = delete;
  SimNetwork& operator=(const SimNetwork&) = delete;

  /// Main thread. `fill` rolls the fill rate (advertisement requests); `decide`, if any, may turn
  /// the rolled outcome into another (a frequency cap) on the worker thread.
  void request(bool fill, Deliver deliver, Decide decide = {});
  /// Main thread, once per frame: moves the clock on by `real_seconds`; the requests that fall
  /// due are decided by the worker before this returns, and their answers are posted to the main
  /// thread (they run at the start of the next frame).
  void advance(double real_seconds);
  double now() const;

  NetworkSettings settings() const;
  void set_settings(const NetworkSettings& s);
  /// Drops every request not yet answered (tests, a fresh kit).
  void cancel_all();
  /// Requests waiting for their answer.
  size_t pending() const;

 private:
  struct Pending {
    double due;
    bool fill;
    Deliver deliver;
    Decide decide;
    uint64_t epoch;
  };
  void work();
  /// Decides every handed request and posts its answer (m_ held); returns how many.
  size_t decide_handed();

  mutable std::mutex m_;
  std::condition_variable wake_, done_;
  std::deque<Pending> queue_;     // main thread adds; ordered by due time
  std::deque<Pending> handed_;    // due, for the worker to decide
  size_t busy_ = 0;               // handed requests the worker has not finished
  NetworkSettings settings_;
  std::mt19937_64 rng_;
  double now_ = 0;
  uint64_t epoch_ = 0;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace unveil
