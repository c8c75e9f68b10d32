// Every screen, dialog and kit overlay, in each of the 13 languages, measured from the real layout
// as the painter sets it (no picture needed): no text box over another element or an icon, text
// clear of its box's edges, no line starting where its script forbids, no lone character on a CJK
// text's last line, the buttons of one dialog at one text size, no text under its minimum size.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/ui_build.h"
#include "engine/ui/label_fit.h"
#include "engine/ui/line_breaks.h"
#include "game/game.h"
#include "hud/hint_sideways.h"
#include "localisation/localStr.h"
#include "services/rewardIsReadyChecker.h"
#include "services/kits_fixture.h"
#include "ui/pop_message.h"
#include "support/utf8.h"

namespace unveil::testing {
namespace {

using ui_detail::Node;
using ui_detail::TextLayout;

std::string utf8(const std::vector<char32_t>& cps) {
  std::string s;
  for (char32_t c : cps) {
    if (c < 0x80) s += static_cast<char>(c);
    else if (c < 0x800) s += {static_cast<char>(0xc0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3f))};
    else if (c < 0x10000)
      s += {static_cast<char>(0xe0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3f)), static_cast<char>(0x80 | (c & 0x3f))};
    else
      s += {static_cast<char>(0xf0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3f)),
            static_cast<char>(0x80 | ((c >> 6) & 0x3f)), static_cast<char>(0x80 | (c & 0x3f))};
  }
  return s;
}

bool is_space_or_punct(char32_t c) {
  return c == ' ' || c == 0xa0 || c == 0x3000 || c == 0xff1f || c == 0xff01 || c == 0x3002 || c == 0x3001 ||
         c == 0xff0c || c == '?' || c == '!' || c == '.' || c == ',' || c == 0x2026;
}

/// The kind of a character for the words a line must not split: Hangul, katakana, hiragana.
int word_kind(char32_t c, std::string_view lang) {
  if (lang == "ko" && c >= 0xac00 && c <= 0xd7a3) return 1;
  if (lang == "ja" && ((c >= 0x30a1 && c <= 0x30fa) || c == 0x30fc)) return 2;
  if (lang == "ja" && c >= 0x3041 && c <= 0x3096) return 3;
  return 0;
}

Rect overlap(const Rect& a, const Rect& b) { return ui_detail::intersect(a, b); }
bool overlaps(const Rect& a, const Rect& b) {
  Rect r = overlap(a, b);
  return r.w > 1 && r.h > 1;
}
std::string rect_text(const Rect& r) {
  char b[96];
  std::snprintf(b, sizeof b, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.w, r.h);
  return b;
}

bool is_ancestor(const Object* a, const Object* o) {
  for (; o; o = o->parent())
    if (o == a) return true;
  return false;
}

/// What the looks at the screens found wrong, one line a fault (each fault once, named by the
/// first look that saw it).
class LayoutCheck {
 public:
  std::vector<std::string> faults;

  void look(const std::string& where) {
    struct Shown {
      const Object* object;
      Rect box;
      int layer;
      std::string what;
    };
    struct Label {
      const text* t;
      Node n;
      TextLayout l;
      Rect block, ink, box;
      bool shaped;
      int layer;
      std::string what;
    };
    std::vector<Shown> shown;
    std::vector<Label> labels;
    int layer = 0;
    const vec2 screen = ui_detail::screen_size();
    const auto caps = ui_detail::size_group_caps([](const text& t, const Node& n) {
      return ui_detail::fit_label(t, n).px;
    });
    std::map<const Object*, Rect> shapes;  // objects painted with a visible shape
    std::map<const Object*, Rect> safe;    // safe areas
    ui_detail::walk_all([&](const Node& n) {
      if (n.clip.w <= 0 || n.clip.h <= 0) return false;
      const Object* o = n.object;
      if (o->get_component<safe_area>()) safe[o] = n.screen;
      if (auto* img = o->get_component<image>(); img && img->enabled()) {
        const bool full = n.screen.w >= screen.x * 0.98f && n.screen.h >= screen.y * 0.98f;
        if (full && img->raycast_target && img->color.a > 0.3f) ++layer;  // a dim: what lies below is covered
        else if (img->sprite.kind == Sprite::Kind::icon && img->color.a > 0.05f)
          shown.push_back({o, n.screen, layer, "icon " + o->name()});
        else if (!full && img->color.a > 0.05f && img->sprite.kind != Sprite::Kind::soft &&
                 img->sprite.kind != Sprite::Kind::texture)
          shapes[o] = n.screen;
      }
      if (o->get_component<button>()) shown.push_back({o, n.screen, layer, "button " + o->name()});
      auto* t = o->get_component<text>();
      if (!t || !t->enabled() || t->get_text().empty() || t->color.a < 0.05f) return true;
      int cap = 0;
      if (t->size_group)
        if (auto it = caps.find({ui_detail::canvas_root_of(n), t->size_group}); it != caps.end()) cap = it->second;
      Label lb{t, n, ui_detail::fit_label(*t, n, cap), {}, {}, {0, 0, screen.x, screen.y}, false, layer,
               o->name() + " \"" + t->get_text() + "\""};
      if (!lb.l.ok) return true;
      lb.block = ui_detail::block_rect(*t, n, lb.l);
      const float ky = std::fabs(n.xform.scale.y) / n.units_to_px;
      lb.ink = {lb.block.x, lb.block.y_max() - lb.l.ink_bottom * ky, lb.block.w,
                (lb.l.ink_bottom - lb.l.ink_top) * ky};
      // Its box: the nearest painted shape it stands on, else the safe area (the screen).
      for (const Object* a = o; a; a = a->parent()) {
        if (auto it = shapes.find(a); it != shapes.end() && it->second.contains(n.screen.center())) {
          lb.box = it->second;
          lb.shaped = true;
          break;
        }
        if (auto it = safe.find(a); it != safe.end()) {
          lb.box = it->second;
          break;
        }
      }
      shown.push_back({o, n.screen, layer, "text " + lb.what});
      labels.push_back(std::move(lb));
      return true;
    });

    // A dialog's actions: the captions of its two or three buttons (a longer column of choices
    // is a list, whose names need not match).
    std::map<const Object*, std::vector<const Label*>> partners;
    for (const Label& lb : labels) {
      const Object* o = lb.n.object;
      check_text(where, lb.what, *lb.t, lb.n, lb.l, lb.block, lb.ink);
      const Rect& box = lb.box;
      const float mx = box.w * 0.04f;
      if (lb.block.x < box.x + mx - 0.5f || lb.block.x_max() > box.x_max() - mx + 0.5f || lb.ink.y < box.y - 0.5f ||
          lb.ink.y_max() > box.y_max() + 0.5f)
        add(where, lb.what, "text " + rect_text(lb.block) + " within 4 % of its box's edge " + rect_text(box));
      for (const Shown& s : shown) {
        if (s.layer != lb.layer || s.object == o || is_ancestor(s.object, o) || is_ancestor(o, s.object)) continue;
        if (overlaps(lb.n.screen, s.box))
          add(where, lb.what, "its box " + rect_text(lb.n.screen) + " overlaps " + s.what + " " + rect_text(s.box));
      }
      if (o->name() != "label" && o->name() != "normal") continue;
      for (const Object* a = o->parent(); a; a = a->parent()) {
        if (!a->get_component<button>()) continue;
        const Object* scope = a->parent();
        while (scope && scope->parent() && scope->name() != "panel") scope = scope->parent();
        partners[scope].push_back(&lb);
        break;
      }
    }
    for (const auto& [scope, group] : partners) {
      if (group.size() < 2 || group.size() > 3) continue;
      for (const Label* lb : group)
        if (lb->l.px != group.front()->l.px)
          add(where, lb->what, "set at " + std::to_string(lb->l.px) + " px beside its partner " + group.front()->what +
                                   " at " + std::to_string(group.front()->l.px));
    }
  }

 private:
  void add(const std::string& where, const std::string& what, const std::string& fault) {
    if (seen_.insert(what + ": " + fault).second) faults.push_back(where + " / " + what + ": " + fault);
  }

  void check_text(const std::string& where, const std::string& what, const text& t, const Node& n, const TextLayout& l,
                  const Rect& block, const Rect& ink) {
    if (l.px < ui_detail::label_min_px(t, n))
      add(where, what, "drawn at " + std::to_string(l.px) + " px, under its minimum " +
                           std::to_string(ui_detail::label_min_px(t, n)));
    if (block.w > n.screen.w + 1 || ink.y < n.screen.y - 1 || ink.y_max() > n.screen.y_max() + 1)
      add(where, what, rect_text(block) + " runs out of its box " + rect_text(n.screen));
    const std::string lang = t.font.language.substr(0, 2);
    const bool cjk = lang == "ja" || lang == "zh" || lang == "ko";
    // Where each line ends in the text, to tell a break at a space from one inside a word.
    std::vector<bool> at_space(l.lines.size(), false);
    for (size_t i = 0, from = 0; i < l.lines.size(); ++i) {
      const size_t at = t.get_text().find(l.lines[i], from);
      if (at == std::string::npos) break;
      from = at + l.lines[i].size();
      at_space[i] = from < t.get_text().size() && (t.get_text()[from] == ' ' || t.get_text()[from] == '\n');
    }
    for (size_t i = 0; i < l.lines.size(); ++i) {
      const std::vector<char32_t> cps = code_points(l.lines[i]);
      if (cps.empty()) continue;
      if (i > 0 && ui_detail::forbidden_line_start(cps.front()))
        add(where, what, "line " + std::to_string(i + 1) + " starts with a character its script forbids there: \"" +
                             l.lines[i] + "\"");
      if (i == 0) continue;
      // A word split where it would fit a line of its own.
      const std::vector<char32_t> prev = code_points(l.lines[i - 1]);
      const int kind = word_kind(cps.front(), lang);
      if (!kind || prev.empty() || at_space[i - 1] || word_kind(prev.back(), lang) != kind) continue;
      std::vector<char32_t> word;
      for (size_t k = prev.size(); k > 0 && word_kind(prev[k - 1], lang) == kind; --k) word.insert(word.begin(), prev[k - 1]);
      for (char32_t c : cps) {
        if (word_kind(c, lang) != kind) break;
        word.push_back(c);
      }
      ui_detail::TextStyle st = ui_detail::label_style(t, n);
      st.px = l.px;
      st.wrap_px = 0;
      int w = 0, h = 0;
      ui_detail::measure_text(st, utf8(word), w, h);
      if (w <= ui_detail::label_style(t, n).wrap_px)
        add(where, what, "\"" + utf8(word) + "\" broken between lines " + std::to_string(i) + " and " +
                             std::to_string(i + 1) + " though it fits one");
    }
    if (cjk && l.lines.size() >= 2) {
      int letters = 0;
      for (char32_t c : code_points(l.lines.back())) letters += !is_space_or_punct(c);
      if (letters <= 1) add(where, what, "a lone character on the last line \"" + l.lines.back() + "\"");
    }
  }

  std::set<std::string> seen_;
};

class LayoutCheckTest : public KitsTest {
 protected:
  /// Looks once the dialogs' arrival (a scale from under 1 with an overshoot) has settled.
  void look(const std::string& where) {
    run_seconds(0.5f);
    check.look(where);
  }
  void open_only(std::string_view path, const std::string& where) {
    ui_manager::open(path);
    look(where);
    ui_manager::close(path);
  }

  /// Every screen and dialog of the game in the current language.
  void visit_game_screens(const std::string& lang) {
    look(lang + " main");
    open_only("lang", lang + " language choice");
    open_only("quit", lang + " quit dialog");
    open_only("pop_rate", lang + " rating prompt");
    pop_message::open(localStr::getStr("error_network"));
    look(lang + " message");
    pop_message::close();
    pop_message::open(localStr::getStr("already_running"), localStr::getStr("ok"), localStr::getStr("home"));
    look(lang + " message with two buttons");
    pop_message::close();
    ui_manager::open("collection");
    run_frames(3);
    look(lang + " collection");
    back();
    run_frames(2);

    tap_at(open_field());  // a run starts: the HUD and the first-run guide
    run_frames(3);
    ASSERT_EQ(g().st_game(), game::en_game::game) << lang;
    Object* hud = ui_manager::getGbj("game");
    Object* card = find_in(hud, "guide_card");
    for (const char* code : {"guide_drag", "guide_traps"}) {
      card->set_active(true);
      card->find_child("tx")->get_component<text>()->set_text(localStr::getStr(code));
      look(lang + " first-run guide " + code);
    }
    card->set_active(false);
    Object* lift = find_in(hud, "hint_lift");
    lift->set_active(true);
    look(lang + " lift hint");
    lift->set_active(false);
    if (Object* sideways = find_in(hud, "hint_sideways")) {
      auto* shown_by = sideways->parent()->get_component<hint_sideways>();
      if (shown_by) shown_by->set_enabled(false);  // shown by hand, whatever the finger does
      sideways->set_active(true);
      look(lang + " sideways hint");
      sideways->set_active(false);
      if (shown_by) shown_by->set_enabled(true);
    }
    open_only("game/pause", lang + " pause");
    Object* over = ui_manager::getGbj("game/over");
    over->set_active(true);
    Object* revive = find_in(over, "bt_revive");
    Object* face = revive->find_child("face");
    revive->get_component<rewardIsReadyChecker>()->set_enabled(false);  // each face in turn, by hand
    for (const char* shown : {"normal", "loading", "wifi"}) {
      for (const char* f : {"normal", "loading", "wifi"}) face->find_child(f)->set_active(std::string(f) == shown);
      look(lang + " game over, revive " + shown);
    }
    over->set_active(false);
    ui_manager::close("game");
    open_only("clear", lang + " cleared");
    look_at_turn_note(lang);
  }

  /// The browser page's own note for a phone on its side (tools/web/page/index.html), which the
  /// page draws with the table's "turn_upright": its text at one size (1 em) in a column 22 em
  /// wide, in at most three lines, as the page sets it; a stand-in over the screens here.
  void look_at_turn_note(const std::string& lang) {
    using namespace ui_build;
    const float em = ui_style::kBody;
    Object* note = dim(ui_manager::box_ui.get(), "turn_note");
    text* t = label(note, "turn", at({0.5f, 0.5f}, {0, 0}, {22 * em, 3 * 1.35f * em}), Code{"turn_upright"},
                    ui_style::Type::heading, ui_style::kWhite);
    t->font_size = t->min_font_size = em;  // the page's text does not shrink
    look(lang + " the page's sideways note");
    destroy(note);
    run_frames(1);
  }

  LayoutCheck check;
};

TEST_F(LayoutCheckTest, EveryScreenDialogAndKitOverlayIsSetCleanlyInEveryLanguage) {
  for (int n = 0; n < localStr::kLanguageCount; ++n) {
    store.set_int("lang", n);
    store.set_string("statue2", "3,3,5");  // two won statues, so the collection shows its cards
    store.set_string("statue5", "1,1");
    kits.reset();
    World::get().reset();
    make_kits(plain_network());
    load(5);
    ASSERT_EQ(localStr::languageNum, n);
    const std::string lang(localStr::language_code(n));
    visit_game_screens(lang);
    visit_kit_screens(lang, [&](Object*, const std::string& where) { check.look(where); });
  }
  std::string all;
  for (const std::string& f : check.faults) all += "\n  " + f;
  EXPECT_TRUE(check.faults.empty()) << check.faults.size() << " faults:" << all;
}

}  // namespace
}  // namespace unveil::testing
