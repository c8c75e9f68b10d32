// The laid-out UI tree kept from one use to the next: the hit tests (several a frame), the painter
// and the label fitting read one layout, worked out again only when something it came from has
// changed. Every use checks: the canvases switched on and off, the shape of each canvas's tree
// (World::shape_version of its scene root: objects made, moved, switched on or off, destroyed;
// components added or switched), the screen's size, each canvas's settings, and each node's own
// inputs (its rect_transform's fields, its scale, its button's state and feedback). So a control
// moved, grown or shown earlier in the same frame is hit where it stands now, exactly as a fresh
// layout would place it.
#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui_tree.h"

namespace unveil::ui_detail {
namespace {

/// A node and what child_node laid it out from.
struct Entry {
  Node node;
  uint32_t parent = 0;  ///< index of the parent's entry (a root's own)
  uint32_t end = 0;     ///< one past the last entry of this node's subtree
  const rect_transform* rt = nullptr;
  vec2 anchor_min, anchor_max, pivot, anchored_position, size_delta;
  vec2 scale;
  const button* b = nullptr;
  bool b_enabled = false, b_interactable = false;
  float b_scale = 1, b_tint = 1, b_alpha = 1;
  const graphic* g = nullptr;  ///< the object's graphic, when it has exactly one
  bool graphics = false;       ///< it has one or more

  /// Whether a raycast stops here (the graphics' switches are read as they are now).
  bool blocks_raycasts() const {
    if (!graphics) return false;
    if (g) return g->enabled() && g->raycast_target;
    const Object& o = *node.object;
    for (size_t i = 0; i < o.component_count(); ++i)
      if (auto* h = component_cast<graphic>(o.component(i)); h && h->enabled() && h->raycast_target) return true;
    return false;
  }

  void take_inputs() {
    const Object& o = *node.object;
    int count = 0;
    for (size_t i = 0; i < o.component_count(); ++i)
      if (auto* h = component_cast<graphic>(o.component(i))) {
        g = h;
        ++count;
      }
    graphics = count > 0;
    if (count > 1) g = nullptr;
    const vec3 s = o.local_scale();
    scale = {s.x, s.y};
    if ((rt = o.get_component<rect_transform>())) {
      anchor_min = rt->anchor_min;
      anchor_max = rt->anchor_max;
      pivot = rt->pivot;
      anchored_position = rt->anchored_position;
      size_delta = rt->size_delta;
    }
    if ((b = o.get_component<button>())) {
      b_enabled = b->enabled();
      b_interactable = b->interactable;
      b_scale = b->feedback_scale();
      b_tint = b->feedback_tint();
      b_alpha = b->disabled_alpha;
    }
  }
  bool same_inputs() const {
    const vec3 s = node.object->local_scale();
    if (s.x != scale.x || s.y != scale.y) return false;
    if (rt && !(rt->anchor_min == anchor_min && rt->anchor_max == anchor_max && rt->pivot == pivot &&
                rt->anchored_position == anchored_position && rt->size_delta == size_delta))
      return false;
    return !b || (b->enabled() == b_enabled && b->interactable == b_interactable &&
                  b->feedback_scale() == b_scale && b->feedback_tint() == b_tint && b->disabled_alpha == b_alpha);
  }
};

struct Root {
  canvas* c = nullptr;
  Ref<Object> scene_root;  ///< the root of the canvas's tree
  uint64_t shape = 0;      ///< its shape version when laid out
  uint32_t first = 0, end = 0;
  int sort_order = 0;
  vec2 reference_resolution;
  canvas::screen_match match_mode{};
  float match_width_or_height = 0;

  void take_settings() {
    sort_order = c->sort_order;
    reference_resolution = c->reference_resolution;
    match_mode = c->match_mode;
    match_width_or_height = c->match_width_or_height;
  }
  bool same_settings() const {
    return c->sort_order == sort_order && c->reference_resolution == reference_resolution &&
           c->match_mode == match_mode && c->match_width_or_height == match_width_or_height;
  }
};

struct Layout {
  bool built = false;
  uint64_t canvases = 0;
  vec2 screen;
  std::vector<Root> roots;
  std::vector<Entry> entries;
  int walking = 0;  ///< walks in progress, during which the lists must not change

  std::vector<uint8_t> moved;  // scratch for refresh: the entries laid out again

  bool same_shapes() const {
    if (!built || canvases != canvas_list_version()) return false;
    for (const Root& r : roots) {
      const Object* top = r.scene_root.get();
      if (!top || World::shape_version(*top) != r.shape) return false;
    }
    return true;
  }
  /// Nothing to lay out again.
  bool unchanged() const {
    if (!same_shapes() || !(screen == screen_size())) return false;
    for (const Root& r : roots)
      if (!r.same_settings()) return false;
    for (const Entry& e : entries)
      if (!e.same_inputs()) return false;
    return true;
  }

  /// Brings the nodes up to date when the trees kept their shape: each node whose inputs changed
  /// is laid out again, with everything under it. False when a tree changed shape (or a canvas
  /// came or went): then only a new build will do.
  bool refresh() {
    if (!same_shapes()) return false;
    const bool new_screen = !(screen == screen_size());
    screen = screen_size();
    moved.assign(entries.size(), 0);
    for (Root& r : roots) {
      if (new_screen || !r.same_settings()) {
        r.take_settings();
        entries[r.first].node = root_node(*r.c);
        moved[r.first] = 1;
      }
      // The canvas's own node is the screen's: its fields are kept only to compare.
      if (!entries[r.first].same_inputs()) entries[r.first].take_inputs();
      for (uint32_t i = r.first + 1; i < r.end; ++i) {
        Entry& e = entries[i];
        if (!moved[e.parent] && e.same_inputs()) continue;
        e.node = child_node(entries[e.parent].node, *e.node.object);
        e.take_inputs();
        moved[i] = 1;
      }
    }
    return true;
  }

  void add(const Node& n, uint32_t parent) {
    const auto at = static_cast<uint32_t>(entries.size());
    entries.emplace_back();
    entries[at].node = n;
    entries[at].parent = parent;
    entries[at].take_inputs();
    Object* o = n.object;
    for (size_t i = 0; i < o->child_count(); ++i) {
      Object* ch = o->child(i);
      if (!ch || !ch->active_self() || ch->pending_destroy()) continue;
      add(child_node(n, *ch), at);
    }
    entries[at].end = static_cast<uint32_t>(entries.size());
  }

  void build() {
    roots.clear();
    entries.clear();
    for (canvas* c : active_canvases_now()) {
      Root r;
      r.c = c;
      Object* top = c->object();
      while (top->parent()) top = top->parent();
      r.scene_root = Ref<Object>(top);
      r.shape = World::shape_version(*top);
      r.first = static_cast<uint32_t>(entries.size());
      r.take_settings();
      add(root_node(*c), r.first);
      r.end = static_cast<uint32_t>(entries.size());
      roots.push_back(r);
    }
    built = true;
    canvases = canvas_list_version();
    screen = screen_size();
  }

  /// Pre-order from `first`; a false from `visit` skips the node's subtree.
  void visit_range(uint32_t first, uint32_t end, const std::function<bool(const Node&)>& visit) const {
    for (uint32_t i = first; i < end;) i = visit(entries[i].node) ? i + 1 : entries[i].end;
  }
};

Layout& cached() {
  static Layout l;
  return l;
}

/// The layout as it stands now; null when it changed under a walk in progress (a visitor broke
/// the contract), and the caller then works it out afresh.
const Layout* current() {
  Layout& l = cached();
  if (l.walking) {
    // Asked again during a walk (the painter's label fitting): the lists must stay as they are,
    // so a layout that changed under the walk (against walk's contract) is worked out afresh.
    return l.unchanged() ? &l : nullptr;
  }
  if (!l.refresh()) l.build();
  return &l;
}

struct Walking {
  explicit Walking(const Layout& l) : l_(const_cast<Layout&>(l)) { ++l_.walking; }
  ~Walking() { --l_.walking; }
  Walking(const Walking&) = delete;
  Walking& operator=(const Walking&) = delete;
  Layout& l_;
};

}  // namespace

std::vector<canvas*> active_canvases() {
  const Layout* l = current();
  if (!l) return active_canvases_now();
  std::vector<canvas*> out;
  out.reserve(l->roots.size());
  for (const Root& r : l->roots) out.push_back(r.c);
  return out;
}

void walk(canvas& root, const std::function<bool(const Node&)>& visit) {
  if (const Layout* l = current()) {
    for (const Root& r : l->roots)
      if (r.c == &root) {
        Walking w(*l);
        l->visit_range(r.first, r.end, visit);
        return;
      }
  }
  walk_now(root, visit);  // a canvas drawn inside another, or a walk that changed the tree
}

void walk_all(const std::function<bool(const Node&)>& visit) {
  const Layout* l = current();
  if (!l) {
    for (canvas* c : active_canvases_now()) walk_now(*c, visit);
    return;
  }
  Walking w(*l);
  for (const Root& r : l->roots) l->visit_range(r.first, r.end, visit);
}

Object* hit_at(vec2 p) {
  Object* best = nullptr;
  const Layout* l = current();
  if (!l) {
    walk_all([&](const Node& n) {
      if (!n.clip.contains(p)) return false;  // clips only shrink: nothing below can be hit either
      if (!n.screen.contains(p)) return true;
      Object* o = n.object;
      for (size_t i = 0; i < o->component_count(); ++i)
        if (auto* g = component_cast<graphic>(o->component(i)); g && g->enabled() && g->raycast_target) {
          best = o;
          break;
        }
      return true;
    });
    return best;
  }
  for (const Root& r : l->roots)
    for (uint32_t i = r.first; i < r.end;) {
      const Entry& e = l->entries[i];
      if (!e.node.clip.contains(p)) {
        i = e.end;
        continue;
      }
      if (e.node.screen.contains(p) && e.blocks_raycasts()) best = e.node.object;
      ++i;
    }
  return best;
}

}  // namespace unveil::ui_detail
