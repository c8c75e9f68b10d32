#include "content/stage_layout.h"

#include <cmath>

#include "platform/render.h"
#include "platform/scene.h"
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
  cam->field_of_view(46.0f);
  cam->near_z = 0.3f;
  cam->far_z = 60.0f;
  cam->background_top = color::hex(0x8ec9ee);
  cam->background_bottom = color::hex(0xfde6cf);

  Object* sun_obj = create_object("sun");
  sun_obj->set_euler_angles(look_along({-0.4f, -1.0f, 0.55f}));
  auto* sun = sun_obj->add_component<light>();
  sun->settings.shadow_center = {0.0f, -1.0f, 0.0f};
  sun->settings.shadow_radius = 4.0f;

  Object* rm_obj = create_object("resolution_manager");
  auto* rm = rm_obj->add_component<resolution_manager>();
  rm->cam_fov = {Ref<camera>(cam)};
  rm->cam_fov_ratio = {1.0f};
  return cam_obj;
}

}  // namespace unveil
