// The renderer of headless runs: real handle tables and the GPU renderer's batching, no pixels.
#include "engine/render/frame_plan.h"
#include "engine/core/slot_table.h"
#include "platform/log.h"
#include "platform/render.h"

namespace unveil {

namespace {

// Keeps handles alive and counts what would be drawn, without any GL calls. Mesh and texture
// entries hold only counts and sizes. Each submit plans its list and adds the plan's figures to
// stats_, which begin_frame resets.
class HeadlessRenderer final : public Renderer {
 public:
  MeshId create_mesh(const MeshData& data) override {
    std::string why;
    if (!data.valid(&why)) {
      log_error("render: mesh not created: " + why);
      return {};
    }
    // The empty second member marks the mesh as already built, so triangles() returns this count
    // directly.
    auto k = meshes_.insert({static_cast<int>(data.triangle_count()), {}});
    return {k.index, k.generation};
  }
  // The count of 0 is a placeholder: `build` runs when triangles() is first asked about this mesh,
  // and bad data is reported then rather than here.
  MeshId create_mesh_later(const std::function<MeshData()>& build) override {
    auto k = meshes_.insert({0, build});
    return {k.index, k.generation};
  }
  bool update_mesh(MeshId id, const MeshData& data) override {
    Mesh* m = meshes_.get(id.index, id.generation);
    std::string why;
    // A dead handle skips validation, leaving `why` empty, so the message below is chosen by
    // whether the mesh was found. Invalid data leaves the old entry as it was. Success replaces
    // the entry whole, which also drops a pending build.
    if (!m || !data.valid(&why)) {
      log_error(m ? "render: mesh not updated: " + why : std::string("render: update of a destroyed mesh"));
      return false;
    }
    *m = {static_cast<int>(data.triangle_count()), {}};
    return true;
  }
  void destroy_mesh(MeshId id) override { meshes_.take(id.index, id.generation); }
  bool mesh_alive(MeshId id) const override { return meshes_.get(id.index, id.generation) != nullptr; }

  TextureId create_texture(const TextureDesc& d) override {
    if (d.width <= 0 || d.height <= 0 || !d.rgba) {
      log_error("render: texture not created: empty size or no pixels");
      return {};
    }
    auto k = textures_.insert({d.width, d.height});
    return {k.index, k.generation};
  }
  void destroy_texture(TextureId id) override { textures_.take(id.index, id.generation); }
  bool update_texture_region(TextureId id, int x, int y, int w, int h, const uint8_t* texels) override {
    const TexSize* t = textures_.get(id.index, id.generation);
    // The region must lie fully inside: in a texture 64 wide, x = 60 with w = 4 passes and w = 5
    // is refused. Nothing is stored, so callers learn only whether the update was acceptable.
    if (!t || !texels || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > t->w || y + h > t->h) {
      log_warning_once(t ? "render: texture update outside the texture" : "render: update of a destroyed texture");
      return false;
    }
    return true;
  }
  bool update_texture(TextureId id, const uint8_t* texels, int) override {
    if (!texels || !textures_.get(id.index, id.generation)) {
      log_warning_once("render: update of a destroyed texture");
      return false;
    }
    return true;
  }

  void begin_frame(int w, int h) override {
    width_ = w;
    height_ = h;
    // Figures remain readable after end_frame and until the next frame begins.
    stats_ = {};
  }
  void submit(const RenderList& list) override {
    auto tris = [this](MeshId id) { return triangles(id); };
    // Sizes of zero or less count as 1. The callback can build waiting meshes, so submitting a
    // list may run callers' build functions. plan_stats then reads the plan this call fills.
    render_detail::build_plan(list, width_ > 0 ? width_ : 1, height_ > 0 ? height_ : 1, tris, plan_);
    add(render_detail::plan_stats(list, plan_, tris));
  }
  void end_frame() override {}
  // There are no pixels to give, so this fails without touching the image.
  bool read_pixels(Image&) override { return false; }
  RenderStats stats() const override { return stats_; }

 private:
  // Sums field by field, because a frame may submit several lists. A new RenderStats field must be
  // added here too or it stays at its reset value.
  void add(const RenderStats& s) {
    stats_.cameras += s.cameras;
    stats_.draw_calls += s.draw_calls;
    stats_.instances += s.instances;
    stats_.triangles += s.triangles;
    stats_.particles += s.particles;
    stats_.screen_quads += s.screen_quads;
    stats_.video_quads += s.video_quads;
    stats_.skipped += s.skipped;
  }

  /// A mesh's triangle count, building it first if it waits for its first frame; -1 when dead.
  int triangles(MeshId id) {
    Mesh* m = meshes_.get(id.index, id.generation);
    if (!m) return -1;
    if (m->build) {
      MeshData data = m->build();
      // Clearing the function ensures that it is not run again for this mesh and releases whatever
      // it captured.
      m->build = nullptr;
      std::string why;
      if (!data.valid(&why)) {
        log_error("render: mesh not created: " + why);
        // A failed build removes the mesh, so its handle stops being alive and later lookups
        // return -1 without logging again.
        meshes_.take(id.index, id.generation);
        return -1;
      }
      m->triangles = static_cast<int>(data.triangle_count());
    }
    return m->triangles;
  }

  struct Mesh {
    int triangles = 0;
    std::function<MeshData()> build;  // set until a frame first needs the mesh
  };
  SlotTable<Mesh> meshes_;
  struct TexSize {
    int w = 0, h = 0;
  };
  SlotTable<TexSize> textures_;
  render_detail::Plan plan_;
  RenderStats stats_;
  int width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<Renderer> make_headless_renderer() { return std::make_unique<HeadlessRenderer>(); }

}  // namespace unveil
