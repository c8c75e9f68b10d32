// The world's clockwork besides the frame itself: timed sequences, delayed calls by name, tweens.
#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "platform/log.h"

namespace unveil {

// ---------------------------------------------------------------------------------------------
// Timed sequences

SequenceId World::start_sequence(Component& owner, Sequence seq) {
  // From here on the world owns the coroutine frame, so each path below must either destroy it or
  // store it in sequences_.
  auto h = seq.release();
  if (!h) return {};
  if (!owner.enable_notified_) {
    // Like a routine started on an inactive object: it never runs.
    h.destroy();
    log_warning("a timed sequence was started on an inactive component and did not run");
    return {};
  }
  SequenceId id{next_sequence_++, 1};
  sequences_.push_back({Ref<Component>(&owner), h, id});
  // The sequence runs at once, up to its next wait, before the caller gets the id back. One that
  // finishes without waiting is destroyed by the cleanup below, and its id then matches nothing.
  resume(sequences_.back());
  cleanup_sequences();
  return id;
}

void World::resume(Running& r) {
  // The vector may grow while the routine runs, so work on the handle, not the reference.
  auto h = r.handle;
  // The id is kept because entries may have moved by the time h.resume() returns; the loop
  // afterwards finds this one again by id.
  SequenceId id = r.id;
  // While this flag is set, cleanup_sequences leaves the entry alone, so a sequence that stops
  // itself is only marked dead and its frame is not destroyed under its own feet.
  r.running = true;
  // The wait just served is cleared; a later co_await writes the next one into the promise.
  h.promise().wait = WaitKind::none;
  h.resume();
  for (auto& s : sequences_)
    if (s.id == id) {
      s.running = false;
      if (h.done()) s.dead = true;
      break;
    }
}

// Destroys dead frames and drops their entries. A dead sequence that is still executing stays
// until a cleanup after it has suspended.
void World::cleanup_sequences() {
  auto it = std::remove_if(sequences_.begin(), sequences_.end(), [](Running& r) {
    if (!r.dead || r.running) return false;
    r.handle.destroy();
    return true;
  });
  sequences_.erase(it, sequences_.end());
}

void World::resume_sequences(bool end_of_frame_pass) {
  size_t n = sequences_.size();
  // The second bound is needed because a resumed sequence may stop others, and the cleanup in
  // stop_sequence then shrinks the list during this loop.
  for (size_t i = 0; i < n && i < sequences_.size(); ++i) {
    Running& r = sequences_[i];
    if (r.dead || r.running) continue;
    if (!r.owner) {
      r.dead = true;
      continue;
    }
    auto& p = r.handle.promise();
    bool due = false;
    // The ordinary pass skips a sequence that began its wait in this same frame. A wait of 0
    // seconds begun in frame 10 is already due by the clock, yet resumes in frame 11 at the
    // earliest. The 1e-9 keeps a rounding error in the summed clock from costing a whole extra
    // frame.
    if (end_of_frame_pass) due = p.wait == WaitKind::end_of_frame;
    else if (p.since_frame == frame_count_) due = false;
    else if (p.wait == WaitKind::next_frame) due = true;
    else if (p.wait == WaitKind::seconds) due = now_ + 1e-9 >= p.resume_at;
    // The references r and p must not be used after this call, since the routine may grow or
    // compact the vector.
    if (due) resume(sequences_[i]);
  }
  cleanup_sequences();
}

// Stopping a finished or unknown id does nothing. The frame is destroyed right here unless the
// sequence is the one running now.
void World::stop_sequence(SequenceId id) {
  for (auto& r : sequences_)
    if (r.id == id) r.dead = true;
  cleanup_sequences();
}

void World::stop_sequences_of(const Component& owner) {
  bool any = false;
  for (auto& r : sequences_)
    if (r.owner.id() == owner.handle_id()) r.dead = any = true;
  if (any) cleanup_sequences();
}

size_t World::running_sequence_count() const {
  size_t n = 0;
  for (auto& r : sequences_) n += r.dead ? 0 : 1;
  return n;
}

// Nothing is scheduled here: the awaiter notes in the promise what it waits for, and
// resume_sequences polls those fields.
void wait_seconds::await_suspend(Sequence::handle_type h) const noexcept {
  h.promise().wait = WaitKind::seconds;
  h.promise().resume_at = World::get().now() + seconds;
  h.promise().since_frame = World::get().frame_count();
}

void next_frame::await_suspend(Sequence::handle_type h) const noexcept {
  h.promise().wait = WaitKind::next_frame;
  h.promise().since_frame = World::get().frame_count();
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void World::invoke(Component& owner, std::string_view method, float seconds) {
  // A negative delay counts as zero. Repeated calls with the same name add up, each with its own
  // due time.
  delayed_.push_back({Ref<Component>(&owner), std::string(method), now_ + std::max(0.0f, seconds)});
}

// An empty method name cancels all of the owner's pending calls.
void World::cancel_invoke(const Component& owner, std::string_view method) {
  std::erase_if(delayed_, [&](const Delayed& d) {
    return d.owner.id() == owner.handle_id() && (method.empty() || d.method == method);
  });
}

bool World::is_invoking(const Component& owner, std::string_view method) const {
  for (auto& d : delayed_)
    if (d.owner.id() == owner.handle_id() && (method.empty() || d.method == method)) return true;
  return false;
}

// Due calls are moved out of delayed_ before the first one runs, so a receiver may call invoke or
// cancel_invoke freely. A call it adds with zero delay waits for the next run. The stable sort
// keeps calls with equal due times in the order they were added.
void World::run_invokes() {
  std::vector<Delayed> due;
  std::erase_if(delayed_, [&](Delayed& d) {
    if (!d.owner) return true;
    if (now_ + 1e-9 < d.due) return false;
    due.push_back(std::move(d));
    return true;
  });
  std::stable_sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
  // The owner is looked up again just before its call, because an earlier call in this run may
  // have destroyed it.
  for (auto& d : due)
    if (Component* c = d.owner.get(); c && !c->on_message(d.method))
      log_error("delayed call \"" + d.method + "\" on \"" + c->object()->name() + "\" has no receiver");
}

// ---------------------------------------------------------------------------------------------
// Tweens

namespace {
vec3 read(const Object& o, int kind, Space space) {
  if (kind == 0) return space == Space::world ? o.position() : o.local_position();
  return space == Space::world ? o.euler_angles() : o.local_euler_angles();
}
void write(Object& o, int kind, Space space, vec3 v) {
  if (kind == 0) space == Space::world ? o.set_position(v) : o.set_local_position(v);
  else space == Space::world ? o.set_euler_angles(v) : o.set_local_euler_angles(v);
}
// Gives an angle equivalent to `to` at most half a turn from `from`. From 350 to 10 the difference
// is -340, which becomes 20, so the result is 370 and the tween turns 20 degrees forward instead
// of 340 back. The result may lie outside 0 to 360.
float shortest_target(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return from + d;
}
}  // namespace

TweenId World::add_tween(Object& obj, int kind, int axis, vec3 target, float seconds, Ease curve, Space space,
                         std::function<void()> on_complete) {
  // A new tween replaces a live one of the same kind on the object, whatever its axis, and the
  // replaced one's on_complete is not called. A move and a rotation can run side by side.
  for (auto& t : tweens_)
    if (!t.dead && t.kind == kind && t.target.id() == obj.handle_id()) t.dead = true;
  Tween t;
  t.id = {next_tween_++, 1};
  t.target = Ref<Object>(&obj);
  t.kind = kind;
  t.axis = axis;
  t.space = space;
  t.from = read(obj, kind, space);
  t.to = t.from;
  if (axis == 3) t.to = target;
  else t.to[axis] = target[axis];
  if (kind == 1)
    for (int i = 0; i < 3; ++i) t.to[i] = shortest_target(t.from[i], t.to[i]);
  t.seconds = std::max(seconds, 0.0f);
  t.curve = curve;
  t.on_complete = std::move(on_complete);
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

// Completion callbacks are collected and called after the dead tweens are erased, because a
// callback may add a tween and so reallocate tweens_ while t still refers into it.
void World::run_tweens() {
  size_t n = tweens_.size();
  std::vector<std::function<void()>> done;
  for (size_t i = 0; i < n; ++i) {
    Tween& t = tweens_[i];
    if (t.dead) continue;
    Object* o = t.target.get();
    if (!o) {
      t.dead = true;
      continue;
    }
    t.elapsed += delta_;
    // With 0.5 seconds and frames of 0.2, k goes 0.4, 0.8, then 1.0 (capped from 1.2), which ends
    // the tween on its true target. A duration of zero finishes on the first run without dividing
    // by it.
    float k = t.seconds > 0 ? std::min(t.elapsed / t.seconds, 1.0f) : 1.0f;
    float e = ease(t.curve, k);
    // The current value is read afresh so that a move along one axis keeps what other code gave
    // the other two.
    vec3 cur = read(*o, t.kind, t.space);
    vec3 v = lerp(t.from, t.to, e);
    if (t.kind == 1) cur = t.from;  // a rotation tween owns all three angles while it runs
    if (t.axis == 3) cur = v;
    else cur[t.axis] = v[t.axis];
    write(*o, t.kind, t.space, cur);
    if (k >= 1.0f) {
      t.dead = true;
      if (t.on_complete) done.push_back(std::move(t.on_complete));
    }
  }
  std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
  for (auto& f : done) f();
}

// Only marks the tween; run_tweens erases it later, without calling on_complete.
void World::cancel_tween(TweenId id) {
  for (auto& t : tweens_)
    if (t.id == id) t.dead = true;
}

void World::cancel_tweens_of(const Object& obj) {
  for (auto& t : tweens_)
    if (t.target.id() == obj.handle_id()) t.dead = true;
}

bool World::tween_running(TweenId id) const {
  for (auto& t : tweens_)
    if (t.id == id && !t.dead) return true;
  return false;
}

}  // namespace unveil
