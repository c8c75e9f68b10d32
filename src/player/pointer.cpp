#include "player/pointer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "collection/util.h"
#include "game/game.h"
#include "game/map.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "player/cam_shake.h"
#include "sound/sound_manager.h"
#include "ui/ui_game.h"
#include "ui/ui_pointerState.h"
#include "platform/new_game.h"

namespace unveil {
namespace {
constexpr float kBoostDrainPerSecond = 20;
constexpr float kTrapBoost = 5;
constexpr float kSkinSpinDegrees = 30;    // per physics step while boosted
constexpr float kTrapKick = 0.35f;        // camera shake strengths (0..1)
constexpr float kBoostKick = 0.8f;

void play_sound(std::string_view name) {
  if (sound_manager* s = sound_manager::ar_instance[0].get()) s->playOneShot(name);
}

// Width factor of the aimed row of the current sub-stage; 1 (logged once) if the tower has none.
float aimed_width(int ty) {
  map* m = map::instance;
  game* g = game::instance;
  if (!m || !g) return 1;
  size_t i = static_cast<size_t>(ty + map::row * (g->stageSub - 1));
  if (ty < 0 || i >= m->ar_width.size()) {
    log_warning_once("pointer: the tower has no width for the aimed row; using 1");
    return 1;
  }
  return m->ar_width[i];
}
}  // namespace

// ---- properties ---------------------------------------------------------------------------

void pointer::boost_cur(float v) {
  if (v >= boost_max) {
    v = boost_max;
    if (!_boost_on) boost_on(true);
  }
  if (v <= 0) {
    boost_on(false);
    v = 0;
  }
  _boost_cur = v;
}

void pointer::boost_on(bool v) {
  _boost_on = v;
  if (v) {
    play_sound("boost");
    cam_shake::kick(kBoostKick);
  }
  if (pointer* p = instance) {
    if (Object* o = p->ef_boost.get()) o->set_active(v);
    if (Object* o = p->ef_normal.get()) o->set_active(!v);
  }
}

void pointer::boost_decay_timer(float v) { _boost_decay_timer = std::clamp(v, 0.0f, boost_decay_time); }

void pointer::hp(float v) { _hp = std::clamp(v, 0.0f, 1.0f); }

float pointer::reference_pixels() {
  const int shorter = std::min(device().screen_width(), device().screen_height());
  return shorter > 0 ? kReferenceWidth / static_cast<float>(shorter) : 1.0f;
}

float pointer::xr() const { return object()->position().x; }

int pointer::row_at_height(float ty, float gapY) {
  float q = ty / -gapY;
  float r = std::round(q);  // halves away from zero
  if (std::fabs(q - std::trunc(q)) == 0.5f) r = 2.0f * std::round(q * 0.5f);
  return static_cast<int>(r);
}

// ---- operations ---------------------------------------------------------------------------

void pointer::reset() {
  object()->set_position({object()->position().x, 0, -2.1f});
  if (Object* s = skin.get()) s->set_active(true);
  vy = 0;
  boost_cur(0);
  boost_on(false);
  boost_decay_timer(0);
  jammed = false;
  isDown = false;
  _hasCut = false;
  hp(1);
}

void pointer::clear() {
  vy = 0;
  ty_int(0);
  isDown = false;
  if (Object* s = skin.get()) s->set_active(false);
}

void pointer::revive() {
  if (Object* s = skin.get()) s->set_active(true);
  boost_cur(0);
  boost_on(false);
  boost_decay_timer(0);
  jammed = false;
  hp(1);
  // The run resumes with the blade lifted: the finger that ended the run went up while the frame
  // step stood still (the run was over), so that release was never seen. It drains and cuts
  // again once a new press is seen.
  isDown = false;
  firstClick = true;
}

// ---- lifecycle ----------------------------------------------------------------------------

void pointer::awake() {
  instance = this;
  rigid = Ref<Rigidbody>(object()->get_component<Rigidbody>());
  if (Rigidbody* r = rigid.get()) r->set_max_angular_velocity(40);
  else log_warning("pointer: the blade object has no Rigidbody; it will not be jolted");
}

void pointer::on_destroy() {
  if (instance == this) instance = nullptr;
}

bool pointer::run_is_live() const {
  game* g = game::instance;
  return g && g->st_game() == game::en_game::game && g->st_play() != game::en_play::over;
}

void pointer::update() {
  if (!run_is_live()) return;
  if (ui_pointerState::isPointerOnUI()) return;
  if (ui_game::instance && ui_game::instance->isPause) return;

  // Positions in reference pixels, so the drag is measured alike on every screen.
  const float k = reference_pixels();
  vec2 p = input::mouse_position() * k;
  if (firstClick) {
    prev_mouseX = p.x;
    prev_mouseY = p.y;
  }
  const float r = prev_mouseX;

  // The jump bound grows with a long frame (up to four reference frames, 15 fps) so that a steady
  // drag at a low frame rate is not mistaken for a jump; the height per pixel is that of one
  // reference frame, so the travel depends on the finger's distance only.
  float dy = p.y - prev_mouseY;
  const float frames = std::clamp(time::delta_time() / kReferenceFrame, 1.0f, 4.0f);
  if (std::fabs(dy) > kJumpPixels * frames) dy = 0;
  vy += dy * kReferenceFrame * kHeightPerPixel;

  const float gap = map::gapY;
  const float endY = map::endY();
  if (vy > 1.5f * gap) vy = 1.5f * gap;
  else if (vy <= endY - 0.5f * gap) vy = endY - 0.5f * gap;

  float ty = vy > 0 ? 0 : (vy <= endY ? endY : vy);
  ty_int(row_at_height(ty, gap));

  prev_mouseX = p.x;
  prev_mouseY = p.y;

  if (input::get_mouse_button_down(0)) isDown = true;

  if (input::get_mouse_button_up(0)) {
    if (Rigidbody* b = rigid.get()) b->set_angular_velocity({0, 0, 0});
    isDown = false;
    firstClick = true;
  } else if (isDown && input::get_mouse_button(0)) {
    float x = std::clamp(object()->position().x + (p.x - r) * kSidewaysPerPixel, -1.0f, 1.0f);
    object()->set_position({x, vy, -2.0f * aimed_width(ty_int())});
    firstClick = false;
  } else {
    firstClick = true;
  }

  object()->set_local_scale(object()->position().x >= 0 ? vec3{1, 1, 1} : vec3{-1, 1, 1});
}

void pointer::fixed_update() {
  if (!run_is_live()) return;
  const float step = time::fixed_delta_time();
  jammed = false;

  if (boost_on()) boost_cur(boost_cur() - kBoostDrainPerSecond * step);
  else boost_decay_timer(boost_decay_timer() + step);

  if (boost_on()) {
    if (Object* s = skin.get()) {
      float spin = object()->position().x < 0 ? -kSkinSpinDegrees : kSkinSpinDegrees;
      s->set_euler_angles(s->euler_angles() + vec3{0, spin, 0});
    }
    object()->set_euler_angles({0, 0, 0});
  } else if (isDown && input::get_mouse_button(0)) {
    if (Object* s = skin.get()) s->set_euler_angles({0, 0, 0});
    if (Rigidbody* b = rigid.get()) b->set_angular_velocity(b->angular_velocity() * 0.02f);
    object()->set_euler_angles({0, 0, 0});
  }

  // The run ends when health runs out, and health runs out only while the player is playing and
  // not cutting: the drain waits for the run's first cut (a tap that starts the run is not play),
  // stops whenever the blade is not engaged (the finger lifted, the tower rising to a new
  // sub-stage, the held finger the advance let go of: a player who is not steering can do nothing
  // about it), and holds under the pause, the clear and the boost. At kHpDrainPerSecond a cutting
  // player never dies and a held, idle blade loses in about 10 s.
  if (drains()) {
    hp(hp() - kHpDrainPerSecond * step);
    if (hp() <= 0) game::instance->st_play(game::en_play::over);
  }
}

bool pointer::drains() const {
  if (!run_is_live() || !_hasCut || !isDown || boost_on()) return false;
  return !(ui_game::instance && ui_game::instance->isPause);
}

void pointer::on_trigger(Collider& c) {
  if (!run_is_live()) return;
  Object& other = *c.object();

  if (isDown || boost_on()) {
    bool cut = false;
    if (other.compare_tag("box")) {
      cut = true;
    } else if (other.compare_tag("trap")) {
      if (!boost_on()) {
        cam_shake::kick(kTrapKick);
        boost_cur(boost_cur() + kTrapBoost);
        boost_decay_timer(0);
      }
      cut = true;
    }
    if (cut) {
      _hasCut = true;
      hp(hp() < 0.7f ? 0.7f : hp() + 0.01f);
      for (size_t i = 0; i < pt_cut.size(); ++i) {
        particle_system* ps = pt_cut[i].get();
        if (!ps) continue;
        if (i < pt_emmitCount.size()) ps->emit(pt_emmitCount[i]);
        else log_warning_once("pointer: pt_emmitCount is shorter than pt_cut");
      }
      play_sound("0");
      send_message(other, "pop");
      if (map::instance) send_message(*map::instance->object(), "hit");
      util::Vib(HapticRole::medium_impact);
    }
  }

  if (!boost_on() && isDown) {
    if (Rigidbody* b = rigid.get()) {
      vec3 pos = object()->position();
      vec3 n = pos.normalized();
      b->add_torque({(pos.y - other.position().y) * 50, n.x * -150, 0}, ForceMode::force);
    }
  }
}

void pointer::remap_refs(const RefRemap& m) {
  m(skin);
  m(ef_normal);
  m(ef_boost);
  for (auto& p : pt_cut) m(p);
}

bool pointer::on_message(std::string_view name) {
  if (name == "reset") { reset(); return true; }
  if (name == "clear") { clear(); return true; }
  if (name == "revive") { revive(); return true; }
  if (name == "nextSub") { nextSub(); return true; }
  return false;
}

namespace {
[[maybe_unused]] const bool kNewGame = on_new_game([] { pointer::reset_statics(); });
}  // namespace

}  // namespace unveil
