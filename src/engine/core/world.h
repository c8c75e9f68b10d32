#pragma once
// The world: owner of the scene's objects and of the one frame loop. Backends hook into the loop
// (physics after each fixed_update pass, rendering after the sequence pass); the game never sees
// this header.
#include "platform/coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace unveil {

/// One slot of the frame for hooks from several owners (a backend, a scripted player, a test).
/// Hooks run in the order they were added; `add` returns the id that `remove` takes. A hook added
/// or removed while the slot runs takes effect from its next run.
template <class... Args>
class HookSlot {
 public:
  using Id = uint64_t;
  Id add(std::function<void(Args...)> fn) {
    hooks_.push_back({++last_id_, std::move(fn)});
    return last_id_;
  }
  void remove(Id id) { std::erase_if(hooks_, [id](const Entry& e) { return e.id == id; }); }
  void clear() { hooks_.clear(); }
  bool empty() const { return hooks_.empty(); }
  size_t size() const { return hooks_.size(); }
  void operator()(Args... args) const {
    if (hooks_.empty()) return;
    if (hooks_.size() == 1) {
      Entry only = hooks_.front();  // a copy: the hook may remove itself
      only.fn(args...);
      return;
    }
    const std::vector<Entry> now = hooks_;
    for (const Entry& e : now) e.fn(args...);
  }

 private:
  struct Entry {
    Id id;
    std::function<void(Args...)> fn;
  };
  std::vector<Entry> hooks_;
  Id last_id_ = 0;
};

/// Hooks installed into the frame, each slot run in the order its hooks were added.
struct FrameHooks {
  /// One physics step of `seconds`, its trigger contacts dispatched before it returns.
  HookSlot<float> physics_step;
  /// Draws the frame (after the sequences and tweens, before end-of-frame waits).
  HookSlot<> render;
  /// Runs after input is applied and before the first fixed step (e.g. a scripted player).
  HookSlot<> before_frame;
};

class World {
 public:
  static World& get();

  /// One frame of `real_seconds` of real time (capped at time::kMaxFrameDelta).
  void frame(float real_seconds);
  /// Destroys every object (survivors too), template and pending work, and resets the clock.
  void reset();
  FrameHooks& hooks() { return hooks_; }
  /// Tells every active component that the application was paused or resumed.
  void application_pause(bool paused);

  /// Fixed steps the loop runs this frame; exposed for tests of the accumulator.
  int last_fixed_steps() const { return last_fixed_steps_; }
  size_t live_component_count() const { return components_.size() - free_components_; }
  size_t running_sequence_count() const;

  // The scene (platform/scene.h delegates here).
  Object* create(std::string_view name, Object* parent, bool as_template);
  Object* instantiate(const Object& original, Object* parent);
  void destroy_later(Object* obj);
  Object* find(std::string_view name) const;
  std::vector<Object*> roots() const;
  /// The roots of every template (objects made as templates, never active in the scene).
  std::vector<Object*> template_roots() const;
  /// Counts the changes of the shape of the tree under `root` (a scene root): objects made, moved
  /// in or out, switched on or off, destroyed; components added or switched. Caches of one tree
  /// (the UI's layout) compare it, so a change elsewhere in the scene leaves them standing.
  static uint64_t shape_version(const Object& root) { return root.shape_version_; }
  /// Called before and after every such change, with the object it changes.
  static void shape_changed(Object& o) {
    Object* r = &o;
    while (r->parent_) r = r->parent_;
    ++r->shape_version_;
  }
  void begin_build() { ++suspend_; }
  void end_build();
  bool building() const { return suspend_ > 0; }

  // Called by Object and Component.
  void attach(Object& obj, std::unique_ptr<Component> c);
  void sync_tree(Object& obj);
  void sync(Component& c);
  void reparent(Object& obj, Object* new_parent);
  void forget(Component& c);
  void make_survivor(Object& obj);
  /// Room for a copy's components and children, so copying a template allocates once per list.
  void reserve(Object& obj, size_t components, size_t children);

  // Sequences, delayed calls, tweens.
  SequenceId start_sequence(Component& owner, Sequence seq);
  void stop_sequence(SequenceId id);
  void stop_sequences_of(const Component& owner);
  void invoke(Component& owner, std::string_view method, float seconds);
  void cancel_invoke(const Component& owner, std::string_view method);
  bool is_invoking(const Component& owner, std::string_view method) const;
  TweenId add_tween(Object& obj, int kind, int axis, vec3 target, float seconds, Ease curve, Space space,
                    std::function<void()> on_complete);
  void cancel_tween(TweenId id);
  void cancel_tweens_of(const Object& obj);
  bool tween_running(TweenId id) const;

  // Clock.
  float delta_time() const { return in_fixed_ ? time::kFixedStep : delta_; }
  float unscaled_delta_time() const { return unscaled_delta_; }
  float time_scale() const { return time_scale_; }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  double now() const { return now_; }
  double level_time() const { return now_ - level_loaded_at_; }
  uint64_t frame_count() const { return frame_count_; }

  // Scenes.
  void request_load(std::string name) { pending_load_ = std::move(name); }
  void load_now(const std::string& name, const std::function<void()>& build);
  const std::string& active_scene() const { return active_scene_; }

 private:
  struct Running {
    Ref<Component> owner;
    Sequence::handle_type handle;
    SequenceId id;
    bool dead = false;
    bool running = false;
  };
  struct Delayed {
    Ref<Component> owner;
    std::string method;
    double due;
  };
  struct Tween {
    TweenId id;
    Ref<Object> target;
    int kind;  // 0 move, 1 rotate
    int axis;  // 0..2, or 3 for the whole vector
    Space space;
    vec3 from, to;
    float seconds, elapsed = 0;
    Ease curve;
    std::function<void()> on_complete;
    bool dead = false;
  };

  void run_starts();
  void run_fixed_step();
  void run_updates();
  void resume_sequences(bool end_of_frame_pass);
  void run_invokes();
  void run_tweens();
  void sweep();
  void destroy_now(Object& obj);
  void notify_destroy(Object& obj);
  void resume(Running& r);
  void cleanup_sequences();
  void do_pending_load();

  std::vector<std::unique_ptr<Object>> roots_;
  std::vector<std::unique_ptr<Object>> templates_;
  std::vector<Component*> components_;
  size_t free_components_ = 0;
  // The components with update / fixed_update work, in attach order (null: forgotten).
  std::vector<Component*> updates_, fixed_updates_;
  std::vector<Ref<Component>> pending_start_;
  std::vector<Ref<Object>> destroy_queue_;
  std::vector<Running> sequences_;
  uint32_t next_sequence_ = 1;
  std::vector<Delayed> delayed_;
  std::vector<Tween> tweens_;
  uint32_t next_tween_ = 1;
  int suspend_ = 0;
  FrameHooks hooks_;

  float delta_ = 0, unscaled_delta_ = 0, time_scale_ = 1;
  double now_ = 0, level_loaded_at_ = 0, accumulator_ = 0;
  bool in_fixed_ = false;
  int last_fixed_steps_ = 0;
  uint64_t frame_count_ = 0;
  std::string active_scene_;
  std::string pending_load_;
};

}  // namespace unveil
