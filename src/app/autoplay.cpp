#include "app/autoplay.h"

#include "engine/core/input_state.h"
#include "engine/sdk/sdk_ui.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/report.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "game/game.h"
#include "game/map.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "player/lastBlocks.h"
#include "player/pointer.h"
#include "hud/tx_per.h"
#include "ui/ui_manager.h"

namespace unveil {
namespace {
// Where the finger grips and how far it may wander, as shares of the screen (origin bottom-left).
constexpr vec2 kGrip{0.5f, 0.5f};
constexpr float kMinX = 0.11f, kMaxX = 0.89f, kMinY = 0.19f, kMaxY = 0.81f;
// A hand moves smoothly: at most this far per frame, in reference pixels (the blade ignores larger
// vertical jumps).
constexpr float kMaxStepY = 90;
static_assert(kMaxStepY < pointer::kJumpPixels);
constexpr float kMaxStepX = 45;
constexpr float kCloseShare = 0.5f;
// Held sideways position: the tower turns at 90 degrees per second times this. It is a share of
// the ring's radius, so that narrow rows still pass under the blade.
constexpr float kHoldX = 0.85f;
constexpr float kMinHoldX = 0.3f;
constexpr float kHoldShare = 0.6f;
// A side is changed only when the other one reaches a block this much sooner (degrees of turn).
constexpr float kSwitchMargin = 40;
// Reaction times in frames: before pressing on the main screen, before leaving a screen.
constexpr int kMainDelay = 20;
constexpr int kRetryPress = 15;
constexpr int kOverDelay = 60;
constexpr int kClearDelay = 90;
constexpr int kTapPause = 30;

float wrap360(float d) {
  d = std::fmod(d, 360.0f);
  return d < 0 ? d + 360.0f : d;
}
float azimuth(vec3 p) { return std::atan2(p.x, p.z) * kRad2Deg; }

vec2 screen_size() {
  return {static_cast<float>(device().screen_width()), static_cast<float>(device().screen_height())};
}
vec2 on_screen(vec2 share) { return {share.x * screen_size().x, share.y * screen_size().y}; }

// The centre of the volume the blade touches on a block: its collision part's box.
vec3 block_centre(const Object& root) {
  for (size_t i = 0; i < root.child_count(); ++i) {
    Object* c = root.child(i);
    if (!c->compare_tag("box") && !c->compare_tag("trap")) continue;
    auto* bc = c->get_component<BoxCollider>();
    return c->local_to_world().transform_point(bc ? bc->center : vec3{});
  }
  return root.position();
}

// A control of an open screen, found by name anywhere under the screen: the thing a player taps.
Object* find_named(Object* o, std::string_view name) {
  if (!o || !o->active_in_hierarchy()) return nullptr;
  if (o->name() == name) return o;
  for (size_t i = 0; i < o->child_count(); ++i)
    if (Object* f = find_named(o->child(i), name)) return f;
  return nullptr;
}

// Where a tap lands on a shown control; false while it has no place on the screen.
bool control_centre(std::string_view screen, std::string_view name, vec2& at) {
  if (!ui_manager::instance || !ui_manager::isOpen(screen)) return false;
  Object* o = find_named(ui_manager::getGbj(screen), name);
  if (!o || !o->get_component<button>()) return false;
  auto* rt = o->get_component<rect_transform>();
  if (!rt) return false;
  Rect r = rt->screen_rect();
  if (r.w <= 0 || r.h <= 0) return false;
  at = r.center();
  return true;
}

// A place to grip the play area: the middle of the screen, or the first of a few spots near it
// with no control under it.
vec2 free_grip() {
  const vec2 spots[] = {kGrip, {0.5f, 0.4f}, {0.5f, 0.6f}, {0.3f, 0.5f}, {0.7f, 0.5f}};
  for (vec2 s : spots)
    if (!ui::raycast(on_screen(s))) return on_screen(s);
  return on_screen(kGrip);
}

Autoplayer* g_player = nullptr;

/// The first shown object named `name` under `o`, depth first.
}  // namespace

void Autoplayer::send(Send what, vec2 at) const {
  // Finger 1 is the id the SDL source gives a screen's first touch.
  const int finger = input_ == AutoplayInput::touch ? 1 : 0;
  switch (what) {
    case Send::down: input::queue_pointer_down(finger, at); break;
    case Send::move: input::queue_pointer_move(finger, at); break;
    case Send::up: input::queue_pointer_up(finger, at); break;
  }
}

void Autoplayer::press(vec2 at) {
  finger_ = at;
  send(Send::down, at);
  finger_down_ = true;
  held_frames_ = 0;
  ++stats_.presses;
}

void Autoplayer::release() {
  send(Send::up, finger_);
  finger_down_ = false;
  held_frames_ = 0;
}

void Autoplayer::move(vec2 to) {
  finger_ = to;
  send(Send::move, to);
}

bool Autoplayer::tap(std::string_view screen, std::string_view name) {
  vec2 at;
  if (!control_centre(screen, name, at)) return false;
  // One tap, then a pause to see what it did: a second tap would land on whatever opens next.
  if (stats_.frames < next_tap_) return true;
  next_tap_ = stats_.frames + kTapPause;
  press(at);
  tapping_ = true;
  ++stats_.taps;
  return true;
}

void Autoplayer::step() {
  ++stats_.frames;
  if (finger_down_) ++held_frames_;
  if (tapping_) {
    // A tap is a press and, one frame later, a release on the same spot.
    if (finger_down_) release();
    tapping_ = false;
    return;
  }
  // A service kit's full-screen content (an advertisement, an offer, a sign-in) comes first: the
  // player closes it once its close control shows.
  if (Object* kit = sdk_ui::top_overlay()) {
    if (finger_down_) release();
    Object* close = sdk_ui::close_control(kit);
    if (close && stats_.frames >= next_tap_) {
      next_tap_ = stats_.frames + kTapPause;
      press(close->get_component<rect_transform>()->screen_rect().center());
      tapping_ = true;
      ++stats_.taps;
    }
    return;
  }
  game* g = game::instance;
  if (!g || !map::instance || !pointer::instance) {
    if (finger_down_) release();
    return;
  }

  Phase now = Phase::idle;
  switch (g->st_game()) {
    case game::en_game::main: now = Phase::main; break;
    case game::en_game::game: now = g->st_play() == game::en_play::over ? Phase::over : Phase::playing; break;
    case game::en_game::clear: now = Phase::cleared; break;
    default: break;
  }
  if (now != phase_) {
    if (now == Phase::cleared) {
      ++stats_.stages_cleared;
      stats_.cleared.emplace_back(g->playStage, game::maxStageSub);
    }
    if (now == Phase::over) {
      ++stats_.game_overs;
      const map& m = *map::instance;
      stats_.over_percent.push_back(m.totalObjNum > 0 ? 100 - (100 * m.leftObjNum + m.totalObjNum / 2) / m.totalObjNum : 0);
    }
    if (now == Phase::playing && phase_ == Phase::main) ++stats_.runs;
    phase_ = now;
    phase_frames_ = 0;
    target_row_ = -1;
  } else {
    ++phase_frames_;
  }

  switch (phase_) {
    case Phase::idle: break;
    case Phase::main:
      // Press outside every control; a press that did not start the run is let go and tried again.
      // The rating prompt, when it shows, is answered first.
      if (finger_down_) {
        if (held_frames_ >= kRetryPress) release();
      } else if (phase_frames_ >= kMainDelay) {
        if (ui_manager::instance && ui_manager::isOpen("pop_rate")) {
          if (!tap("pop_rate", "bt_later")) g->setWasRate();
        } else {
          press(free_grip());
        }
      }
      break;
    case Phase::playing: play(); break;
    case Phase::over:
      // The home control of the game-over screen, once it shows; without that screen, what it does.
      if (finger_down_) release();
      else if (phase_frames_ >= kOverDelay && !tap("game/over", "bt_home") && !has_screens()) g->giveUp();
      break;
    case Phase::cleared:
      // The cleared screen's control that goes on to the next stage.
      if (finger_down_) release();
      else if (phase_frames_ >= kClearDelay && !tap("clear", "bt_next") && !has_screens()) g->setToMain();
      break;
  }
}

bool Autoplayer::choose_target(float& target_y, float& target_x) {
  map* m = map::instance;
  pointer* p = pointer::instance;
  const int rows = map::row, cols = map::column;
  if (static_cast<int>(m->ar_objExist.size()) < rows * cols) return false;

  auto left_in = [&](int r) {
    int n = 0;
    for (int c = 0; c < cols; ++c) n += m->ar_objExist[r * cols + c] && sees(r * cols + c) ? 1 : 0;
    return n;
  };
  if (target_row_ < 0 || target_row_ >= rows || left_in(target_row_) == 0) {
    // The row with blocks nearest to the one the marker shows; the fuller one on a tie.
    int best = -1, best_d = 0, best_n = 0;
    for (int r = 0; r < rows; ++r) {
      int n = left_in(r);
      if (n == 0) continue;
      int d = std::abs(r - p->ty_int());
      if (best < 0 || d < best_d || (d == best_d && n > best_n)) best = r, best_d = d, best_n = n;
    }
    if (best < 0) return false;
    target_row_ = best;
  }

  // Which way to turn: the side whose turn brings a remaining block of the row to the blade sooner.
  // Where the row's blocks stand: their azimuths and the ring's radius.
  float phis[64];
  int count = 0;
  float radius = 0;
  for (int c = 0; c < cols && count < 64; ++c) {
    int i = target_row_ * cols + c;
    if (!m->ar_objExist[i]) continue;
    Object* o = m->ar_obj[i].get();
    if (!o) continue;
    const vec3 centre = block_centre(*o);
    if (count == 0) target_y = centre.y;
    radius = std::max(radius, std::sqrt(centre.x * centre.x + centre.z * centre.z));
    phis[count++] = azimuth(centre);
  }
  if (count == 0) return false;

  // Hold the blade well inside the ring's silhouette, so the blocks pass through it.
  hold_x_ = std::clamp(kHoldShare * radius, kMinHoldX, kHoldX);
  const vec3 blade = p->object()->position();
  const float phi_plus = azimuth({hold_x_, 0, blade.z});
  const float phi_minus = azimuth({-hold_x_, 0, blade.z});
  float d_plus = 1e9f, d_minus = 1e9f;
  for (int k = 0; k < count; ++k) {
    d_plus = std::min(d_plus, wrap360(phi_plus - phis[k]));    // x > 0 turns blocks towards larger azimuth
    d_minus = std::min(d_minus, wrap360(phis[k] - phi_minus));  // x < 0 the other way
  }
  float mine = turn_ > 0 ? d_plus : d_minus;
  float other = turn_ > 0 ? d_minus : d_plus;
  if (other + kSwitchMargin < mine) turn_ = -turn_;
  target_x = turn_ * hold_x_;
  return true;
}

int Autoplayer::slip(int lo, int hi) { return slips_.range(lo, std::max(lo, hi) + 1); }

bool Autoplayer::sees(int i) const {
  if (!hand_) return true;
  map* m = map::instance;
  if (hand_->reads_hints && m->leftObjNum <= lastBlocks::kShowAt) return true;  // the rings show the rows
  Object* o = m->ar_obj[static_cast<size_t>(i)].get();
  return o && block_centre(*o).z < 0.2f;  // the near side; the statue hides the far one
}

bool Autoplayer::human_turn(float& target_y, float& target_x) {
  if (target_row_ != seen_row_) {
    // A new row to work on: the eye finds it, the hand follows late and roughly.
    seen_row_ = target_row_;
    react_at_ = stats_.frames + slip(hand_->react_min, hand_->react_max);
    aim_dy_ = slips_.range(-1.0f, 1.0f) * hand_->aim_y * map::gapY;
    aim_dx_ = slips_.range(-1.0f, 1.0f) * hand_->aim_x;
  }
  if (stats_.frames < react_at_) return false;
  target_y += aim_dy_;
  target_x += aim_dx_;
  return true;
}

void Autoplayer::play() {
  pointer* p = pointer::instance;
  if (hand_) {
    // A sub-stage done: the finger comes up, and goes down again a moment later.
    game* g = game::instance;
    if (g->stageSub != last_sub_) {
      last_sub_ = g->stageSub;
      if (g->stageSub > 1) {
        if (finger_down_) release();
        rest_until_ = stats_.frames + slip(hand_->lift_min, hand_->lift_max);
      }
    }
    if (stats_.frames < rest_until_) return;
  }
  if (!finger_down_) {
    press(free_grip());
    return;
  }
  // A press the blade did not take (it began on a control, or while paused): let go, grip again.
  if (held_frames_ >= 2 && !p->isDown) {
    release();
    return;
  }
  if (held_frames_ < 1) return;  // the first frame of a drag only sets the reference

  float target_y = 0, target_x = 0;
  if (!choose_target(target_y, target_x)) return;
  if (hand_ && !human_turn(target_y, target_x)) return;
  // The blade travels between the sub-stage's top and bottom rows; while the tower is still
  // rising to them there is no point chasing the blocks further.
  target_y = std::clamp(target_y, map::endY(), 0.0f);
  const vec3 blade = p->object()->position();
  // The blade shows a move one frame after the finger makes it, so the finger closes half the gap
  // each frame (a whole one would overshoot by the lag, and swing). The blade measures the drag
  // in reference pixels; the finger moves in the screen's.
  const float k = pointer::reference_pixels();
  float dy = kCloseShare * (target_y - blade.y) / (pointer::kReferenceFrame * pointer::kHeightPerPixel);
  if (std::fabs(target_y - blade.y) < 0.01f) dy = 0;
  dy = std::clamp(dy, -kMaxStepY, kMaxStepY) / k;
  float dx = std::clamp(kCloseShare * (target_x - blade.x) / pointer::kSidewaysPerPixel, -kMaxStepX, kMaxStepX) / k;
  if (std::fabs(target_x - blade.x) < 0.01f) dx = 0;

  vec2 to{finger_.x + dx, finger_.y + dy};
  const vec2 lo = on_screen({kMinX, kMinY}), hi = on_screen({kMaxX, kMaxY});
  if (to.x < lo.x || to.x > hi.x || to.y < lo.y || to.y > hi.y) {
    // Near the edge of the screen: lift the finger and grip again in the middle.
    ++stats_.regrips;
    release();
    return;
  }
  if (dx != 0 || dy != 0) move(to);
}

bool Autoplayer::has_screens() { return ui_manager::instance != nullptr; }

void Autoplayer::add_to_report(Report& r) const {
  r.add("autoplay_input", std::string_view(input_ == AutoplayInput::touch ? "touch" : "mouse"));
  r.add("autoplay_frames", static_cast<long long>(stats_.frames));
  r.add("autoplay_runs", stats_.runs);
  r.add("autoplay_presses", stats_.presses);
  r.add("autoplay_regrips", stats_.regrips);
  r.add("autoplay_taps", stats_.taps);
  r.add("autoplay_game_overs", stats_.game_overs);
  r.add("autoplay_stages_cleared", stats_.stages_cleared);
  r.add("autoplay_human", hand_.has_value());
  std::string overs = "[";
  for (size_t i = 0; i < stats_.over_percent.size(); ++i) overs += (i ? "," : "") + std::to_string(stats_.over_percent[i]);
  r.add_raw("autoplay_over_percent", overs + "]");
  std::string list = "[";
  for (size_t i = 0; i < stats_.cleared.size(); ++i) {
    if (i) list += ",";
    list += "{\"stage\":" + std::to_string(stats_.cleared[i].first) +
            ",\"sub_stages\":" + std::to_string(stats_.cleared[i].second) + "}";
  }
  r.add_raw("autoplay_cleared", list + "]");
}

void install_autoplay(const Options& options) {
  if (!options.autoplay) return;
  static std::unique_ptr<Autoplayer> player;
  if (options.autoplay_style == Options::AutoplayStyle::script) {
    player = std::make_unique<Autoplayer>();
  } else {
    Autoplayer::HumanHand hand;
    hand.reads_hints = options.autoplay_style == Options::AutoplayStyle::human;
    player = std::make_unique<Autoplayer>(hand, options.seed.value_or(1));
  }
  player->set_input(options.autoplay_input);
  g_player = player.get();
  World::get().hooks().before_frame.add([] { g_player->step(); });
  add_report_contributor([](Report& r) { g_player->add_to_report(r); });
}

}  // namespace unveil
