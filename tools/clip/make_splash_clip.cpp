// Makes the splash clip: the game's title under a pleated veil, a blade's streak cuts the veil,
// its halves fall away in a burst of gold and the title settles. Drawn frame by frame with the
// game's own renderer offscreen and encoded as Ogg Theora.
//
//   SDL_VIDEODRIVER=offscreen ./build/unveil_make_clip assets/video/splash.ogv [--frames-png DIR]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "clip_encoder.h"
#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/headless/headless_device.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/ui_painter.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

using namespace unveil;

namespace {

// Both sides are multiples of 16, so the encoder adds no padding.
constexpr int kW = 720, kH = 1280, kFps = 30;
constexpr double kSeconds = 1.6;  // the last 0.4 s hold the settled title
constexpr color kSkyTop = color::hex(0xbcb1f0), kSkyBottom = color::hex(0xffe4ec);
constexpr color kInk = color::hex(0x1e2445), kInkSoft = color::hex(0x2e3566), kGold = color::hex(0xffc23d);

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Progress of t through a time window, held at 0 before and 1 after: phase(0.55, 0.5, 0.6) is 0.5.
// `from` must differ from `to`, or the division fails.
float phase(float t, float from, float to) { return clamp01((t - from) / (to - from)); }
float ease_out(float x) { return 1 - (1 - x) * (1 - x) * (1 - x); }
float ease_in(float x) { return x * x; }
// Runs from 0 to 1 but passes its goal on the way, peaking at about 1.1 near x = 0.58.
float out_back(float x) {
  const float c1 = 1.70158f, c3 = c1 + 1;
  return 1 + c3 * std::pow(x - 1, 3.0f) + c1 * std::pow(x - 1, 2.0f);
}

// Both anchors sit at the parent's centre, so `pos` is an offset from there and `size` is the full
// size. The pivot says which point of the rectangle lands on `pos`.
Object* rect(Object* parent, const char* name, vec2 pos, vec2 size, vec2 pivot = {0.5f, 0.5f}) {
  Object* o = create_object(name, parent);
  auto* rt = o->add_component<rect_transform>();
  rt->anchor_min = rt->anchor_max = {0.5f, 0.5f};
  rt->pivot = pivot;
  rt->anchored_position = pos;
  rt->size_delta = size;
  return o;
}
image* paint(Object* o, color c, Sprite s = {}) {
  auto* img = o->add_component<image>();
  img->color = c;
  img->sprite = s;
  return img;
}
void place(Object* o, vec2 pos) { o->get_component<rect_transform>()->anchored_position = pos; }
// Scales the alpha of a base colour passed in, not of img->color; otherwise the fades would
// multiply up from frame to frame.
void fade(image* img, color c, float alpha) { img->color = {c.r, c.g, c.b, c.a * alpha}; }

/// One half of the veil: a dark panel with lighter pleats, pivoted on the cut line.
struct VeilHalf {
  Object* root = nullptr;
  // Each image with its full-strength colour, which fade() needs again on every frame.
  std::vector<std::pair<image*, color>> parts;
};

VeilHalf make_half(Object* parent, const char* name, bool top) {
  VeilHalf h;
  const float w = 600, ht = 190;
  // The top half pivots on its lower edge and the bottom half on its upper edge, so at the same
  // position they meet along the cut.
  h.root = rect(parent, name, {0, 0}, {w, ht}, {0.5f, top ? 0.0f : 1.0f});
  h.parts.emplace_back(paint(h.root, kInk, Sprite::rounded_rect(18)), kInk);
  for (int i = 0; i < 9; ++i) {
    // Nine pleats run from -300 + 42 = -258 to -258 + 8 * 64.5 = 258, symmetric about the centre.
    float x = -w / 2 + 42 + static_cast<float>(i) * 64.5f;
    Object* pleat = rect(h.root, "pleat", {x, 0}, {22, ht - 24});
    pleat->get_component<rect_transform>()->anchor_min = pleat->get_component<rect_transform>()->anchor_max = {0.5f, 0.5f};
    h.parts.emplace_back(paint(pleat, kInkSoft, Sprite::rounded_rect(11)), kInkSoft);
  }
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: unveil_make_clip OUT.ogv [--frames-png DIR]\n");
    return 2;
  }
  const std::string out = argv[1];
  std::string png_dir;
  // Stopping at i + 1 < argc means an option without a directory is ignored. If it is given twice,
  // the last one wins.
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--frames-png") png_dir = argv[i + 1];
  // Has to happen before the GL context is made, since SDL reads the variable when its video
  // starts. A value set by the user is kept.
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);

  GlContextOptions o;
  o.width = kW;
  o.height = kH;
  o.hidden = true;
  std::string why;
  auto context = GlContext::create(o, &why);
  std::unique_ptr<Renderer> renderer = context ? make_gl_renderer(*context, {}, &why) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "unveil_make_clip: no GL context: %s\n", why.c_str());
    return 1;
  }
  install_renderer(renderer.get());
  HeadlessDevice device;
  device.set_screen(kW, kH);
  install_device(&device);
  UiPainter painter(*renderer);

  World& world = World::get();
  world.reset();
  Object* sky = create_object("sky");
  auto* cam = sky->add_component<camera>();
  cam->background_top = kSkyTop;
  cam->background_bottom = kSkyBottom;

  Object* root = create_object("canvas");
  root->add_component<rect_transform>();
  root->add_component<canvas>();

  // The title and its gold rule, under the veil.
  Object* title_node = rect(root, "title", {0, 20}, {680, 200});
  auto* title = title_node->add_component<text>();
  title->set_text("UNVEIL");
  title->font = fonts::display_bold();
  title->font_size = 150;
  title->wrap = false;
  title->shadow = true;
  title->shadow_offset = {0, -6};
  Object* rule = rect(root, "rule", {0, -92}, {0, 12});
  image* rule_img = paint(rule, kGold, Sprite::rounded_rect(6));

  VeilHalf top = make_half(root, "veil_top", true);
  VeilHalf bottom = make_half(root, "veil_bottom", false);

  // The blade's streak and its fading trail.
  Object* trail = rect(root, "trail", {0, 0}, {0, 10}, {1, 0.5f});
  image* trail_img = paint(trail, color{1, 1, 1, 0.75f}, Sprite::rounded_rect(5));
  Object* blade = rect(root, "blade", {0, 0}, {120, 30});
  image* blade_img = paint(blade, color{1, 1, 1, 1}, Sprite::soft_rect(14));

  // Sparks thrown from the cut.
  struct Spark {
    Object* o;
    image* img;
    // Not a unit vector: the vertical part is scaled by 0.8, which flattens the burst.
    vec2 dir;
    float speed, size;
  };
  std::vector<Spark> sparks;
  for (int i = 0; i < 18; ++i) {
    // Directions are 20 degrees apart, each shifted by up to 0.3 radians. Sines of the index stand
    // in for random numbers, so every run draws the same sparks, with speeds of 260..400 and sizes
    // of 12..20.
    float a = static_cast<float>(i) / 18.0f * 2 * kPi + 0.3f * std::sin(static_cast<float>(i) * 7.1f);
    float sp = 260 + 140 * (0.5f + 0.5f * std::sin(static_cast<float>(i) * 3.7f));
    float sz = 12 + 8 * (0.5f + 0.5f * std::cos(static_cast<float>(i) * 5.3f));
    Object* s = rect(root, "spark", {0, 0}, {sz, sz});
    sparks.push_back({s, paint(s, kGold, Sprite::circle_shape()), {std::cos(a), std::sin(a) * 0.8f}, sp, sz});
  }

  clip::EncoderSettings es;
  es.width = kW;
  es.height = kH;
  es.fps = kFps;
  es.quality = 50;
  auto enc = clip::Encoder::create(es, &why);
  if (!enc) {
    std::fprintf(stderr, "unveil_make_clip: %s\n", why.c_str());
    return 1;
  }

  // Rounded, since 1.6 has no exact binary form and truncation could lose a frame: 48 frames, the
  // last at t = 47/30.
  const int frames = static_cast<int>(std::lround(kSeconds * kFps));
  RenderList list;
  Image pic;
  for (int f = 0; f < frames; ++f) {
    const float t = static_cast<float>(f) / kFps;
    // Veil: still, then a sway as the blade passes, then its halves part and fall.
    const float cut = phase(t, 0.55f, 1.1f);
    // The sway reaches 4 units at most and dies out between 0.5 and 0.6 s, just as the halves
    // start to part.
    const float sway = std::sin(t * 9.0f) * 4.0f * (1 - phase(t, 0.5f, 0.6f));
    // At t = 0.825 the cut is half done and eases to 0.25, so the top half has moved by (7.5, 130)
    // and the bottom one by (-10, -225).
    place(top.root, {sway + 30 * ease_in(cut), 520 * ease_in(cut)});
    place(bottom.root, {sway - 40 * ease_in(cut), -900 * ease_in(cut)});
    for (VeilHalf* h : {&top, &bottom})
      for (auto& [img, c] : h->parts) fade(img, c, 1 - ease_in(phase(t, 0.7f, 1.1f)));
    // Blade: sweeps across the cut line from left to right.
    const float sweep = phase(t, 0.3f, 0.58f);
    // Travels from -470 to 470, beyond half the 720 width on both sides. Half way through the
    // sweep it is already at 352.5.
    const float bx = -470 + 940 * ease_out(sweep);
    place(blade, {bx, 0});
    // The test on sweep hides the blade before 0.3 s, when the fade-out term alone would still be
    // 1.
    fade(blade_img, {1, 1, 1, 1}, sweep > 0 && t < 0.75f ? 1 - phase(t, 0.58f, 0.75f) : 0);
    place(trail, {bx, 0});
    // The trail's pivot is its right end, which follows the blade, so it grows to the left, up to
    // 940 * 0.9 = 846. The max keeps rounding from making the width negative.
    trail->get_component<rect_transform>()->size_delta = {std::max(0.0f, bx + 470) * 0.9f, 8};
    fade(trail_img, {1, 1, 1, 0.75f}, sweep > 0 ? 1 - phase(t, 0.55f, 0.85f) : 0);
    // Title: grows in with a little overshoot as the veil opens; the rule follows.
    const float grow = phase(t, 0.58f, 0.95f);
    // Scale goes from 0.82 to about 1.018 at the overshoot and settles at 1.
    const float s = 0.82f + 0.18f * out_back(grow);
    title_node->set_local_scale({s, s, 1});
    // Fully opaque once grow reaches 0.4, at about 0.73 s, well before the scaling ends.
    title->color = {1, 1, 1, clamp01(grow * 2.5f)};
    rule->get_component<rect_transform>()->size_delta = {300 * ease_out(phase(t, 0.85f, 1.2f)), 12};
    fade(rule_img, kGold, phase(t, 0.85f, 0.95f));
    // Sparks: out from the cut, slowing and falling, fading.
    const float burst = phase(t, 0.55f, 1.35f);
    for (const Spark& sp : sparks) {
      float d = sp.speed * ease_out(burst) * 1.2f;
      // The squared term acts as gravity: little drop at first, 160 units by the end. The farthest
      // reach is speed * 1.2, or 312..480.
      place(sp.o, {sp.dir.x * d, sp.dir.y * d - 160 * burst * burst});
      // Before the burst all the sparks lie stacked at the centre, so they must stay invisible
      // until it starts.
      fade(sp.img, kGold, burst > 0 ? 1 - ease_in(burst) : 0);
      float k = 1 - 0.5f * burst;
      sp.o->set_local_scale({k, k, 1});
    }

    // The scene must be stepped after the values above are set and before the list is filled. A
    // fixed step of 1/30 s, not measured time, keeps the motion independent of how fast frames are
    // drawn.
    world.frame(1.0f / kFps);
    fill_render_list(list);
    painter.paint(list, kW, kH);
    renderer->begin_frame(kW, kH);
    renderer->submit(list);
    renderer->end_frame();
    if (!renderer->read_pixels(pic)) {
      std::fprintf(stderr, "unveil_make_clip: cannot read the frame back\n");
      return 1;
    }
    if (!png_dir.empty()) write_png(pic, png_dir + "/frame" + std::to_string(f) + ".png");
    // The encoder copies the pixels, so `pic` can take the next frame.
    enc->add_frame(pic.rgba.data());
  }
  std::vector<uint8_t> bytes = enc->finish();
  // The scene goes first, while device and renderer are still installed; then both global pointers
  // are dropped before the locals behind them are destroyed.
  world.reset();
  install_device(nullptr);
  install_renderer(nullptr);
  if (!clip::write_file(out, bytes)) {
    std::fprintf(stderr, "unveil_make_clip: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %d frames, %dx%d, %.1f KB\n", out.c_str(), frames, kW, kH, static_cast<double>(bytes.size()) / 1024);
  return 0;
}
