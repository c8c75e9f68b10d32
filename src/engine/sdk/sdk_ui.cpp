/*
 * Builds the kits' overlays, labels and buttons from the UI toolkit and gives the kits a tick each
 * frame. Tickers sit in a list outside the scene that the host object walks, so they outlive a
 * destroyed host but run again only once ensure_host() has made another. The text lookup and the
 * label and back-key hooks are shared by the whole process and take effect from the moment they
 * are set. Object names matter: overlays are found again by the "sdk_" prefix and close controls
 * by their button names.
 */
#include "engine/sdk/sdk_ui.h"

#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/clock.h"

namespace unveil::sdk_ui {
namespace {

struct Ticker {
  int token;
  std::function<void(float)> fn;
};
std::vector<Ticker>& tickers() {
  static std::vector<Ticker> t;
  return t;
}
int g_next_token = 1;
std::function<std::string(std::string_view)> g_texts;
std::function<void(Object*, std::function<void()>)> g_back_hook;
std::function<void(text*)> g_label_hook;

/// The kits' clock: runs every frame, paused game or not.
class sdk_host : public Behaviour<sdk_host> {
 public:
  static inline sdk_host* current = nullptr;
  void awake() override { current = this; }
  void on_destroy() override {
    // A host destroyed after its successor woke must not clear the successor's pointer.
    if (current == this) current = nullptr;
  }
  void update() override {
    const float dt = time::unscaled_delta_time();
    auto copy = tickers();  // a ticker may add or remove tickers
    for (auto& t : copy)
      if (t.fn) t.fn(dt);
  }
};

}  // namespace

Object* overlay(std::string_view name, int sort_order, color backdrop) {
  Object* root = create_object(name);
  root->dont_destroy_on_load();
  root->add_component<rect_transform>()->stretch();
  auto* cv = root->add_component<canvas>();
  cv->match_mode = canvas::screen_match::expand;
  cv->sort_order = sort_order;
  Object* back = node(root, "backdrop", fill());
  paint(back, backdrop, {}, true);
  return root;
}

text* label(Object* parent, std::string_view name, const Place& p, std::string_view s, float size, color c, bool bold,
            text::align a) {
  Object* o = node(parent, name, p);
  auto* tx = o->add_component<text>();
  tx->font = bold ? fonts::sans_bold() : fonts::sans();
  tx->font_size = size;
  tx->color = c;
  tx->alignment = a;
  tx->shrink_to_fit = true;
  tx->set_text(s);
  // Called last, so the hook can replace the font and the settings made above.
  if (g_label_hook) g_label_hook(tx);
  return tx;
}

button* push_button(Object* parent, std::string_view name, const Place& p, std::string_view caption, color face,
                    color ink, std::function<void()> on_click, const char* glyph) {
  Object* o = node(parent, name, p);
  // Half the height gives fully round ends: a height of 100 gives a radius of 50 and a label inset
  // of 40 at each side. A height of 0 or less is taken as 80.
  const float r = (p.size.y > 0 ? p.size.y : 80) * 0.5f;
  paint(o, face, Sprite::rounded_rect(r), true);
  auto* b = o->add_component<button>();
  if (on_click) b->on_click.add(std::move(on_click));
  if (glyph && caption.empty()) {
    Object* ic = node(o, "icon", fill(p.size.y * 0.28f));
    paint(ic, ink, Sprite::icon_glyph(glyph));
  } else {
    // Clear of the rounded ends; the captions of one overlay share one size.
    auto* tx = label(o, "label", fill(), caption, 30, ink, true);
    auto* rt = tx->object()->get_component<rect_transform>();
    rt->set_offset_min({r * 0.8f, 8});
    rt->set_offset_max({-r * 0.8f, -8});
    tx->wrap = false;
    tx->size_group = 1;
  }
  return b;
}

void set_texts(std::function<std::string(std::string_view)> lookup) { g_texts = std::move(lookup); }

void set_label_hook(std::function<void(text*)> hook) { g_label_hook = std::move(hook); }

std::string tr(std::string_view code) { return g_texts ? g_texts(code) : std::string(code); }

std::string tr(std::string_view code, long long n) {
  std::string s = tr(code);
  // Replaces the first "{n}" only; a text without one is returned unchanged.
  if (auto at = s.find("{n}"); at != std::string::npos) s.replace(at, 3, std::to_string(n));
  return s;
}

void on_back(Object* root, std::function<void()> action) {
  if (g_back_hook && root) g_back_hook(root, std::move(action));
}

void set_back_hook(std::function<void(Object*, std::function<void()>)> hook) { g_back_hook = std::move(hook); }

Object* top_overlay() {
  Object* best = nullptr;
  int order = 0;
  for (Object* r : scene_roots()) {
    // rfind from position 0 can match only at the start, so this is a prefix test. The "sdk_host"
    // object passes it too, but has no canvas and is skipped below.
    if (r->name().rfind("sdk_", 0) != 0 || !r->active_in_hierarchy()) continue;
    auto* cv = r->get_component<canvas>();
    // On equal orders the later root wins: 800, 900, 900 picks the third. The !best test lets an
    // overlay with a negative order be found.
    if (cv && (!best || cv->sort_order >= order)) {
      best = r;
      order = cv->sort_order;
    }
  }
  return best;
}

int add_ticker(std::function<void(float)> fn) {
  tickers().push_back({g_next_token, std::move(fn)});
  ensure_host();
  return g_next_token++;
}

void remove_ticker(int token) {
  std::erase_if(tickers(), [token](const Ticker& t) { return t.token == token; });
}

void ensure_host() {
  if (sdk_host::current) return;
  Object* o = create_object("sdk_host");
  o->dont_destroy_on_load();
  o->add_component<sdk_host>();
}

void GameHold::hold(bool on) {
  // A repeated hold(true) must not save again, or the saved scale would be the 0 set by the first.
  // Calls are not counted: one hold(false) releases the game.
  if (on == held_) return;
  held_ = on;
  if (on) {
    time_scale_ = time::time_scale();
    audio_paused_ = audio().paused();
    time::set_time_scale(0);
    audio().set_paused(true);
  } else {
    time::set_time_scale(time_scale_);
    audio().set_paused(audio_paused_);
  }
}

namespace {
Object* shown_named(Object* o, std::string_view name) {
  for (size_t i = 0; i < o->child_count(); ++i) {
    Object* c = o->child(i);
    // Skips the whole branch under a hidden object; otherwise the search goes depth first and the
    // first match wins.
    if (!c->active_in_hierarchy()) continue;
    if (c->name() == name) return c;
    if (Object* d = shown_named(c, name)) return d;
  }
  return nullptr;
}
}  // namespace

Object* close_control(Object* overlay) {
  if (!overlay) return nullptr;
  Object* close = shown_named(overlay, "bt_close");
  return close ? close : shown_named(overlay, "bt_cancel");
}

}  // namespace unveil::sdk_ui
