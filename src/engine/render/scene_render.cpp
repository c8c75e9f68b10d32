// The render components' behaviour and the walk that turns the active scene into a RenderList.
#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/render.h"
#include "platform/video.h"
#include "engine/video/video_player.h"

namespace unveil {

// Idle motion as a function of time alone. Sway repeats every period, turn takes two periods and
// the lift peaks twice in one. A quarter of the way through a period, sway is at its full angle,
// turn is about 0.35 of that and lift equals `bob`.
mat4 animator::pose() const {
  const float p = period > 0.01f ? period : 0.01f;
  const float phase = 2 * kPi * time / p;
  float sway = std::sin(phase) * sway_degrees;
  float turn = std::sin(phase * 0.5f) * sway_degrees * 0.5f;
  float lift = (0.5f - 0.5f * std::cos(phase * 2)) * bob;
  return mat4::trs({0, lift, 0}, quat::euler({0, turn, sway}), vec3::one());
}

void animator::update() { time += time::delta_time() * _speed; }

// Adds up to `count` particles around the object, stopping early at max_particles. They live in
// world space: the origin is read once here, so moving the object later doesn't drag them along.
void particle_system::emit(int count) {
  Object* o = object();
  if (!o || count <= 0) return;
  const vec3 origin = o->position();
  std::uniform_real_distribution<float> u(-1.0f, 1.0f), l(0.7f, 1.0f);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < max_particles; ++i) {
    vec3 d;
    // Draws from the cube until the point falls inside the unit ball, which favours no direction.
    // Points almost at the centre are refused too, since they have no usable direction to
    // normalise below.
    do d = {u(rng_), u(rng_), u(rng_)};
    while (d.sqr_length() > 1.0f || d.sqr_length() < 1e-4f);
    Particle p;
    p.position = origin + d * spread;
    p.velocity = d.normalized() * (start_speed * l(rng_));
    // The floor keeps `life` above zero, because append_sprites() divides by it.
    p.life = std::max(0.01f, lifetime * l(rng_));
    particles_.push_back(p);
  }
}

void particle_system::update() {
  const float dt = time::delta_time();
  // With no time elapsed nothing moves, ages or expires.
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

void particle_system::append_sprites(std::vector<ParticleSprite>& out) const {
  for (const Particle& p : particles_) {
    // Runs from 1 at birth to 0 at death. Halfway through its life a particle has 0.7 of the start
    // size and half the start alpha.
    float k = 1.0f - std::clamp(p.age / p.life, 0.0f, 1.0f);
    ParticleSprite s;
    s.position = p.position;
    s.size = start_size * (0.4f + 0.6f * k);
    s.tint = {_start_color.r, _start_color.g, _start_color.b, _start_color.a * k};
    out.push_back(s);
  }
}

namespace {

/// The nearest animator on `o` or above it, or null.
const animator* animator_of(const Object* o) {
  // A disabled animator doesn't end the search; the next one further up can still apply.
  for (; o; o = o->parent())
    if (const animator* a = o->get_component<animator>(); a && a->is_active_and_enabled()) return a;
  return nullptr;
}

// Visits an object's components, then its children, parents first. An inactive object cuts off its
// whole subtree. `have_light` is shared by the entire walk, so the first enabled light met sets
// the list's light and fog and later ones are ignored.
void walk(const Object& o, RenderList& out, bool& have_light) {
  if (!o.active_in_hierarchy()) return;
  for (size_t i = 0; i < o.component_count(); ++i) {
    Component* c = o.component(i);
    if (!c->is_active_and_enabled()) continue;
    if (auto* mr = component_cast<mesh_renderer>(c)) {
      if (!mr->mesh) continue;
      mat4 world = o.local_to_world();
      // The pose multiplies on the right, so it bends the mesh in its own space before the
      // object's transform places it.
      if (component_cast<skinned_mesh_renderer>(c))
        if (const animator* a = animator_of(&o)) world = world * a->pose();
      out.add(mr->mesh, out.material(mr->material()), world, o.layer());
    } else if (auto* ps = component_cast<particle_system>(c)) {
      if (ps->particle_count() == 0) continue;
      // Systems that look alike share one batch, so they cost one draw call together.
      ParticleBatch* into = nullptr;
      // Blend, texture and layer form the batch key, and a new batch is added only if none
      // matches, so at most one can match. `into` must not be kept beyond this component: a later
      // emplace_back() may move the batches.
      for (ParticleBatch& b : out.particles)
        if (b.blend == ps->blend && b.texture == ps->texture && b.layer == o.layer()) into = &b;
      if (!into) {
        out.particles.emplace_back();
        into = &out.particles.back();
        into->blend = ps->blend;
        into->texture = ps->texture;
        into->layer = o.layer();
      }
      ps->append_sprites(into->sprites);
    } else if (auto* cam = component_cast<camera>(c)) {
      Camera v;
      v.position = o.position();
      v.rotation = o.rotation();
      v.fov_y = cam->field_of_view();
      v.viewport = cam->rect();
      v.culling_mask = cam->culling_mask;
      v.order = cam->depth;
      v.over_ui = cam->over_ui;
      v.ui_order = cam->ui_order;
      v.shadows = cam->shadows;
      v.clear = cam->clear;
      v.background_top = cam->background_top;
      v.background_bottom = cam->background_bottom;
      v.near_z = cam->near_z;
      v.far_z = cam->far_z;
      v.orthographic = cam->orthographic;
      v.ortho_half_height = cam->ortho_half_height;
      out.cameras.push_back(v);
    } else if (auto* vp = component_cast<TheoraVideoPlayer>(c)) {
      VideoQuad q;
      q.luma = vp->luma();
      q.chroma_blue = vp->chroma_blue();
      q.chroma_red = vp->chroma_red();
      // Until the player reports a height the aspect is 1, which avoids a division by zero.
      q.aspect = vp->height() > 0 ? static_cast<float>(vp->width()) / static_cast<float>(vp->height()) : 1.0f;
      q.background = vp->background;
      out.video_quads.push_back(q);
    } else if (auto* l = component_cast<light>(c); l && !have_light) {
      out.light = l->settings;
      // Must follow the copy of the settings, which would otherwise overwrite the direction taken
      // from the object.
      out.light.direction = o.forward();
      out.fog = l->fog;
      have_light = true;
    }
  }
  for (size_t i = 0; i < o.child_count(); ++i) walk(*o.child(i), out, have_light);
}

}  // namespace

// Rebuilds the list from nothing on each call, so what was in `out` before is lost.
void fill_render_list(RenderList& out) {
  out.clear();
  bool have_light = false;
  for (Object* root : scene_roots()) walk(*root, out, have_light);
}

}  // namespace unveil
