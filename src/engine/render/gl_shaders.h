#pragma once
// The renderer's GLSL ES 3.00 programs and their uniform locations.
#include <string>

#include "engine/render/gl.h"

namespace unveil::render_detail {

/// Vertex attribute slots shared by every program and VAO.
enum Attr : GLuint {
  kAttrPosition = 0,
  kAttrNormal = 1,
  kAttrUv = 2,
  kAttrColor = 3,
  kAttrModel0 = 4,  // 4..7: the instance's world matrix columns
  kAttrTint = 8,
  // Particles reuse the instance slots.
  kAttrSpritePosSize = 4,
  kAttrSpriteColor = 5,
  kAttrSpriteRotation = 6,
};

/// Lit and unlit surfaces (one program; shading is a uniform).
struct SurfaceProgram {
  GLuint id = 0;
  GLint view_proj, light_view_proj, camera_pos;
  GLint base, emissive, rim, gloss, lit, has_texture, texture;
  GLint pattern, pattern_tint, pattern_params;
  GLint light_dir, light_color, sky, ground;
  GLint shadow_map, shadow_strength, shadow_on, shadow_texel;
  GLint fog_color, fog_range;
};

struct ShadowProgram {
  GLuint id = 0;
  GLint light_view_proj;
};

struct BackgroundProgram {
  GLuint id = 0;
  GLint top, bottom;
};

struct ParticleProgram {
  GLuint id = 0;
  GLint view_proj, cam_right, cam_up, has_texture, texture, fog_color, fog_range, camera_pos;
};

struct ScreenProgram {
  GLuint id = 0;
  GLint screen_size, has_texture, texture;
};

struct Programs {
  SurfaceProgram surface;
  ShadowProgram shadow;
  BackgroundProgram background;
  ParticleProgram particle;
  ScreenProgram screen;
};

/// Compiles and links every program; false with the compiler's log in `error`.
bool build_programs(Programs& out, std::string* error);
void destroy_programs(Programs& p);
/// Compiles and links one program from its two sources; 0 with the log in `error`.
GLuint link_program(const char* vs, const char* fs, const char* name, std::string* error);

}  // namespace unveil::render_detail
