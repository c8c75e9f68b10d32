#include "content/stage_layout.h"

#include <cmath>

#include "content/stage_mood.h"
#include "content/tower_meshes.h"
#include "content/tower_variants.h"
#include "game/statue_frame.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "player/cam_shake.h"
#include "startup/resolution_manager.h"

namespace unveil {
namespace {
/// Euler angles (degrees) that turn +z onto `dir`.
vec3 look_along(vec3 dir) {
  dir = dir.normalized();
  return {std::asin(-dir.y) * kRad2Deg, std::atan2(dir.x, dir.z) * kRad2Deg, 0.0f};
}
}  // namespace

Object* build_stage_layout() {
  // The camera stands in front of the tower, a little above the blade's rows, looking down at the
  // rows the blade travels (world heights 0 to about -1) with the statue rising behind them.
  Object* cam_obj = create_object("Main Camera");
  cam_obj->set_position({0.0f, 2.6f, -9.8f});
  cam_obj->set_euler_angles(look_along(vec3{0.0f, -1.1f, 0.0f} - vec3{0.0f, 2.6f, -9.8f}));
  auto* cam = cam_obj->add_component<camera>();
  cam_obj->add_component<cam_shake>();
  cam_obj->add_component<statue_frame>()->cam = Ref<camera>(cam);
  cam->field_of_view(46.0f);
  cam->near_z = 0.3f;
  cam->far_z = 160.0f;  // the sea of clouds reaches the horizon
  TowerVariants variants = tower_variants();
  cam->background_top = variants.backdrop[0].sky_top;
  cam->background_bottom = variants.backdrop[0].sky_bottom;

  Object* sun_obj = create_object("sun");
  sun_obj->set_euler_angles(look_along({-0.4f, -1.0f, 0.55f}));
  auto* sun = sun_obj->add_component<light>();
  sun->settings.shadow_center = {0.0f, -1.0f, 0.0f};
  sun->settings.shadow_radius = 4.0f;
  // Haze beyond the tower: the far clouds fade into it, the tower (about 10 away) keeps its colours.
  sun->fog.enabled = true;
  sun->fog.start = 14.0f;
  sun->fog.end = 90.0f;
  sun->fog.fog_color = variants.backdrop[0].haze;

  // The sea of clouds far below; the tower's blocks fall towards it.
  Object* clouds = create_object("clouds");
  clouds->set_position({0.0f, -16.0f, 0.0f});
  auto* cr = clouds->add_component<mesh_renderer>();
  cr->mesh = cloud_sea_mesh();
  Material cloud;
  cloud.base_color = variants.backdrop[0].cloud;
  cloud.rim = 0.35f;
  cloud.gloss = 0.0f;
  cloud.cast_shadow = false;
  cloud.receive_shadow = false;
  cr->material(cloud);

  auto* mood = cam_obj->add_component<stage_mood>();
  mood->cam = Ref<camera>(cam);
  mood->sun = Ref<light>(sun);
  mood->clouds = Ref<mesh_renderer>(cr);
  mood->moods = std::move(variants.backdrop);

  Object* rm_obj = create_object("resolution_manager");
  auto* rm = rm_obj->add_component<resolution_manager>();
  rm->cam_fov = {Ref<camera>(cam)};
  rm->cam_fov_ratio = {1.0f};
  return cam_obj;
}

}  // namespace unveil
