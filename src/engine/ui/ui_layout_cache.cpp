// The laid-out UI tree kept from one use to the next: the hit tests (several a frame), the painter
// and the label fitting read one layout, worked out again only when something it came from has
// changed. Every use checks, in this order: the scene's shape (World::tree_version: objects made,
// moved, switched on or off, destroyed; components added, switched or gone), the screen's size,
// each canvas's settings, and each node's own inputs (its rect_transform's fields, its scale, its
// button's state and feedback). So a control moved, grown or shown earlier in the same frame is hit
// where it stands now, exactly as a fresh layout would place it.
#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/ui_tree.h"

namespace unveil::ui_detail {
namespace {

/// A node and what child_node laid it out from.
struct Entry {
  Node node;
  uint32_t end = 0;  ///< one past the last entry of this node's subtree
  const rect_transform* rt = nullptr;
  vec2 anchor_min, anchor_max, pivot, anchored_position, size_delta;
  vec2 scale;
  const button* b = nullptr;
  bool b_enabled = false, b_interactable = false;
  float b_scale = 1, b_tint = 1, b_alpha = 1;

  void take_inputs() {
    const Object& o = *node.object;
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
  uint32_t first = 0, end = 0;
  int sort_order = 0;
  vec2 reference_resolution;
  canvas::screen_match match_mode{};
  float match_width_or_height = 0;

  bool same_settings() const {
    return c->sort_order == sort_order && c->reference_resolution == reference_resolution &&
           c->match_mode == match_mode && c->match_width_or_height == match_width_or_height;
  }
};

struct Layout {
  bool built = false;
  uint64_t tree_version = 0;
  vec2 screen;
  std::vector<Root> roots;
  std::vector<Entry> entries;
  int walking = 0;  ///< walks in progress, during which the lists must not change

  bool fresh() const {
    if (!built || tree_version != World::get().tree_version() || !(screen == screen_size())) return false;
    for (const Root& r : roots)
      if (!r.same_settings()) return false;
    for (const Entry& e : entries)
      if (!e.same_inputs()) return false;
    return true;
  }

  void add(const Node& n) {
    const size_t at = entries.size();
    entries.emplace_back();
    entries[at].node = n;
    entries[at].take_inputs();
    Object* o = n.object;
    for (size_t i = 0; i < o->child_count(); ++i) {
      Object* ch = o->child(i);
      if (!ch || !ch->active_self() || ch->pending_destroy()) continue;
      add(child_node(n, *ch));
    }
    entries[at].end = static_cast<uint32_t>(entries.size());
  }

  void build() {
    roots.clear();
    entries.clear();
    for (canvas* c : active_canvases_now()) {
      Root r;
      r.c = c;
      r.first = static_cast<uint32_t>(entries.size());
      r.sort_order = c->sort_order;
      r.reference_resolution = c->reference_resolution;
      r.match_mode = c->match_mode;
      r.match_width_or_height = c->match_width_or_height;
      add(root_node(*c));
      r.end = static_cast<uint32_t>(entries.size());
      roots.push_back(r);
    }
    built = true;
    tree_version = World::get().tree_version();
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
  if (l.fresh()) return &l;
  if (l.walking) return nullptr;
  l.build();
  return &l;
}

struct Walking {
  explicit Walking(const Layout& l) : l_(const_cast<Layout&>(l)) { ++l_.walking; }
  ~Walking() { --l_.walking; }
  Walking(const Walking&) = delete;
  Walking& operator=(const Walking&) = delete;
  Layout& l_;
};

bool blocks_raycasts(const Object& o) {
  for (size_t i = 0; i < o.component_count(); ++i)
    if (auto* g = component_cast<graphic>(o.component(i)); g && g->enabled() && g->raycast_target) return true;
  return false;
}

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
      if (n.screen.contains(p) && blocks_raycasts(*n.object)) best = n.object;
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
      if (e.node.screen.contains(p) && blocks_raycasts(*e.node.object)) best = e.node.object;
      ++i;
    }
  return best;
}

}  // namespace unveil::ui_detail
