#pragma once
// Rendering: meshes and textures by handle, materials as values, and a plain render list
// (cameras, one directional light, mesh instances, particle sprites, screen quads) that a
// Renderer draws once per submit. Nothing here knows about the scene of objects; a thin layer of
// components fills a RenderList from the active scene.
//
// Axes: the world is shown with +x to the right, +y up and +z into the screen for a camera with
// no rotation (a camera looks along its own +z). Mesh triangles wind counter-clockwise seen from
// outside, i.e. their outward normal is cross(b - a, c - a) in math.h's terms.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace unveil {

// ---------------------------------------------------------------------------------------------
// Handles. Zero is null; a destroyed handle's generation no longer matches, so it draws nothing
// (logged once) instead of drawing whatever reused the slot.

struct MeshId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr explicit operator bool() const { return index != 0; }
  constexpr bool operator==(const MeshId&) const = default;
};

struct TextureId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr explicit operator bool() const { return index != 0; }
  constexpr bool operator==(const TextureId&) const = default;
};

// ---------------------------------------------------------------------------------------------
// Render layers: up to 32 names, each a bit of a camera's culling mask. "default" is layer 0 and
// "ui" layer 5; other names get the lowest free index on first use.

namespace render_layers {
/// Index 0..31 of `name`, registering it if new; -1 (logged once) when all 32 are taken.
int index(std::string_view name);
/// The registered name of `layer`, or empty.
std::string name(int layer);
/// The mask with the bit of every name given.
uint32_t mask(std::initializer_list<std::string_view> names);
inline constexpr uint32_t bit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
inline constexpr uint32_t kEverything = 0xffffffffu;
}  // namespace render_layers

// ---------------------------------------------------------------------------------------------
// Geometry and textures.

/// A triangle mesh as plain arrays. `normals`, `uvs` and `colors` are either empty or one per
/// position; an empty `colors` is white. Vertex colours multiply the material's base colour.
struct MeshData {
  std::vector<vec3> positions;
  std::vector<vec3> normals;
  std::vector<vec2> uvs;
  std::vector<color> colors;
  std::vector<uint32_t> indices;  ///< three per triangle

  size_t vertex_count() const { return positions.size(); }
  size_t triangle_count() const { return indices.size() / 3; }
  /// Arrays agree in length, indices are in range and come in threes.
  bool valid(std::string* why = nullptr) const;
  /// Axis-aligned bounds of the positions (both zero when empty).
  void bounds(vec3& lo, vec3& hi) const;
};

enum class TextureFormat : uint8_t {
  rgba8,  ///< four bytes a texel
  r8,     ///< one byte a texel, sampled as red (the planes of a video frame)
  /// One byte a texel, drawn by screen quads as white with that coverage as alpha (the UI's
  /// shape and glyph atlas; not for meshes).
  coverage8,
};

struct TextureDesc {
  int width = 0;
  int height = 0;
  const uint8_t* rgba = nullptr;  ///< the texels (width*height of `format`), first row at the top
  TextureFormat format = TextureFormat::rgba8;
  bool repeat = true;             ///< wrap (tiling patterns) or clamp (sprites, UI)
  bool smooth = true;             ///< linear filtering (with mipmaps unless `mipmaps` is off), or nearest
  bool mipmaps = true;            ///< smooth textures only; atlases drawn near 1:1 turn them off
};

/// An RGBA8 picture, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  /// Pixel (x, y) counted from the top-left; zero when outside.
  color pixel(int x, int y) const;
};

/// Writes `img` as a PNG file; false (logged with the path and the reason) when it cannot.
bool write_png(const Image& img, const std::string& path);

// ---------------------------------------------------------------------------------------------
// Materials: values, compared field by field; draw items that share a mesh and an equal material
// are drawn as one instanced call.

enum class BlendMode : uint8_t {
  opaque,    ///< depth-tested and written, no blending
  alpha,     ///< drawn after the opaque items, back to front, no depth write
  additive,  ///< like alpha but adds its colour (glows, sparks)
};

enum class Shading : uint8_t {
  lit,    ///< half-Lambert + hemisphere ambient + rim light + soft shadow
  unlit,  ///< base colour × texture × vertex colour, nothing else
};

/// The game's surface patterns, drawn in the mesh's uv space so they follow the shape.
enum class PatternKind : uint8_t {
  none,
  stripes,  ///< diagonal bands (u + v), e.g. the hazard bands of a trap
  dots,     ///< a grid of round dots
  checker,
  bands,    ///< horizontal bands along v (veils, rings)
};

struct Pattern {
  PatternKind kind = PatternKind::none;
  color tint{0, 0, 0, 1};  ///< colour of the pattern; its alpha is the pattern's strength
  float frequency = 4;     ///< repeats across one unit of uv
  float width = 0.5f;      ///< share of each repeat covered by the pattern, 0..1
  bool operator==(const Pattern&) const = default;
};

struct Material {
  color base_color{1, 1, 1, 1};  ///< alpha matters for alpha and additive blending
  TextureId texture;             ///< none: plain base colour
  color emissive{0, 0, 0, 1};    ///< added after lighting (rgb; alpha unused)
  float rim = 0.25f;             ///< strength of the rim light on silhouettes, lit only
  float gloss = 0.2f;            ///< strength of a soft specular highlight, lit only
  Pattern pattern;
  Shading shading = Shading::lit;
  BlendMode blend = BlendMode::opaque;
  bool double_sided = false;  ///< draw back faces too (thin bands such as veils)
  bool cast_shadow = true;    ///< opaque items only
  bool receive_shadow = true;
  bool operator==(const Material&) const = default;
};

// ---------------------------------------------------------------------------------------------
// The render list.

/// Normalised viewport rectangle; (0, 0) is the bottom-left of the target, (1, 1) its top-right.
struct ViewRect {
  float x = 0, y = 0, w = 1, h = 1;
  bool operator==(const ViewRect&) const = default;
};

enum class CameraClear : uint8_t {
  background,  ///< colour and depth: the gradient from background_bottom to background_top
  depth,       ///< depth only: draws over what earlier cameras left (an overlay camera)
  nothing,
};

struct Camera {
  vec3 position;
  quat rotation;  ///< looks along its own +z with +y up
  /// When set, `view` replaces position and rotation: a GL-style view matrix (eye looks down
  /// its -z), e.g. from mat4::look_at.
  bool use_view_matrix = false;
  mat4 view;
  float fov_y = 60;  ///< vertical field of view in degrees
  float near_z = 0.1f;
  float far_z = 100;
  bool orthographic = false;
  float ortho_half_height = 5;  ///< half the view's height in world units, orthographic only
  ViewRect viewport;
  uint32_t culling_mask = render_layers::kEverything;
  CameraClear clear = CameraClear::background;
  color background_top = color::hex(0x8fd3f4);
  color background_bottom = color::hex(0xfbe3c4);
  int order = 0;  ///< lower orders draw first; equal orders keep list order
  /// Drawn after the screen quads of the canvases up to ui_order, so its layers stand in front of
  /// that UI (3D objects shown on a screen) and behind the UI of higher canvases (overlays).
  /// Every camera without it draws first, in order; then quads and these cameras interleave.
  bool over_ui = false;
  int ui_order = 0;  ///< over_ui only: the highest canvas sort order drawn under it
  /// False: no shadow pass for this camera and no shadows in its view (a view whose objects lie
  /// outside the light's shadow box would only pay for an empty one).
  bool shadows = true;
  bool enabled = true;

  /// The GL-style view matrix (right-handed eye space looking down -z).
  mat4 view_matrix() const;
  mat4 projection_matrix(float aspect) const;
};

/// The scene's one sun with its ambient light. `direction` is the way the light travels.
struct DirectionalLight {
  vec3 direction = vec3(-0.4f, -1.0f, 0.55f).normalized();
  color light_color{1.0f, 0.96f, 0.9f, 1};
  float intensity = 1.1f;
  color ambient_sky = color::hex(0xb8d4f0);     ///< ambient from above
  color ambient_ground = color::hex(0x8a7f8f);  ///< ambient from below
  float ambient_intensity = 0.45f;
  bool shadows = true;
  vec3 shadow_center;             ///< centre of the box that the shadow map covers
  float shadow_radius = 6;        ///< half size of that box in world units
  float shadow_strength = 0.55f;  ///< 0: no darkening, 1: black shadows
};

/// Distance fog towards a colour; gives depth to far objects.
struct Fog {
  bool enabled = false;
  color fog_color = color::hex(0xfbe3c4);
  float start = 10;
  float end = 40;
};

struct DrawItem {
  MeshId mesh;
  uint32_t material = 0;  ///< index into RenderList::materials
  mat4 world;
  color tint{1, 1, 1, 1};  ///< multiplies the material colour for this instance only
  int layer = 0;           ///< render layer 0..31
};

/// A camera-facing square.
struct ParticleSprite {
  vec3 position;
  float size = 0.1f;  ///< edge length in world units
  color tint{1, 1, 1, 1};
  float rotation = 0;  ///< degrees about the view axis
};

/// Sprites sharing a look. An empty texture draws a soft round dot.
struct ParticleBatch {
  TextureId texture;
  BlendMode blend = BlendMode::additive;
  int layer = 0;
  std::vector<ParticleSprite> sprites;
};

/// A screen-space rectangle in target pixels, origin bottom-left, drawn after every camera in
/// list order (the UI).
struct ScreenQuad {
  float x = 0, y = 0, w = 0, h = 0;
  color tint{1, 1, 1, 1};
  TextureId texture;  ///< none: a plain colour
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  ///< v0 is the top row of the texture
  int order = 0;  ///< sort order of the canvas it belongs to; quads come in ascending order
};

/// A video frame shown over the whole target, fitted inside it with its aspect kept and the
/// rest filled with `background`. Its three planes are r8 textures (Y'CbCr, BT.601 video range)
/// turned into colour by the renderer. Drawn after the cameras, before the screen quads.
struct VideoQuad {
  TextureId luma, chroma_blue, chroma_red;
  float aspect = 1;  ///< picture width / height
  color background{0, 0, 0, 1};
};

struct RenderList {
  std::vector<Camera> cameras;
  DirectionalLight light;
  Fog fog;
  std::vector<Material> materials;
  std::vector<DrawItem> items;
  std::vector<ParticleBatch> particles;
  std::vector<ScreenQuad> screen_quads;
  std::vector<VideoQuad> video_quads;

  /// Index of a material equal to `m`, appending it when there is none.
  uint32_t material(const Material& m);
  void add(MeshId mesh, uint32_t material_index, const mat4& world, int layer = 0,
           color tint = {1, 1, 1, 1}) {
    items.push_back({mesh, material_index, world, tint, layer});
  }
  /// Empties everything but keeps the capacity (one list is refilled every frame).
  void clear();
};

// ---------------------------------------------------------------------------------------------
// The renderer.

struct RenderStats {
  int cameras = 0;      ///< cameras drawn
  int draw_calls = 0;   ///< every glDraw* call, shadow pass included
  int instances = 0;    ///< mesh instances drawn, summed over cameras
  int triangles = 0;    ///< triangles drawn, summed over cameras and the shadow pass
  int particles = 0;    ///< sprites drawn, summed over cameras
  int screen_quads = 0;
  int video_quads = 0;
  int skipped = 0;  ///< items naming a destroyed or unknown mesh or material
};

/// Draws render lists into a target of the size given to begin_frame. All calls on the thread
/// that created it. One frame: begin_frame, any number of submit, end_frame.
class Renderer {
 public:
  virtual ~Renderer() = default;

  /// Null (logged) when the data is not valid().
  virtual MeshId create_mesh(const MeshData& data) = 0;
  /// A mesh whose data `build` makes when a frame first needs it; a renderer that draws at once
  /// builds it here. A run that never draws never builds it.
  virtual MeshId create_mesh_later(const std::function<MeshData()>& build) { return create_mesh(build()); }
  virtual bool update_mesh(MeshId id, const MeshData& data) = 0;
  virtual void destroy_mesh(MeshId id) = 0;
  virtual bool mesh_alive(MeshId id) const = 0;
  /// Null (logged) when the size is not positive or the pixels are missing.
  virtual TextureId create_texture(const TextureDesc& desc) = 0;
  virtual void destroy_texture(TextureId id) = 0;
  /// Replaces every texel of a live texture with `texels` of its own size and format, rows
  /// `stride` bytes apart (0: tightly packed). False (logged once) for a destroyed texture.
  virtual bool update_texture(TextureId id, const uint8_t* texels, int stride = 0) = 0;
  /// Replaces the `w` x `h` texels at (`x`, `y`) (from the top-left) with `texels` (rows of `w`
  /// texels of the texture's format, first row at the top). False (logged once) for a destroyed
  /// texture or a region outside it.
  virtual bool update_texture_region(TextureId id, int x, int y, int w, int h, const uint8_t* texels) = 0;

  /// Starts a frame into a target of `width` x `height` pixels; resets the stats.
  virtual void begin_frame(int width, int height) = 0;
  /// Draws every enabled camera of the list in order, then its screen quads, with the cameras
  /// that draw over the UI between them (see Camera::over_ui).
  virtual void submit(const RenderList& list) = 0;
  /// Finishes the frame (presents it when there is a window).
  virtual void end_frame() = 0;
  /// The 3D at this fraction of the frame's pixels from the next frame on (the UI stays at full
  /// resolution); a renderer without pixels ignores it.
  virtual void set_scene_scale(float /*scale*/) {}

  /// The last finished frame; false when this renderer keeps no pixels.
  virtual bool read_pixels(Image& out) = 0;
  /// Statistics of the current (or last) frame.
  virtual RenderStats stats() const = 0;

  /// The last finished frame as a PNG file; false (logged with the path) when it cannot.
  bool write_png(const std::string& path);
};

/// A renderer without a GPU: keeps the handle tables and counts what a frame would draw (the
/// same batching as the GPU one), but holds no pixels.
std::unique_ptr<Renderer> make_headless_renderer();

/// The renderer the program draws with: the GL one in a window or for a screenshot, otherwise a
/// headless one. Content uploads its meshes and textures here, so install the program's renderer
/// before the first scene loads. Never null.
Renderer& active_renderer();

// ---------------------------------------------------------------------------------------------
// Components: what the scene's objects carry to be drawn. fill_render_list turns the active
// ones into a RenderList; an object's render layer is Object::layer().

/// Draws `mesh` with its material at its object's world placement.
class mesh_renderer : public Behaviour<mesh_renderer> {
 public:
  MeshId mesh;
  const Material& material() const { return _material; }
  void material(const Material& m) { _material = m; }

 private:
  Material _material;
};

/// A mesh renderer posed by the nearest `animator` on its object or above it (statues sway and
/// bob while their animator plays; at speed 0 they hold their pose).
class skinned_mesh_renderer : public Behaviour<skinned_mesh_renderer, mesh_renderer> {};

/// Plays a procedural idle animation: a sway about z and a bob along y, in seconds of
/// animation time, which advances by scaled frame time x `speed`.
class animator : public Behaviour<animator> {
 public:
  float speed() const { return _speed; }
  void speed(float v) { _speed = v; }
  float time = 0;              ///< animation seconds played so far
  float sway_degrees = 6.0f;   ///< amplitude of the sway about z
  float bob = 0.05f;           ///< amplitude of the bob, world units before scaling
  float period = 2.4f;         ///< seconds of one sway
  /// The pose as a local transform applied under the posed renderer's object.
  mat4 pose() const;
  void update() override;

 private:
  float _speed = 1.0f;
};

/// A burst emitter of camera-facing sprites, simulated in world space. Its randomness is its own
/// (seeded per system), so visual effects never shift the game's random sequence.
class particle_system : public Behaviour<particle_system> {
 public:
  color start_color() const { return _start_color; }
  void start_color(color c) { _start_color = c; }
  float start_size = 0.12f;    ///< world units
  float start_speed = 2.5f;    ///< world units per second, in a random direction
  float lifetime = 0.8f;       ///< seconds
  float gravity = 6.0f;        ///< world units per second squared, downwards
  float spread = 0.05f;        ///< radius of the sphere new particles start in
  int max_particles = 400;
  BlendMode blend = BlendMode::additive;
  TextureId texture;

  /// Starts `count` particles at once at the object's world position.
  void emit(int count);
  int particle_count() const { return static_cast<int>(particles_.size()); }
  void clear() { particles_.clear(); }
  void update() override;
  /// Appends the live particles (alpha and size fade with age).
  void append_sprites(std::vector<ParticleSprite>& out) const;

 private:
  struct Particle {
    vec3 position, velocity;
    float age = 0, life = 1;
  };
  color _start_color{1, 1, 1, 1};
  std::vector<Particle> particles_;
  std::minstd_rand rng_{0x5eed};
};

/// A view of the scene from its object's world placement (looking along the object's +z).
class camera : public Behaviour<camera> {
 public:
  float field_of_view() const { return _fov; }  ///< vertical, degrees
  void field_of_view(float degrees) { _fov = degrees; }
  ViewRect rect() const { return _rect; }  ///< normalised viewport
  void rect(ViewRect r) { _rect = r; }
  uint32_t culling_mask = render_layers::kEverything;
  int depth = 0;  ///< lower depths draw first
  bool over_ui = false;  ///< drawn after the UI (see Camera::over_ui)
  int ui_order = 0;      ///< see Camera::ui_order
  bool shadows = true;   ///< see Camera::shadows
  CameraClear clear = CameraClear::background;
  color background_top = color::hex(0x8fd3f4);
  color background_bottom = color::hex(0xfbe3c4);
  float near_z = 0.1f;
  float far_z = 100;
  bool orthographic = false;
  float ortho_half_height = 5;

 private:
  float _fov = 60;
  ViewRect _rect;
};

/// The sun: shines along its object's +z. The first active one in the scene is used, with its
/// distance fog.
class light : public Behaviour<light> {
 public:
  DirectionalLight settings;  ///< `direction` is replaced by the object's forward axis
  Fog fog;
};

/// Clears `out` and fills it from the active scene: enabled cameras, the first light, every
/// enabled renderer with a mesh and every particle system with live particles, all on active
/// objects. Materials are shared by value, so equal materials batch together; particle systems
/// of the same blend, texture and layer share one ParticleBatch.
void fill_render_list(RenderList& out);

}  // namespace unveil
