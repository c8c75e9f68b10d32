/*
 * Turns meshes, textures and render lists into OpenGL ES draw calls behind the Renderer interface.
 * A frame runs begin_frame, submit, end_frame: the first picks and sizes the targets, the second
 * plans the list, uploads its instances and sprites and draws it, the third resolves and shows the
 * result. The 3D may go to a smaller target that is stretched over the frame before any UI is
 * drawn. Resources live in slot tables addressed by index and generation, so an id whose resource
 * was destroyed is detected rather than reused. GL state carries over from pass to pass, so each
 * pass sets what it depends on.
 */
#include "engine/render/gl_renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/frame_plan.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/gl_targets.h"
#include "engine/render/gl_video_pass.h"
#include "engine/core/slot_table.h"
#include "platform/log.h"

namespace unveil {

namespace {

using render_detail::Batch;
using render_detail::CameraPlan;
using render_detail::Instance;

/// Interleaved vertex as uploaded: 36 bytes.
struct Vertex {
  float pos[3];
  float normal[3];
  float uv[2];
  // Uploaded as a normalised attribute, so 0 to 255 reaches the shader as 0.0 to 1.0.
  uint8_t rgba[4];
};

// One entry per particle, read once per instance: the first three floats of pos_size are the world
// position and the fourth is the size. The layout is uploaded as it stands, so a change here must
// be matched by the attribute pointers in draw_particles.
struct SpriteInstance {
  float pos_size[4];
  float rgba[4];
  float rotation;  // radians
};

// Positions are in frame pixels with y growing upwards; the screen program gets the frame size as
// a uniform to go with them. The attribute pointers set up in init depend on this layout.
struct ScreenVertex {
  float pos[2];
  float uv[2];
  float rgba[4];
};

// Plain GL names with no destructor, so copying one does not duplicate or free anything. free_mesh
// has to be called exactly once for each mesh made by create_mesh.
struct GlMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei index_count = 0;
  GLenum index_type = GL_UNSIGNED_SHORT;
  // Kept from the last upload for the statistics and for the planner, which has no access to the
  // buffers.
  int triangles = 0;
};

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Sends a colour without its alpha, scaled by `k`; the lights pass their intensity this way. The
// program that owns `loc` must be in use.
void set_rgb(GLint loc, color c, float k = 1) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

/// glGetError waits for the GPU to catch up (in a browser, a round trip to its GPU process that
/// costs more than the rest of the frame): debug builds and runs with UNVEIL_GL_CHECKS=1 (the
/// tests) read it after every frame, other builds once a second.
bool gl_errors_every_frame() {
#if !defined(NDEBUG)
  return true;
#else
  // Unset, empty and "0" all leave the per-frame check off; any other value turns it on.
  const char* v = std::getenv("UNVEIL_GL_CHECKS");
  return v && *v && std::string_view(v) != "0";
#endif
}

// Holds a reference to the context and uses it even in the destructor, so the context must outlive
// the renderer. Every method that touches GL expects that context to be current.
class GlRenderer final : public Renderer {
 public:
  // Makes no GL calls. make_gl_renderer runs init next and hands the renderer out only if that
  // succeeds.
  GlRenderer(GlContext& ctx, const GlRendererOptions& o) : ctx_(ctx), options_(o) {}

  bool init(std::string* error) {
    if (!render_detail::build_programs(programs_, error)) return false;
    if (!video_.init(error)) return false;
    GLint max_samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow. A
    // request for 8 samples on a device that offers 4 becomes 4; a request for 0 becomes 1,
    // meaning no multisampling.
    samples_ = std::clamp(options_.msaa_samples, 1, std::max(1, static_cast<int>(max_samples)));
    GLint max_tex = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_tex);
    // Writes the clamped size back into the options, where draw_shadow_pass reads it for each
    // shadow map.
    options_.shadow_map_size = std::clamp(options_.shadow_map_size, 256, static_cast<int>(max_tex));

    glGenBuffers(1, &instance_vbo_);
    glGenBuffers(1, &sprite_vbo_);
    glGenBuffers(1, &screen_vbo_);
    // Stays without attributes; it is bound for the background triangle, whose vertices need no
    // buffer.
    glGenVertexArrays(1, &empty_vao_);
    glGenVertexArrays(1, &sprite_vao_);
    glGenVertexArrays(1, &screen_vao_);

    // The vertex array remembers the buffer bound at each glVertexAttribPointer call. The screen
    // layout never changes, so it is recorded once here and later draws only refill the same
    // buffer.
    glBindVertexArray(screen_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, screen_vbo_);
    glEnableVertexAttribArray(render_detail::kAttrPosition);
    glVertexAttribPointer(render_detail::kAttrPosition, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), nullptr);
    glEnableVertexAttribArray(render_detail::kAttrUv);
    glVertexAttribPointer(render_detail::kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, uv)));
    glEnableVertexAttribArray(render_detail::kAttrColor);
    glVertexAttribPointer(render_detail::kAttrColor, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex),
                          reinterpret_cast<void*>(offsetof(ScreenVertex, rgba)));
    glBindVertexArray(0);

    // Sampler units are stored in the program and persist, so they are set once: unit 0 for the
    // colour texture, unit 1 for the shadow map. set_frame_uniforms binds to match.
    glUseProgram(programs_.surface.id);
    glUniform1i(programs_.surface.texture, 0);
    glUniform1i(programs_.surface.shadow_map, 1);
    glUseProgram(programs_.particle.id);
    glUniform1i(programs_.particle.texture, 0);
    glUseProgram(programs_.screen.id);
    glUniform1i(programs_.screen.texture, 0);
    glUseProgram(0);
    // GL holds an error flag until it is read, so one check at the end covers the calls above.
    if (glGetError() != GL_NO_ERROR) {
      if (error) *error = "GL error while setting up the renderer";
      return false;
    }
    return true;
  }

  ~GlRenderer() override {
    // GL names mean something only in their own context; with another one current, the deletes
    // below would hit that context's objects.
    ctx_.make_current();
    meshes_.for_each([](GlMesh& m) { free_mesh(m); });
    textures_.for_each([](GLuint& t) { glDeleteTextures(1, &t); });
    for (GLuint* b : {&instance_vbo_, &sprite_vbo_, &screen_vbo_}) glDeleteBuffers(1, b);
    for (GLuint* a : {&empty_vao_, &sprite_vao_, &screen_vao_}) glDeleteVertexArrays(1, a);
    frame_.release();
    scene_.release();
    shadow_.release();
    render_detail::destroy_programs(programs_);
    video_.release();
  }

  // -- resources --------------------------------------------------------------------------------

  MeshId create_mesh(const MeshData& data) override {
    std::string why;
    // Checked before any GL object is made, so a rejected mesh leaves nothing to free and the
    // caller gets an empty id.
    if (!data.valid(&why)) {
      log_error("render: mesh not created: " + why);
      return {};
    }
    GlMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    // Fills in the counts and index type of `m` as well as its buffers, so it has to run before
    // the struct goes into the table.
    upload(m, data);
    auto k = meshes_.insert(m);
    return {k.index, k.generation};
  }

  // Replaces the contents under the same id and the same GL names, so whoever holds the id sees
  // the new shape. Both checks come before the upload, so refused data leaves the old mesh intact.
  bool update_mesh(MeshId id, const MeshData& data) override {
    GlMesh* m = meshes_.get(id.index, id.generation);
    std::string why;
    if (!m) {
      log_error("render: update of a destroyed mesh");
      return false;
    }
    if (!data.valid(&why)) {
      log_error("render: mesh not updated: " + why);
      return false;
    }
    upload(*m, data);
    return true;
  }

  void destroy_mesh(MeshId id) override {
    // take gives up the entry only for a matching generation, so destroying the same id twice does
    // nothing the second time.
    if (auto m = meshes_.take(id.index, id.generation)) free_mesh(*m);
  }

  bool mesh_alive(MeshId id) const override { return meshes_.get(id.index, id.generation) != nullptr; }

  // Uploads the pixels, sets wrap and filter, and records the size and format that later updates
  // and the UI pass need. An empty size or missing pixels gives an empty id.
  TextureId create_texture(const TextureDesc& d) override {
    if (d.width <= 0 || d.height <= 0 || !d.rgba) {
      log_error("render: texture not created: empty size or no pixels");
      return {};
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed, while GL assumes 4-byte row alignment by default. A one-byte
    // picture 5 pixels wide would otherwise be read with a step of 8 bytes per row and come out
    // slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up as given, so uv (0, 0) samples the first (top) row of the picture.
    if (d.format == TextureFormat::r8 || d.format == TextureFormat::coverage8)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, d.width, d.height, 0, GL_RED, GL_UNSIGNED_BYTE, d.rgba);
    else
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d.width, d.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, d.rgba);
    GLint wrap = d.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // The minifying filter has to be set even here: GL's default expects mipmaps, and a texture
    // without them would count as incomplete.
    if (d.smooth && !d.mipmaps) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else if (d.smooth) {
      glGenerateMipmap(GL_TEXTURE_2D);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
      // Nearest filtering reads the base level only, so a mipmap request is ignored when smooth is
      // off.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    auto k = textures_.insert(t);
    // The last field is true only when mipmaps were really generated, which tells the update
    // methods whether to rebuild them.
    texture_info_[t] = {d.width, d.height, d.format, d.smooth && d.mipmaps};
    return {k.index, k.generation};
  }

  void destroy_texture(TextureId id) override {
    if (auto t = textures_.take(id.index, id.generation)) {
      // GL may hand the same name out again, so the record goes together with the texture.
      texture_info_.erase(*t);
      glDeleteTextures(1, &*t);
    }
  }

  // Replaces all the texels at the size and format given on creation. `stride` is the distance
  // between rows in bytes, and zero or less means tightly packed rows.
  bool update_texture(TextureId id, const uint8_t* texels, int stride) override {
    const GLuint* t = textures_.get(id.index, id.generation);
    if (!t || !texels) {
      log_warning_once("render: update of a destroyed texture");
      return false;
    }
    const TextureInfo& info = texture_info_[*t];
    const int bpp = info.format == TextureFormat::rgba8 ? 4 : 1;
    glBindTexture(GL_TEXTURE_2D, *t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts the row length in pixels, not bytes: a stride of 1024 is 256 pixels for rgba8 and
    // 1024 for the one-byte formats. The stride therefore has to be a multiple of the texel size.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, stride > 0 ? stride / bpp : 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, info.width, info.height, bpp == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                    texels);
    // The row length is global state, and the other uploads here rely on it being zero for packed
    // rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The smaller levels are made from the base level; without this, distant surfaces would keep
    // showing the old picture.
    if (info.smooth) glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
  }

  // Writes a tightly packed block. A rectangle that crosses the edge is refused whole, not
  // clipped: with x = 60 and w = 8 in a texture 64 wide, 68 > 64 and nothing is written.
  bool update_texture_region(TextureId id, int x, int y, int w, int h, const uint8_t* texels) override {
    const GLuint* t = textures_.get(id.index, id.generation);
    const TextureInfo* info = t ? &texture_info_[*t] : nullptr;
    if (!info || !texels || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > info->width || y + h > info->height) {
      log_warning_once(t ? "render: texture update outside the texture" : "render: update of a destroyed texture");
      return false;
    }
    glBindTexture(GL_TEXTURE_2D, *t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, info->format == TextureFormat::rgba8 ? GL_RGBA : GL_RED,
                    GL_UNSIGNED_BYTE, texels);
    if (info->smooth) glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
  }

  // -- frame ------------------------------------------------------------------------------------

  void set_scene_scale(float scale) override { options_.scene_scale = scale; }

  // Chooses the targets for the frame. If they cannot be had, in_frame_ stays false, and submit
  // and end_frame then return without drawing.
  void begin_frame(int width, int height) override {
    stats_ = {};
    in_frame_ = false;
    std::string error;
    // A NaN or infinite scale counts as 1, since clamp would let a NaN through. The rest is held
    // between a quarter and full size.
    const float s = std::clamp(std::isfinite(options_.scene_scale) ? options_.scene_scale : 1.0f, 0.25f, 1.0f);
    const int sw = std::max(1, static_cast<int>(std::lround(width * s)));
    const int sh = std::max(1, static_cast<int>(std::lround(height * s)));
    // True only if rounding really shrinks a side. At 0.5, 1080x1920 becomes 540x960 and is
    // scaled, while a 1x1 frame rounds back to 1x1 and is drawn directly.
    scaled_ = width > 0 && height > 0 && (sw < width || sh < height);
    if (scaled_ && !scene_.ensure(sw, sh, samples_, &error, true)) {
      log_warning_once("render: the 3D is drawn at full size: " + error);
      scaled_ = false;
    }
    // Gives back the smaller target's memory while the 3D is drawn at full size, including after a
    // failed ensure.
    if (!scaled_) scene_.release();
    // When scaled, multisampling is spent on the 3D target, and the frame that takes the stretched
    // picture and the UI needs just one sample.
    if (width <= 0 || height <= 0 || !frame_.ensure(width, height, scaled_ ? 1 : samples_, &error)) {
      log_warning_once("render: cannot draw a " + std::to_string(width) + "x" + std::to_string(height) +
                       " frame: " + (error.empty() ? "empty size" : error));
      return;
    }
    in_frame_ = true;
    direct_ = false;
    // glClear obeys the scissor and the write masks, so whatever the previous frame left set would
    // limit the clears below.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    if (scaled_) {
      glBindFramebuffer(GL_FRAMEBUFFER, scene_.draw_fbo());
      glViewport(0, 0, sw, sh);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // A frame that may go straight to the window is cleared once submit knows it does not.
    frame_clear_pending_ = true;
    // The clear waits only if the frame might be drawn straight to the window: the 3D is scaled,
    // nobody asked to keep the frame, and the window is shown. In every other case the frame
    // target is certain to be used.
    if (!(scaled_ && !options_.keeps_frame && ctx_.presents())) clear_frame();
  }

  // Can be called from begin_frame, submit or end_frame; the pending flag makes it clear at most
  // once per frame, so it cannot wipe what was already drawn.
  void clear_frame() {
    if (!frame_clear_pending_) return;
    frame_clear_pending_ = false;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, frame_.draw_fbo());
    glViewport(0, 0, frame_.width(), frame_.height());
    // Scaled, the 3D's composite covers every pixel of the frame: its colour needs no clear.
    glClear(scaled_ ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  /// Where the composite and the UI go: the window itself for a direct frame, else the frame.
  GLuint out_fbo() const { return direct_ ? 0 : frame_.draw_fbo(); }

  /// The scaled 3D, once, into the frame beneath everything drawn after it.
  void composite_scene() {
    // Needed before the first UI draw, but reached from every draw_ui_until call, so the flag
    // makes the repeats harmless. A second run would cover the UI already on the frame.
    if (!scaled_ || composited_) return;
    composited_ = true;
    scene_.resolve();
    if (scene_.resolve_texture()) {
      // Drawn as one textured rectangle: a software rasteriser fills it far faster than it
      // scales a blit.
      glBindFramebuffer(GL_FRAMEBUFFER, out_fbo());
      draw_texture_over_frame(scene_.resolve_texture());
      return;
    }
    // Without a texture to sample, the resolved picture is stretched by a framebuffer copy
    // instead.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.resolve_fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out_fbo());
    // The blit is cut by the scissor too, and the last camera left it set to its own rectangle.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, scene_.width(), scene_.height(), 0, 0, frame_.width(), frame_.height(),
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, out_fbo());
  }

  // Plans the list, uploads instances and sprites once, then draws: cameras into the 3D target,
  // the composite, the video, and the screen quads, with over-UI cameras cutting in between the
  // quads at their canvas order.
  void submit(const RenderList& list) override {
    if (!in_frame_) return;
    // Lets the planner ask about a mesh without knowing GL; -1 marks an id whose mesh is gone, as
    // distinct from a mesh with no triangles.
    auto tris = [this](MeshId id) {
      const GlMesh* m = meshes_.get(id.index, id.generation);
      return m ? m->triangles : -1;
    };
    composited_ = false;
    if (frame_clear_pending_) {
      // Straight to the window when nothing needs the frame's depth (no camera over the UI) and
      // the window has the frame's size.
      int dw = 0, dh = 0;
      ctx_.drawable_size(dw, dh);
      direct_ = dw == frame_.width() && dh == frame_.height() &&
                std::none_of(list.cameras.begin(), list.cameras.end(), [](const auto& c) { return c.over_ui; });
      if (!direct_) clear_frame();
    }
    // Camera rectangles are planned in pixels of the target the 3D is drawn to, which is the
    // smaller one when scaled.
    const FrameSize planned = scaled_ ? FrameSize{scene_.width(), scene_.height()} : FrameSize{frame_.width(), frame_.height()};
    render_detail::build_plan(list, planned.w, planned.h, tris, plan_);
    stats_.skipped += plan_.skipped;
    if (plan_.skipped) log_warning_once("render: draw items name a destroyed mesh or a missing material");

    if (!plan_.instances.empty()) {
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
      size_t bytes = plan_.instances.size() * sizeof(Instance);
      if (bytes > instance_capacity_) {
        // At least doubles on growth, so slowly rising counts do not reallocate every frame. With
        // 1000 bytes held, a need of 1100 allocates 2000, and a need of 5000 allocates 5000. The
        // buffer never shrinks.
        instance_capacity_ = std::max(bytes, instance_capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_DYNAMIC_DRAW);
      }
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), plan_.instances.data());
    }
    upload_sprites(list);

    // Lives outside the camera loop because a camera that reuses the shadow map also reuses the
    // answer to whether there is one.
    bool shadow_on = false;
    // The video goes under the UI; the screen quads are drawn up to each over-UI camera's canvas
    // order before it, and the rest after the last camera.
    bool video_drawn = false;
    size_t quads_drawn = 0;
    // Draws the UI up to quad `end`, exclusive. The first call also brings in the 3D composite and
    // the video, which have to lie beneath every quad.
    auto draw_ui_until = [&](size_t end) {
      composite_scene();
      if (!video_drawn) {
        // Drawn at the frame's full size even when the 3D is scaled, and counted both as draw
        // calls and as video quads.
        int video_calls = video_.draw(list, frame_.width(), frame_.height(), [this](TextureId id) { return texture_of(id); });
        stats_.draw_calls += video_calls;
        stats_.video_quads += video_calls;
        video_drawn = true;
      }
      draw_screen_quads(list, quads_drawn, end);
      // Keeps the mark from moving back, so a camera with a lower order cannot cause quads to be
      // drawn twice.
      quads_drawn = std::max(quads_drawn, end);
    };
    for (const CameraPlan& cp : plan_.cameras) {
      if (cp.camera->over_ui) draw_ui_until(render_detail::quads_up_to(list, quads_drawn, cp.camera->ui_order));
      if (cp.rect.w <= 0 || cp.rect.h <= 0) continue;
      // Must come before the target is bound, since the shadow pass binds its own framebuffer and
      // viewport.
      if (!cp.reuses_shadow) shadow_on = draw_shadow_pass(list, cp.shadow);
      // Cameras before any UI go to the scaled target; one after it draws on the frame itself.
      const bool on_scene = scaled_ && !composited_;
      glBindFramebuffer(GL_FRAMEBUFFER, on_scene ? scene_.draw_fbo() : out_fbo());
      // The planned rectangle is in scaled pixels and would be too small on the frame, so it is
      // worked out again. At half scale, a full viewport planned as 540x960 becomes 1080x1920.
      draw_camera(list, cp, scaled_ && !on_scene ? render_detail::pixel_rect(cp.camera->viewport, frame_.width(), frame_.height()) : cp.rect,
                  shadow_on);
    }
    // Runs even with no quads left: this is what puts the scaled 3D and the video on the frame
    // when there is no UI at all.
    draw_ui_until(list.screen_quads.size());
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
  }

  void end_frame() override {
    if (!in_frame_) return;
    in_frame_ = false;
    if (direct_) {
      // Already in the window.
      has_frame_ = false;
      ctx_.swap();
    } else {
      clear_frame();  // nothing was submitted: a black frame
      // Brings the frame into the single-sample form that both the copy to the window and
      // read_pixels take.
      frame_.resolve();
      has_frame_ = true;
    }
    if (!direct_ && ctx_.presents()) {
      int dw = 0, dh = 0;
      ctx_.drawable_size(dw, dh);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.resolve_fbo());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Stretches to the window's drawable size, which may differ from the frame's; framebuffer 0
      // is the window.
      glBlitFramebuffer(0, 0, frame_.width(), frame_.height(), 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      ctx_.swap();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const auto now = std::chrono::steady_clock::now();
    // The check time is stored only when a check is made, so the one-second spacing is counted
    // from the last check and not from the last frame.
    if (errors_every_frame_ || now - errors_checked_ >= std::chrono::seconds(1)) {
      errors_checked_ = now;
      if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(e));
        log_warning_once(std::string("render: GL error ") + code + " during a frame");
      }
    }
  }

  // Returns the last finished frame with the top row first. It gives false before the first frame
  // and after one drawn straight to the window.
  bool read_pixels(Image& out) override {
    if (!has_frame_) return false;
    out.width = frame_.width();
    out.height = frame_.height();
    // The cast comes first so that the product is computed in size_t and not in int.
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    std::vector<uint8_t> rows(out.rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.resolve_fbo());
    // Asks for rows without padding, matching the stride used in the flip below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t stride = static_cast<size_t>(out.width) * 4;
    for (int y = 0; y < out.height; ++y)  // GL's first row is the bottom one
      std::memcpy(&out.rgba[y * stride], &rows[(out.height - 1 - y) * stride], stride);
    return true;
  }

  RenderStats stats() const override { return stats_; }

 private:
  static void free_mesh(GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  // Interleaves the mesh and fills both buffers, for new and existing meshes alike. The data must
  // already have passed valid(), since indexing here trusts that each attribute list is empty or
  // as long as the positions.
  void upload(GlMesh& m, const MeshData& d) {
    std::vector<Vertex> verts(d.positions.size());
    for (size_t i = 0; i < verts.size(); ++i) {
      Vertex& v = verts[i];
      // Missing attributes get defaults, so every mesh has the same layout and one program fits
      // all: normals point up, uvs are zero and colours are the default colour.
      vec3 p = d.positions[i], n = d.normals.empty() ? vec3::up() : d.normals[i];
      vec2 uv = d.uvs.empty() ? vec2{} : d.uvs[i];
      color c = d.colors.empty() ? color{} : d.colors[i];
      v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a)}};
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    using namespace render_detail;
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kAttrUv);
    glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(kAttrColor);
    glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    // The instance attributes live in the shared instance buffer; their offsets are set per batch.
    for (GLuint a = kAttrModel0; a <= kAttrTint; ++a) {
      glEnableVertexAttribArray(a);
      // Advances these attributes once per instance instead of once per vertex, so one matrix and
      // tint serve the whole mesh.
      glVertexAttribDivisor(a, 1);
    }
    // Unlike the array buffer, this binding is part of the vertex array, so it has to happen while
    // `m.vao` is bound. Draws then need only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    // With 65536 vertices the highest index is 65535, which just fits in 16 bits and halves the
    // index memory. One vertex more needs 32-bit indices, so an update may switch the type.
    if (verts.size() <= 65536) {
      std::vector<uint16_t> idx(d.indices.begin(), d.indices.end());
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
      m.index_type = GL_UNSIGNED_SHORT;
    } else {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 4), d.indices.data(), GL_STATIC_DRAW);
      m.index_type = GL_UNSIGNED_INT;
    }
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    glBindVertexArray(0);
    m.index_count = static_cast<GLsizei>(d.indices.size());
    m.triangles = static_cast<int>(d.triangle_count());
  }

  /// Binds `mesh`'s VAO with its instance attributes pointing at the batch's instances.
  const GlMesh* bind_batch(const Batch& b) {
    const GlMesh* m = meshes_.get(b.mesh.index, b.mesh.generation);
    // A dead mesh gives null, and both callers then skip the batch.
    if (!m) return nullptr;
    glBindVertexArray(m->vao);
    // Only the pointers set below pick up this buffer; the position, normal, uv and colour
    // attributes keep the mesh's own.
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
    // GLES 3.0 instanced draws cannot start at a given instance, so the start goes into the
    // attribute offsets. They must be set again for every batch, since batches of one mesh share
    // its vertex array.
    const size_t base = b.first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(render_detail::kAttrModel0 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + c * 16));
    // The matrix fills four consecutive vec4 attributes, 16 bytes apart from the start of
    // Instance; the tint has an offset of its own.
    glVertexAttribPointer(render_detail::kAttrTint, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, tint)));
    return m;
  }

  void draw_elements(const GlMesh& m, const Batch& b) {
    glDrawElementsInstanced(GL_TRIANGLES, m.index_count, m.index_type, nullptr, static_cast<GLsizei>(b.count));
    ++stats_.draw_calls;
    // Counts what is sent to the GPU, so shadow casters and both passes of a see-through
    // double-sided mesh are included.
    stats_.triangles += m.triangles * static_cast<int>(b.count);
  }

  // Renders the casters' depth from the light and leaves the matrix in light_view_proj_ for
  // set_frame_uniforms. False means the cameras are drawn without shadows, whether by choice, for
  // lack of casters or because the target failed.
  bool draw_shadow_pass(const RenderList& list, const std::vector<Batch>& casters) {
    if (!list.light.shadows || casters.empty()) return false;
    std::string error;
    if (!shadow_.ensure(options_.shadow_map_size, &error)) {
      log_warning_once("render: shadows off: " + error);
      return false;
    }
    const DirectionalLight& L = list.light;
    vec3 dir = L.direction.normalized();
    // A zero direction stays zero when normalised and gives no view, so the light then falls
    // straight down.
    if (dir.sqr_length() == 0) dir = vec3(0, -1, 0);
    const float r = std::max(L.shadow_radius, 0.01f);
    // look_at needs an up vector that is not parallel to the view. Within about 8 degrees of
    // vertical, z takes the place of y.
    vec3 up = std::fabs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    // The eye stands two radii back and the far plane is at four, so the centre lies midway in
    // depth. With r = 10 the eye is 20 away and the box reaches 20 past the centre, over a 20x20
    // area.
    mat4 view = mat4::look_at(L.shadow_center - dir * (r * 2), L.shadow_center, up);
    light_view_proj_ = mat4::ortho(-r, r, -r, r, 0.01f, r * 4) * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo());
    glViewport(0, 0, shadow_.size(), shadow_.size());
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // thin and open shapes cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
    // themselves through rounding.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(programs_.shadow.id);
    glUniformMatrix4fv(programs_.shadow.light_view_proj, 1, GL_FALSE, light_view_proj_.m);
    for (const Batch& b : casters)
      if (const GlMesh* m = bind_batch(b)) draw_elements(*m, b);
    // The offset would otherwise shift the depth of everything the cameras draw next.
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
  }

  // Sets what stays the same for all of a camera's batches and leaves the surface program in use,
  // as set_material requires. draw_camera therefore calls it after the background, which switches
  // programs.
  void set_frame_uniforms(const RenderList& list, const CameraPlan& cp, bool shadow_on) {
    const auto& s = programs_.surface;
    const DirectionalLight& L = list.light;
    glUseProgram(s.id);
    glUniformMatrix4fv(s.view_proj, 1, GL_FALSE, cp.view_projection.m);
    glUniformMatrix4fv(s.light_view_proj, 1, GL_FALSE, light_view_proj_.m);
    glUniform3f(s.camera_pos, cp.eye.x, cp.eye.y, cp.eye.z);
    // The list gives the direction the light travels, while the uniform takes the direction
    // towards the light.
    vec3 to_light = -L.direction.normalized();
    glUniform3f(s.light_dir, to_light.x, to_light.y, to_light.z);
    set_rgb(s.light_color, L.light_color, L.intensity);
    set_rgb(s.sky, L.ambient_sky, L.ambient_intensity);
    set_rgb(s.ground, L.ambient_ground, L.ambient_intensity);
    glUniform1f(s.shadow_strength, std::clamp(L.shadow_strength, 0.0f, 1.0f));
    // The width of one shadow texel in texture coordinates, for example 1/1024 for a map of 1024;
    // zero when there is no map.
    float texel = shadow_on ? 1.0f / static_cast<float>(shadow_.size()) : 0.0f;
    glUniform2f(s.shadow_texel, texel, texel);
    // The fourth component carries the on/off switch for fog in place of an alpha.
    glUniform4f(s.fog_color, list.fog.fog_color.r, list.fog.fog_color.g, list.fog.fog_color.b, list.fog.enabled ? 1.0f : 0.0f);
    // Keeps the end beyond the start, so the range is never zero or negative: start 20 with end 10
    // becomes 20 to 20.01.
    glUniform2f(s.fog_range, list.fog.start, std::max(list.fog.end, list.fog.start + 0.01f));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_on ? shadow_.texture() : 0);
    // Later texture binds go to whichever unit is active, so it has to return to 0 after the
    // shadow map.
    glActiveTexture(GL_TEXTURE0);
  }

  // Sets the per-material uniforms and texture; the blend mode is left to draw_batches. The
  // surface program must already be in use.
  void set_material(const Material& m, bool shadow_on) {
    const auto& s = programs_.surface;
    glUniform4f(s.base, m.base_color.r, m.base_color.g, m.base_color.b, m.base_color.a);
    set_rgb(s.emissive, m.emissive);
    glUniform1f(s.rim, m.rim);
    glUniform1f(s.gloss, m.gloss);
    glUniform1i(s.lit, m.shading == Shading::lit ? 1 : 0);
    GLuint tex = texture_of(m.texture);
    glUniform1i(s.has_texture, tex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(s.pattern, static_cast<int>(m.pattern.kind));
    glUniform4f(s.pattern_tint, m.pattern.tint.r, m.pattern.tint.g, m.pattern.tint.b, m.pattern.tint.a);
    glUniform2f(s.pattern_params, m.pattern.frequency, std::clamp(m.pattern.width, 0.0f, 1.0f));
    // Needs both a shadow map for this camera and a material that accepts shadows.
    glUniform1i(s.shadow_on, shadow_on && m.receive_shadow ? 1 : 0);
  }

  // Returns 0 for "no texture", which callers turn into has_texture = 0. An empty id is normal and
  // silent, while an id whose texture was destroyed is logged once.
  GLuint texture_of(TextureId id) {
    if (!id) return 0;
    const GLuint* t = textures_.get(id.index, id.generation);
    if (!t) log_warning_once("render: a material names a destroyed texture");
    return t ? *t : 0;
  }

  // Sets blending and depth writing together. A blended surface still tests depth but does not
  // write it, so it cannot hide what is drawn behind it later. Anything that clears depth
  // afterwards has to turn the mask back on.
  void set_blend(BlendMode b) {
    if (b == BlendMode::opaque) {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Destination alpha stays 1, so the finished frame is opaque.
    if (b == BlendMode::additive)
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  }

  // Draws the batches in the order given, which matters for the transparent ones, and expects
  // set_frame_uniforms to have run for the same camera.
  void draw_batches(const RenderList& list, const CameraPlan& cp, const std::vector<Batch>& batches, bool shadow_on) {
    uint32_t bound_material = UINT32_MAX;
    for (const Batch& b : batches) {
      const GlMesh* mesh = bind_batch(b);
      if (!mesh) continue;
      const Material& m = list.materials[b.material];
      // Neighbouring batches with the same material skip the state changes. The marker is local,
      // so each call sets its first material afresh, whatever was bound before.
      if (b.material != bound_material) {
        set_material(m, shadow_on);
        set_blend(m.blend);
        bound_material = b.material;
      }
      // Outward faces wind counter-clockwise in world space; a mirroring view or model flips that.
      glFrontFace(cp.view_mirrored != b.mirrored ? GL_CW : GL_CCW);
      stats_.instances += static_cast<int>(b.count);
      if (!m.double_sided) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        draw_elements(*mesh, b);
      } else if (m.blend == BlendMode::opaque) {
        glDisable(GL_CULL_FACE);
        draw_elements(*mesh, b);
      } else {  // inside first, then outside, so a see-through band blends in order
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        draw_elements(*mesh, b);
        glCullFace(GL_BACK);
        draw_elements(*mesh, b);
      }
    }
  }

  // Draws one camera into whichever framebuffer submit has bound. `rect` is passed separately
  // because it can differ from the planned one.
  void draw_camera(const RenderList& list, const CameraPlan& cp, render_detail::PixelRect rect, bool shadow_on) {
    ++stats_.cameras;
    const Camera& cam = *cp.camera;
    glViewport(rect.x, rect.y, rect.w, rect.h);
    // glClear ignores the viewport, so the scissor is what keeps this camera's clears inside its
    // own rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.w, rect.h);
    // A blended draw before this one may have turned depth writes off, and the depth clear would
    // then do nothing.
    glDepthMask(GL_TRUE);
    if (cam.clear != CameraClear::nothing) glClear(GL_DEPTH_BUFFER_BIT);
    if (cam.clear == CameraClear::background) {
      // The background ignores depth and lies behind everything, so it neither tests nor writes
      // it; with the depth test off GL writes no depth either.
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glUseProgram(programs_.background.id);
      set_rgb(programs_.background.top, cam.background_top);
      set_rgb(programs_.background.bottom, cam.background_bottom);
      glBindVertexArray(empty_vao_);
      // Three vertices without attributes; the shader has only the vertex number to place them by,
      // and the scissor trims the result to the camera.
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats_.draw_calls;
      ++stats_.triangles;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    set_frame_uniforms(list, cp, shadow_on);
    // Opaque surfaces go first and fill in the depth, so that transparent ones and particles are
    // hidden where something solid is in front.
    draw_batches(list, cp, cp.opaque, shadow_on);
    draw_batches(list, cp, cp.transparent, shadow_on);
    draw_particles(list, cp);
    set_blend(BlendMode::opaque);
    glEnable(GL_CULL_FACE);
  }

  // Packs the sprites of all particle batches into one buffer, once per submit, so that several
  // cameras can draw from it.
  void upload_sprites(const RenderList& list) {
    sprite_offsets_.assign(list.particles.size(), 0);
    sprites_.clear();
    for (size_t i = 0; i < list.particles.size(); ++i) {
      // The index of the batch's first sprite: batches of 3, 0 and 5 sprites start at 0, 3 and 3.
      sprite_offsets_[i] = sprites_.size();
      for (const ParticleSprite& p : list.particles[i].sprites)
        sprites_.push_back({{p.position.x, p.position.y, p.position.z, p.size},
                            {p.tint.r, p.tint.g, p.tint.b, p.tint.a},
                            p.rotation * kDeg2Rad});
    }
    if (sprites_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    size_t bytes = sprites_.size() * sizeof(SpriteInstance);
    // Grows as the instance buffer does, at least doubling and never shrinking.
    if (bytes > sprite_capacity_) {
      sprite_capacity_ = std::max(bytes, sprite_capacity_ * 2);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprite_capacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sprites_.data());
  }

  // Draws the camera's particle batches as quads turned towards it, from the buffer that
  // upload_sprites filled for the same list.
  void draw_particles(const RenderList& list, const CameraPlan& cp) {
    if (cp.particles.empty()) return;
    const auto& p = programs_.particle;
    glUseProgram(p.id);
    glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, cp.view_projection.m);
    // The view's first two rows are the camera's right and up axes in world space.
    glUniform3f(p.cam_right, cp.view.m[0], cp.view.m[4], cp.view.m[8]);
    glUniform3f(p.cam_up, cp.view.m[1], cp.view.m[5], cp.view.m[9]);
    glUniform3f(p.camera_pos, cp.eye.x, cp.eye.y, cp.eye.z);
    glUniform4f(p.fog_color, list.fog.fog_color.r, list.fog.fog_color.g, list.fog.fog_color.b, list.fog.enabled ? 1.0f : 0.0f);
    glUniform2f(p.fog_range, list.fog.start, std::max(list.fog.end, list.fog.start + 0.01f));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(sprite_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
    using namespace render_detail;
    // All of the sprite attributes advance per instance, so the four corners differ only by their
    // vertex number in the shader.
    for (GLuint a : {kAttrSpritePosSize, kAttrSpriteColor, kAttrSpriteRotation}) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    for (const ParticleBatch* pb : cp.particles) {
      // The pointer difference recovers the batch's index, so `pb` must point into list.particles
      // of the very list that was uploaded.
      const size_t base = sprite_offsets_[static_cast<size_t>(pb - list.particles.data())] * sizeof(SpriteInstance);
      glVertexAttribPointer(kAttrSpritePosSize, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteInstance), reinterpret_cast<void*>(base));
      glVertexAttribPointer(kAttrSpriteColor, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteInstance),
                            reinterpret_cast<void*>(base + offsetof(SpriteInstance, rgba)));
      glVertexAttribPointer(kAttrSpriteRotation, 1, GL_FLOAT, GL_FALSE, sizeof(SpriteInstance),
                            reinterpret_cast<void*>(base + offsetof(SpriteInstance, rotation)));
      // Particles never draw as opaque: that mode would write depth, and a sprite's whole square
      // would hide what lies behind it.
      set_blend(pb->blend == BlendMode::opaque ? BlendMode::alpha : pb->blend);
      GLuint tex = texture_of(pb->texture);
      glUniform1i(p.has_texture, tex ? 1 : 0);
      glBindTexture(GL_TEXTURE_2D, tex);
      // Four strip vertices make the two triangles of each sprite that are counted below.
      glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(pb->sprites.size()));
      ++stats_.draw_calls;
      stats_.particles += static_cast<int>(pb->sprites.size());
      stats_.triangles += 2 * static_cast<int>(pb->sprites.size());
    }
  }

  /// `tex` stretched over the whole frame (its first row at the bottom), opaque.
  void draw_texture_over_frame(GLuint tex) {
    const float w = static_cast<float>(frame_.width()), h = static_cast<float>(frame_.height());
    // Two triangles in frame pixels with a white tint, which leaves the texture's colours alone. v
    // runs upwards with y because a rendered texture has its bottom row first, unlike uploaded
    // pictures.
    const ScreenVertex quad[6] = {{{0, 0}, {0, 0}, {1, 1, 1, 1}}, {{w, 0}, {1, 0}, {1, 1, 1, 1}},
                                  {{w, h}, {1, 1}, {1, 1, 1, 1}}, {{0, 0}, {0, 0}, {1, 1, 1, 1}},
                                  {{w, h}, {1, 1}, {1, 1, 1, 1}}, {{0, h}, {0, 1}, {1, 1, 1, 1}}};
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frame_.width(), frame_.height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    set_blend(BlendMode::opaque);
    glUseProgram(programs_.screen.id);
    glUniform2f(programs_.screen.screen_size, w, h);
    glUniform1i(programs_.screen.has_texture, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(screen_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, screen_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.draw_calls;
    // The texture belongs to a target that is drawn into again, and it should not still be bound
    // for sampling then.
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
  }

  /// The screen quads [begin, end).
  void draw_screen_quads(const RenderList& list, size_t begin, size_t end) {
    // An empty range is common, as when two over-UI cameras share a canvas order.
    if (begin >= end) return;
    screen_verts_.clear();
    for (size_t k = begin; k < end; ++k) {
      const ScreenQuad& q = list.screen_quads[k];
      auto v = [&](float x, float y, float u, float t) {
        screen_verts_.push_back({{x, y}, {u, t}, {q.tint.r, q.tint.g, q.tint.b, q.tint.a}});
      };
      // y grows upwards on screen while v0 is the texture's top row.
      v(q.x, q.y, q.u0, q.v1);
      v(q.x + q.w, q.y, q.u1, q.v1);
      v(q.x + q.w, q.y + q.h, q.u1, q.v0);
      v(q.x, q.y, q.u0, q.v1);
      v(q.x + q.w, q.y + q.h, q.u1, q.v0);
      v(q.x, q.y + q.h, q.u0, q.v0);
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frame_.width(), frame_.height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    set_blend(BlendMode::alpha);
    glUseProgram(programs_.screen.id);
    glUniform2f(programs_.screen.screen_size, static_cast<float>(frame_.width()), static_cast<float>(frame_.height()));
    glBindVertexArray(screen_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, screen_vbo_);
    // Replaces the whole storage each time, so earlier quads that the GPU has yet to draw keep
    // their own copy.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(screen_verts_.size() * sizeof(ScreenVertex)),
                 screen_verts_.data(), GL_STREAM_DRAW);
    size_t run = begin;
    // Merges neighbouring quads with the same texture into one draw without changing their order.
    // It runs on to i == end so that the last run is flushed: for textures A, A, B from begin = 4,
    // it draws vertices 0 to 11 at i = 6 and 12 to 17 at i = 7.
    for (size_t i = begin + 1; i <= end; ++i) {
      if (i < end && list.screen_quads[i].texture == list.screen_quads[run].texture) continue;
      GLuint tex = texture_of(list.screen_quads[run].texture);
      // Testing `tex` first keeps the lookup from adding an entry for name 0.
      const bool coverage = tex && texture_info_[tex].format == TextureFormat::coverage8;
      // 0 draws the plain tint, 1 a colour texture and 2 a one-channel coverage texture.
      glUniform1i(programs_.screen.has_texture, !tex ? 0 : coverage ? 2 : 1);
      glBindTexture(GL_TEXTURE_2D, tex);
      // The vertex buffer starts at quad `begin`, not at quad 0, hence the subtraction; each quad
      // has 6 vertices.
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>((run - begin) * 6), static_cast<GLsizei>((i - run) * 6));
      ++stats_.draw_calls;
      stats_.screen_quads += static_cast<int>(i - run);
      stats_.triangles += 2 * static_cast<int>(i - run);
      run = i;
    }
    set_blend(BlendMode::opaque);
    glEnable(GL_DEPTH_TEST);
  }

  GlContext& ctx_;
  // A private copy that changes: init clamps the shadow size, and set_scene_scale replaces the
  // scale, which takes effect at the next begin_frame.
  GlRendererOptions options_;
  int samples_ = 1;
  render_detail::Programs programs_;
  render_detail::FrameTarget frame_;
  render_detail::FrameTarget scene_;  // the 3D below the UI, while scaled_
  render_detail::ShadowTarget shadow_;
  struct FrameSize {
    int w, h;
  };
  // scaled_ holds for the whole frame, while composited_ starts over with each submit.
  bool scaled_ = false, composited_ = false;
  bool direct_ = false;               // this frame draws straight into the window (keeps_frame off)
  bool frame_clear_pending_ = false;  // the frame's clear waits for submit to choose its target
  SlotTable<GlMesh> meshes_;
  SlotTable<GLuint> textures_;
  struct TextureInfo {
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::rgba8;
    bool smooth = true;  // with mipmaps to keep up to date
  };
  // Keyed by GL name, not by TextureId, because the drawing code has only the name at hand.
  std::unordered_map<GLuint, TextureInfo> texture_info_;
  render_detail::VideoPass video_;
  render_detail::Plan plan_;
  // Written by the shadow pass and read for each camera after it, so a camera that reuses the map
  // also gets the matrix that fits it.
  mat4 light_view_proj_;
  GLuint instance_vbo_ = 0, sprite_vbo_ = 0, screen_vbo_ = 0;
  GLuint empty_vao_ = 0, sprite_vao_ = 0, screen_vao_ = 0;
  // In bytes, as allocated on the GPU; the part in use may be smaller.
  size_t instance_capacity_ = 0, sprite_capacity_ = 0;
  std::vector<SpriteInstance> sprites_;
  std::vector<size_t> sprite_offsets_;
  std::vector<ScreenVertex> screen_verts_;
  RenderStats stats_;
  bool in_frame_ = false;
  // Whether the frame target holds a finished picture that read_pixels may return.
  bool has_frame_ = false;
  // Read once at construction, so a later change to the environment has no effect on this
  // renderer.
  const bool errors_every_frame_ = gl_errors_every_frame();
  std::chrono::steady_clock::time_point errors_checked_{};  // the first frame is always checked
};

}  // namespace

// Returns null, with the reason in `error`, if a program, the video pass or the GL setup fails.
// The caller keeps ownership of the context and must keep it alive for as long as the renderer
// exists.
std::unique_ptr<Renderer> make_gl_renderer(GlContext& context, const GlRendererOptions& options, std::string* error) {
  // init makes GL calls at once, and they go to whichever context is current.
  context.make_current();
  auto r = std::make_unique<GlRenderer>(context, options);
  if (!r->init(error)) return nullptr;
  return r;
}

}  // namespace unveil
