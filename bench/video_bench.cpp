// The splash clip's costs:
// - BM_DecodeSplashFrame: one 720 x 1280 frame of the shipped clip decoded (the planes the
//   renderer uploads; goal: at most 2 ms of CPU).
// - BM_SplashOpen: the clip read and its headers parsed, as the splash does before its first frame.
#include <benchmark/benchmark.h>

#include "engine/video/theora_stream.h"
#include "platform/resources.h"

namespace unveil {
namespace {

std::string splash_file() { return resources::asset_root() + "/video/splash.ogv"; }

void BM_DecodeSplashFrame(benchmark::State& state) {
  auto stream = video_detail::Stream::open_file(splash_file(), nullptr);
  if (!stream) {
    state.SkipWithError("the splash clip cannot be opened");
    return;
  }
  for (auto _ : state) {
    if (!stream->next_frame()) {
      state.PauseTiming();
      stream = video_detail::Stream::open_file(splash_file(), nullptr);
      state.ResumeTiming();
      stream->next_frame();
    }
    benchmark::DoNotOptimize(stream->plane(0).data);
  }
  state.counters["width"] = stream->width();
  state.counters["height"] = stream->height();
}
BENCHMARK(BM_DecodeSplashFrame)->Unit(benchmark::kMicrosecond);

void BM_SplashOpen(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(video_detail::Stream::open_file(splash_file(), nullptr));
}
BENCHMARK(BM_SplashOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace unveil
