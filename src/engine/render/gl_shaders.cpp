/*
 * Holds the GLSL sources for surfaces, shadows, the background, particles and screen quads, and
 * turns them into linked programs. build_programs sends each source pair through link, which calls
 * compile for both stages, and then looks up the uniform locations that drawing code sets. A
 * failure at any stage yields program name 0 and a log, after which build_programs deletes
 * whatever was already linked. The attribute locations written in the sources must agree with the
 * Attr slots in the header, since the two are matched only by number. The functions need a current
 * GL context.
 */
#include "engine/render/gl_shaders.h"

#include <vector>

namespace unveil::render_detail {

namespace {

// The instance matrix arrives as four column attributes. Dividing the normal by the squared column
// lengths is right only while the matrix has no shear. With a scale of 2 along x, s2.x is 4, so a
// normal x of 1 becomes 2 * 1/4 = 0.5, the inverse scale. The 1e-8 floor avoids a division by zero
// when an axis is scaled to nothing. v_normal is not unit length, so the fragment stage normalizes
// it.
const char* kSurfaceVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_m0;
layout(location = 5) in vec4 a_m1;
layout(location = 6) in vec4 a_m2;
layout(location = 7) in vec4 a_m3;
layout(location = 8) in vec4 a_tint;
uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadow;
void main() {
  mat4 model = mat4(a_m0, a_m1, a_m2, a_m3);
  vec4 world = model * vec4(a_pos, 1.0);
  // Inverse-transpose of a rotation-and-scale matrix without an inverse: divide by scale squared.
  mat3 m = mat3(model);
  vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  v_normal = m * (a_normal / max(s2, vec3(1e-8)));
  v_world = world.xyz;
  v_uv = a_uv;
  v_color = a_color * a_tint;
  v_shadow = u_light_view_proj * world;
  gl_Position = u_view_proj * world;
}
)";

// Fog is mixed in last, so it also hides emission. Diffuse light is half-Lambert squared: a
// surface edge-on to the light gets 0.5 * 0.5 = 0.25, one facing away 0. Shadow dims direct light
// to no less than 1 - u_shadow_strength of itself, but removes specular entirely. Points outside
// the shadow map count as lit, and the 0.0015 depth offset reduces self-shadowing. Back faces flip
// the normal. u_light_dir must have unit length. Stripes of frequency 10 and width 0.5 cover a uv
// sum of 0.33, since fract(3.3) = 0.3 lies below 0.5.
const char* kSurfaceFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadow;
uniform vec3 u_camera_pos;
uniform vec4 u_base;
uniform vec3 u_emissive;
uniform float u_rim;
uniform float u_gloss;
uniform int u_lit;
uniform int u_has_texture;
uniform sampler2D u_texture;
uniform int u_pattern;
uniform vec4 u_pattern_tint;
uniform vec2 u_pattern_params;
uniform vec3 u_light_dir;   // towards the light
uniform vec3 u_light_color; // times intensity
uniform vec3 u_sky;         // times ambient intensity
uniform vec3 u_ground;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_strength;
uniform int u_shadow_on;
uniform vec2 u_shadow_texel;
uniform vec4 u_fog_color;   // a = 1 when fog is on
uniform vec2 u_fog_range;
out vec4 o_color;

float band(float x, float w) {
  float t = fract(x);
  float aa = max(fwidth(x), 1e-4);
  return smoothstep(0.0, aa, t) - smoothstep(w, w + aa, t);
}

float pattern_mask(vec2 uv) {
  float f = u_pattern_params.x, w = u_pattern_params.y;
  if (u_pattern == 1) return band((uv.x + uv.y) * f, w);
  if (u_pattern == 2) {
    vec2 c = fract(uv * f) - 0.5;
    float r = length(c), aa = max(fwidth(r), 1e-4);
    return 1.0 - smoothstep(w * 0.5 - aa, w * 0.5 + aa, r);
  }
  if (u_pattern == 3) {
    vec2 c = floor(uv * f);
    return mod(c.x + c.y, 2.0);
  }
  if (u_pattern == 4) return band(uv.y * f, w);
  return 0.0;
}

float shadow_light() {
  if (u_shadow_on == 0) return 1.0;
  vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // 3x3 taps of the comparison sampler; each tap is itself a bilinear 2x2 compare.
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(u_shadow_map, vec3(p.xy + vec2(float(x), float(y)) * u_shadow_texel, p.z - 0.0015));
  return sum / 9.0;
}

void main() {
  vec4 albedo = u_base * v_color;
  if (u_has_texture != 0) albedo *= texture(u_texture, v_uv);
  if (u_pattern != 0) albedo.rgb = mix(albedo.rgb, u_pattern_tint.rgb, pattern_mask(v_uv) * u_pattern_tint.a);
  vec3 rgb = albedo.rgb;
  if (u_lit != 0) {
    vec3 n = normalize(v_normal) * (gl_FrontFacing ? 1.0 : -1.0);
    vec3 v = normalize(u_camera_pos - v_world);
    float ndl = dot(n, u_light_dir);
    float half_lambert = ndl * 0.5 + 0.5;
    float lit = shadow_light();
    float direct = half_lambert * half_lambert * mix(1.0 - u_shadow_strength, 1.0, lit);
    vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * u_rim;
    float specular = pow(max(dot(n, normalize(u_light_dir + v)), 0.0), 40.0) * u_gloss * lit * step(0.0, ndl);
    rgb = albedo.rgb * (ambient + u_light_color * direct) + u_light_color * specular + u_sky * rim;
  }
  rgb += u_emissive;
  if (u_fog_color.a > 0.0) {
    float d = length(u_camera_pos - v_world);
    rgb = mix(rgb, u_fog_color.rgb, smoothstep(u_fog_range.x, u_fog_range.y, d));
  }
  o_color = vec4(rgb, albedo.a);
}
)";

// Must place vertices as kSurfaceVs computes v_shadow, with the same light matrix and instance
// columns, or the stored depths would not line up with the lookups. It reads the same attribute
// slots, so surface vertex arrays can feed it unchanged.
const char* kShadowVs = R"(#version 300 es
layout(location = 0) in vec3 a_pos;
layout(location = 4) in vec4 a_m0;
layout(location = 5) in vec4 a_m1;
layout(location = 6) in vec4 a_m2;
layout(location = 7) in vec4 a_m3;
uniform mat4 u_light_view_proj;
void main() { gl_Position = u_light_view_proj * mat4(a_m0, a_m1, a_m2, a_m3) * vec4(a_pos, 1.0); }
)";

// Empty because the depth buffer is filled from gl_Position without any fragment output. GLSL ES
// programs still need a fragment stage to link.
const char* kShadowFs = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Builds one oversized triangle from gl_VertexID, with no vertex buffer. Ids 0, 1 and 2 give p =
// (0,0), (2,0) and (0,2), so clip positions (-1,-1), (3,-1) and (-1,3), which cover the whole
// viewport. Inside it v_uv runs from 0 to 1. Depth is on the far plane.
const char* kBackgroundVs = R"(#version 300 es
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The glow adds 0.06 at its centre and reaches zero at a distance of 0.6, with y stretched so that
// it is flatter than wide in uv terms. The vignette takes at most 12 percent: at a corner the
// scaled distance is about 0.99, which leaves roughly 89 percent of the colour.
const char* kBackgroundFs = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform vec3 u_top;
uniform vec3 u_bottom;
out vec4 o_color;
void main() {
  float t = smoothstep(0.0, 1.0, v_uv.y);
  vec3 c = mix(u_bottom, u_top, t);
  // A soft glow behind the centre and a light vignette give the flat gradient some depth.
  vec2 d = (v_uv - vec2(0.5, 0.55)) * vec2(1.0, 1.4);
  c += vec3(0.06) * (1.0 - smoothstep(0.0, 0.6, length(d)));
  c *= 1.0 - 0.12 * smoothstep(0.45, 1.1, length(v_uv - 0.5) * 1.4);
  o_color = vec4(c, 1.0);
}
)";

// Expands each instance into a camera-facing quad, drawn as a four-vertex strip. The corner is
// rotated in the quad's own plane before the camera axes carry it into the world, so rotation
// turns the sprite on screen. Size is the full side length: with size 2 and no rotation, vertex 3
// moves by (1, 1) from the centre.
const char* kParticleVs = R"(#version 300 es
layout(location = 4) in vec4 a_pos_size;
layout(location = 5) in vec4 a_color;
layout(location = 6) in float a_rotation;
uniform mat4 u_view_proj;
uniform vec3 u_cam_right;
uniform vec3 u_cam_up;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) - 0.5;
  float c = cos(a_rotation), s = sin(a_rotation);
  vec2 r = vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y) * a_pos_size.w;
  vec3 world = a_pos_size.xyz + u_cam_right * r.x + u_cam_up * r.y;
  v_uv = corner + 0.5;
  v_color = a_color;
  v_world = world;
  gl_Position = u_view_proj * vec4(world, 1.0);
}
)";

// Without a texture the quad becomes a soft disc: full alpha up to 0.3 of the radius, half at
// 0.65, none at 1.0, so the corners vanish. Fog changes only the colour and leaves alpha alone, so
// a distant sprite keeps its outline.
const char* kParticleFs = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform int u_has_texture;
uniform sampler2D u_texture;
uniform vec3 u_camera_pos;
uniform vec4 u_fog_color;
uniform vec2 u_fog_range;
out vec4 o_color;
void main() {
  vec4 c = v_color;
  if (u_has_texture != 0) {
    c *= texture(u_texture, v_uv);
  } else {
    float r = length(v_uv - 0.5) * 2.0;
    c.a *= (1.0 - smoothstep(0.3, 1.0, r));
  }
  if (u_fog_color.a > 0.0)
    c.rgb = mix(c.rgb, u_fog_color.rgb, smoothstep(u_fog_range.x, u_fog_range.y, length(u_camera_pos - v_world)));
  o_color = c;
}
)";

// Positions are in u_screen_size units with the origin at the bottom left and y upwards, as there
// is no flip. For a size of 800 x 600, (0, 0) maps to clip (-1, -1) and (400, 300) to the centre.
// The size may differ from the viewport, in which case the quads scale with it.
const char* kScreenVs = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_screen_size;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_screen_size * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Coverage mode scales alpha alone. A single-channel red texture samples green and blue as 0, so
// multiplying the whole colour would strip those channels from the vertex colour.
const char* kScreenFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform int u_has_texture;  // 0 none, 1 RGBA, 2 coverage (white, alpha in the red channel)
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  vec4 c = v_color;
  if (u_has_texture == 2) c.a *= texture(u_texture, v_uv).r;
  else if (u_has_texture != 0) c *= texture(u_texture, v_uv);
  o_color = c;
}
)";

// Returns a shader the caller must delete, or 0 after deleting it here. The message starts with
// the program's name and stage, so a log can be traced to its source.
GLuint compile(GLenum type, const char* src, const char* name, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length includes the terminator and is 0 when there is no log. At least one
    // zeroed byte is kept so that log.data() is always a valid C string.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error) *error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a program owned by the caller, or 0 with no GL object left behind. Compile errors are
// reported by compile, link errors here.
GLuint link(const char* vs, const char* fs, const char* name, std::string* error) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, name, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, name, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it, and GL frees it together with the program. Doing
  // this before the status check lets both outcomes skip further shader cleanup.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    if (error) *error = std::string(name) + " program: " + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

// Overwrites the ids in `out` without deleting earlier programs, so a filled Programs must go
// through destroy_programs first.
bool build_programs(Programs& out, std::string* error) {
  auto& s = out.surface;
  s.id = link(kSurfaceVs, kSurfaceFs, "surface", error);
  // Each link runs only if the one before it succeeded, so the first failure passes 0 down the
  // chain and its log is not overwritten. That is why testing the last id is enough to know about
  // all five.
  out.shadow.id = s.id ? link(kShadowVs, kShadowFs, "shadow", error) : 0;
  out.background.id = out.shadow.id ? link(kBackgroundVs, kBackgroundFs, "background", error) : 0;
  out.particle.id = out.background.id ? link(kParticleVs, kParticleFs, "particle", error) : 0;
  out.screen.id = out.particle.id ? link(kScreenVs, kScreenFs, "screen", error) : 0;
  if (!out.screen.id) {
    destroy_programs(out);
    return false;
  }
  // A uniform that the driver found unused gets location -1, which the glUniform calls silently
  // ignore, so a missing name does not fail the build.
  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  s.view_proj = u(s.id, "u_view_proj");
  s.light_view_proj = u(s.id, "u_light_view_proj");
  s.camera_pos = u(s.id, "u_camera_pos");
  s.base = u(s.id, "u_base");
  s.emissive = u(s.id, "u_emissive");
  s.rim = u(s.id, "u_rim");
  s.gloss = u(s.id, "u_gloss");
  s.lit = u(s.id, "u_lit");
  s.has_texture = u(s.id, "u_has_texture");
  s.texture = u(s.id, "u_texture");
  s.pattern = u(s.id, "u_pattern");
  s.pattern_tint = u(s.id, "u_pattern_tint");
  s.pattern_params = u(s.id, "u_pattern_params");
  s.light_dir = u(s.id, "u_light_dir");
  s.light_color = u(s.id, "u_light_color");
  s.sky = u(s.id, "u_sky");
  s.ground = u(s.id, "u_ground");
  s.shadow_map = u(s.id, "u_shadow_map");
  s.shadow_strength = u(s.id, "u_shadow_strength");
  s.shadow_on = u(s.id, "u_shadow_on");
  s.shadow_texel = u(s.id, "u_shadow_texel");
  s.fog_color = u(s.id, "u_fog_color");
  s.fog_range = u(s.id, "u_fog_range");
  out.shadow.light_view_proj = u(out.shadow.id, "u_light_view_proj");
  out.background.top = u(out.background.id, "u_top");
  out.background.bottom = u(out.background.id, "u_bottom");
  auto& p = out.particle;
  p.view_proj = u(p.id, "u_view_proj");
  p.cam_right = u(p.id, "u_cam_right");
  p.cam_up = u(p.id, "u_cam_up");
  p.has_texture = u(p.id, "u_has_texture");
  p.texture = u(p.id, "u_texture");
  p.fog_color = u(p.id, "u_fog_color");
  p.fog_range = u(p.id, "u_fog_range");
  p.camera_pos = u(p.id, "u_camera_pos");
  out.screen.screen_size = u(out.screen.id, "u_screen_size");
  out.screen.has_texture = u(out.screen.id, "u_has_texture");
  out.screen.texture = u(out.screen.id, "u_texture");
  return true;
}

// Zeroing the ids makes a second call harmless and lets it clean up a partly built set. The
// uniform locations keep their old values and mean nothing until the next build.
void destroy_programs(Programs& p) {
  for (GLuint* id : {&p.surface.id, &p.shadow.id, &p.background.id, &p.particle.id, &p.screen.id}) {
    if (*id) glDeleteProgram(*id);
    *id = 0;
  }
}

}  // namespace unveil::render_detail

namespace unveil::render_detail {
// Gives other passes, such as the video pass, the same compile and link path. The result is not
// part of Programs, so destroy_programs does not free it.
GLuint link_program(const char* vs, const char* fs, const char* name, std::string* error) {
  return link(vs, fs, name, error);
}
}  // namespace unveil::render_detail
