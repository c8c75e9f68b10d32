// The text engine's costs:
// - BM_FontsOpenAndFirstLabels: what a scene's creation pays for text when no face is open yet:
//   opening the fallback chain of one language and shaping a screen's labels (goal: well under
//   15 ms for every language). The arg is the language's index in the list below.
// - BM_AtlasAfterEveryLanguage: a painter shows four labels of each of the 13 languages in turn
//   (each shown as a scene of its own); counters: atlas_bytes (goal: at most 2 MB), the glyphs
//   held at the end, the repacks the atlas needed and us_per_language.
// - BM_WrapWithoutBreakPoints: lines of a paragraph with no break point at all (every line cut
//   between clusters), by its length in bytes; the time per byte stays flat (linear wrapping:
//   a table cell of megabytes must not hang the game).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/headless/headless_device.h"
#include "engine/ui/text_shaper.h"
#include "engine/ui/ui_painter.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace {
using namespace unveil;

struct Sample {
  const char* lang;
  const char* utf8;
};
// "Tap to play", "best" and a score in each language.
const Sample kSamples[] = {
    {"ko", "\xed\x83\xad\xed\x95\x98\xec\x97\xac \xec\x8b\x9c\xec\x9e\x91 \xc2\xb7 \xec\xb5\x9c\xea\xb3\xa0 \xea\xb8\xb0\xeb\xa1\x9d 120"},
    {"en", "Tap to play \xc2\xb7 Best 120"},
    {"es", "Toca para jugar \xc2\xb7 R\xc3\xa9" "cord 120"},
    {"fr", "Touchez pour jouer \xc2\xb7 Meilleur 120"},
    {"de", "Tippen zum Spielen \xc2\xb7 Bestwert 120"},
    {"ja", "\xe3\x82\xbf\xe3\x83\x83\xe3\x83\x97\xe3\x81\x97\xe3\x81\xa6\xe3\x83\x97\xe3\x83\xac\xe3\x82\xa4\xe3\x83\xbb\xe6\x9c\x80\xe9\xab\x98\xe8\xa8\x98\xe9\x8c\xb2 120"},
    {"zh-Hans", "\xe7\x82\xb9\xe5\x87\xbb\xe5\xbc\x80\xe5\xa7\x8b\xc2\xb7\xe6\x9c\x80\xe9\xab\x98\xe7\xba\xaa\xe5\xbd\x95 120"},
    {"zh-Hant", "\xe9\xbb\x9e\xe6\x93\x8a\xe9\x96\x8b\xe5\xa7\x8b\xc2\xb7\xe6\x9c\x80\xe9\xab\x98\xe7\xb4\x80\xe9\x8c\x84 120"},
    {"ru", "\xd0\x9d\xd0\xb0\xd0\xb6\xd0\xbc\xd0\xb8\xd1\x82\xd0\xb5, \xd1\x87\xd1\x82\xd0\xbe\xd0\xb1\xd1\x8b \xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0\xd1\x82\xd1\x8c \xc2\xb7 \xd0\xa0\xd0\xb5\xd0\xba\xd0\xbe\xd1\x80\xd0\xb4 120"},
    {"id", "Ketuk untuk bermain \xc2\xb7 Terbaik 120"},
    {"pt", "Toque para jogar \xc2\xb7 Recorde 120"},
    {"th", "\xe0\xb9\x81\xe0\xb8\x95\xe0\xb8\xb0\xe0\xb9\x80\xe0\xb8\x9e\xe0\xb8\xb7\xe0\xb9\x88\xe0\xb8\xad\xe0\xb9\x80\xe0\xb8\xa5\xe0\xb9\x88\xe0\xb8\x99 \xc2\xb7 \xe0\xb8\x94\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\x99 120"},
    {"vi", "Ch\xe1\xba\xa1m \xc4\x91\xe1\xbb\x83 ch\xc6\xa1i \xc2\xb7 \xc4\x90i\xe1\xbb\x83m cao nh\xe1\xba\xa5t 120"},
};

void BM_FontsOpenAndFirstLabels(benchmark::State& state) {
  const Sample& s = kSamples[state.range(0)];
  set_log_quiet(true);
  for (auto _ : state) {
    ui_detail::close_fonts();
    ui_detail::TextStyle st;
    st.font = fonts::global(s.lang);
    for (int px : {28, 36, 48, 64, 96}) {  // a screen's worth of label sizes
      st.px = px;
      st.wrap_px = 600;
      benchmark::DoNotOptimize(ui_detail::layout_text(st, s.utf8));
    }
  }
  state.SetLabel(s.lang);
}
BENCHMARK(BM_FontsOpenAndFirstLabels)->DenseRange(0, 12)->Unit(benchmark::kMillisecond);

void BM_AtlasAfterEveryLanguage(benchmark::State& state) {
  set_log_quiet(true);
  HeadlessDevice device;
  device.set_screen(720, 1280);
  install_device(&device);
  auto renderer = make_headless_renderer();
  size_t glyphs = 0;
  int repacks = 0;
  double us = 0;
  for (auto _ : state) {
    UiPainter painter(*renderer);
    auto t0 = std::chrono::steady_clock::now();
    for (const Sample& s : kSamples) {
      World::get().reset();
      Object* root = create_object("canvas");
      root->add_component<rect_transform>();
      root->add_component<canvas>();
      for (int i = 0; i < 4; ++i) {
        Object* o = create_object("label", root);
        auto* rt = o->add_component<rect_transform>();
        rt->anchored_position = {0, -300.0f + i * 150};
        rt->size_delta = {680, 120};
        auto* t = o->add_component<text>();
        t->font = fonts::global(s.lang);
        t->font_size = 28.0f + 14 * i;
        t->set_text(s.utf8);
      }
      RenderList list;
      for (int f = 0; f < 3; ++f) {
        list.clear();
        painter.paint(list, 720, 1280);
      }
    }
    us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / 13;
    glyphs = painter.cached_glyph_count();
    repacks = painter.atlas_repacks();
  }
  World::get().reset();
  install_device(nullptr);
  state.counters["atlas_bytes"] = static_cast<double>(UiPainter::atlas_bytes());
  state.counters["glyphs"] = static_cast<double>(glyphs);
  state.counters["repacks"] = repacks;
  state.counters["us_per_language"] = us;
}
BENCHMARK(BM_AtlasAfterEveryLanguage)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WrapWithoutBreakPoints(benchmark::State& state) {
  const std::string text(static_cast<size_t>(state.range(0)), 'x');
  ui_detail::TextStyle st;
  st.font = fonts::global("en");
  st.px = 32;
  st.wrap_px = 300;
  size_t lines = 0;
  for (auto _ : state) lines = ui_detail::break_lines(st, text).size();
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WrapWithoutBreakPoints)->RangeMultiplier(8)->Range(1 << 12, 1 << 21)->Unit(benchmark::kMillisecond);

}  // namespace
