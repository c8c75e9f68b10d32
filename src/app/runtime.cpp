#include "app/runtime.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/save_notice.h"
#include "app/report.h"
#include "app/game_flow_app.h"
#include "app/report_local.h"
#include "app/report_sound.h"
#include "app/report_ui.h"
#include "app/service_kits.h"
#include "app/web_page.h"
#include "content/content.h"
#include "engine/audio/sdl_audio.h"
#include "engine/core/world.h"
#include "engine/device/sdl_device.h"
#include "engine/physics/bullet_world.h"
#include "engine/device/sdl_events.h"
#include "engine/headless/headless_device.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/store/data_dir.h"
#include "engine/store/data_lock.h"
#include "engine/store/memory_prefs.h"
#include "engine/store/sqlite_prefs.h"
#include "engine/ui/ui_painter.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/ui.h"
#include "ui/ui_texts.h"

namespace unveil {
namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kReferenceWidth = 720, kReferenceHeight = 1280;

double seconds_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

/// The default portrait window, scaled down to fit the desktop it opens on.
void window_size(int& w, int& h) {
  w = kReferenceWidth;
  h = kReferenceHeight;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 40) {
    float s = static_cast<float>(usable.h - 40) / static_cast<float>(h);
    w = static_cast<int>(static_cast<float>(w) * s);
    h = static_cast<int>(static_cast<float>(h) * s);
  }
}

/// What the program draws with: a GL context and renderer, or nothing (headless, no screenshot).
struct Picture {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiPainter> ui;
  RenderList list;
  int width = kReferenceWidth, height = kReferenceHeight;
  std::chrono::steady_clock::time_point first_shown{};  // when the first frame was finished

  void draw() {
    if (!renderer) return;
    fill_render_list(list);
    if (ui) ui->paint(list, width, height);
    renderer->begin_frame(width, height);
    renderer->submit(list);
    renderer->end_frame();
    if (first_shown == std::chrono::steady_clock::time_point{}) first_shown = std::chrono::steady_clock::now();
  }
};

/// The 3D's share of the pixels on a screen of `device_pixel_ratio` device pixels per point: a
/// dense screen (a phone's 3) draws it at 1.5 pixels per point and scales it up under the UI,
/// which keeps every device pixel.
float scene_scale_for(double device_pixel_ratio) {
  return device_pixel_ratio > 1.5 ? static_cast<float>(1.5 / device_pixel_ratio) : 1.0f;
}

bool open_picture(Picture& p, bool visible, float render_scale, std::string& error) {
  GlContextOptions o;
  o.hidden = !visible;
  if (visible) window_size(o.width, o.height);
  p.context = GlContext::create(o, &error);
  if (!p.context) return false;
  p.context->drawable_size(p.width, p.height);
  GlRendererOptions ro;
#if defined(__EMSCRIPTEN__)
  ro.scene_scale = scene_scale_for(web_page::device_pixel_ratio());
#else
  int ww = 0, wh = 0;
  if (p.context->window()) SDL_GetWindowSize(p.context->window(), &ww, &wh);
  ro.scene_scale = scene_scale_for(ww > 0 ? double(p.width) / ww : 1.0);
#endif
  // A live window on a software rasteriser (Mesa's llvmpipe) pays for every sample, shadow texel
  // and pixel on the CPU: draw it plainer there so it keeps its frame rate. Screenshots keep the
  // full look.
  if (visible && p.context->description().find("llvmpipe") != std::string::npos) {
    ro.msaa_samples = 1;
    ro.shadow_map_size = 1024;
    ro.scene_scale = std::min(ro.scene_scale, 0.75f);
  }
  if (render_scale > 0) ro.scene_scale = render_scale;
  p.renderer = make_gl_renderer(*p.context, ro, &error);
  if (!p.renderer) {
    p.context.reset();
    return false;
  }
  p.ui = std::make_unique<UiPainter>(*p.renderer);
  return true;
}
}  // namespace

int run_program(const Options& options) {
  auto wall_start = std::chrono::steady_clock::now();
  if (options.seed) random::seed(*options.seed);
  else random::seed_from_entropy();

  // Headless runs never need a display: a screenshot renders through SDL's offscreen driver.
  if (options.headless && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (options.headless && !std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);

  // The player's records, decided before anything is opened: an autoplay without --data-dir plays
  // on a scratch store in memory and never touches the player's folder; everything else opens the
  // real store, before any scene, so every component reads it.
  MemoryPrefs scratch;
  std::unique_ptr<DataFolderLock> lock;
  std::unique_ptr<SqlitePrefs> store;
  if (options.autoplay && options.data_dir.empty()) {
    install_prefs(&scratch);
    log_info("autoplay: playing on a fresh in-memory store (give --data-dir to keep its records)");
  } else {
    const std::string folder = user_data_dir(options.data_dir);
    std::error_code ec;
    if (!options.data_dir.empty() && std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "unveil: --data-dir %s names a file, not a folder\n", folder.c_str());
      return 2;
    }
    // A second copy stops here rather than play on a store in memory: every win of a session
    // that looked normal would be gone when it closed.
    lock = std::make_unique<DataFolderLock>(folder);
    if (lock->state() == DataFolderLock::State::taken) {
      std::fprintf(stderr, "unveil: another copy of the game is using the data folder %s; close it first\n", folder.c_str());
      if (!options.headless) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Unveil", ui_texts::get("already_running").c_str(), nullptr);
      }
      return 1;
    }
#if defined(__EMSCRIPTEN__)
    // The page copies changed files whole to IndexedDB: changes go there in a small file of their
    // own a few times a second, and the store itself now and then (tools/web/page/pre.js).
    store = SqlitePrefs::open(prefs_path(folder), SqlitePrefs::Saving::batched);
#else
    store = SqlitePrefs::open(prefs_path(folder));
#endif
    install_prefs(store.get());
    // A folder that cannot be locked cannot be opened either, and the store said so already.
    if (store->persistent() && lock->state() == DataFolderLock::State::unavailable)
      log_warning("prefs: cannot lock the data folder (" + lock->reason() + "); a second copy would not be stopped");
  }
  struct Uninstall {
    ~Uninstall() { install_prefs(nullptr); }
  } uninstall_store;  // every return below leaves no store installed that is about to go

  const bool windowed = !options.headless;
  const bool drawing = windowed || !options.screenshot.empty();
  if (drawing && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_error(std::string("cannot start SDL video: ") + SDL_GetError());
    if (windowed) return 1;
  }

  HeadlessDevice headless_device;
  SdlDevice sdl_device;
  headless_device.set_network_reachable(!options.offline);
  sdl_device.set_offline(options.offline);
  install_device(windowed ? static_cast<Device*>(&sdl_device) : &headless_device);

  Picture picture;
  if (drawing) {
    std::string why;
    if (!open_picture(picture, windowed, options.render_scale, why)) {
      log_error("cannot open an OpenGL ES 3 " + std::string(windowed ? "window" : "offscreen context") + ": " + why);
      if (windowed) {
        std::fprintf(stderr, "unveil: no window could be opened here; try --headless\n");
        install_prefs(nullptr);
        return 1;
      }
    } else {
      install_renderer(picture.renderer.get());
      log_info("renderer: " + picture.context->description());
    }
  }
  if (!options.lang.empty()) {
    sdl_device.set_locale(options.lang);
    headless_device.set_locale(options.lang);
  }
  sdl_device.set_window_size(picture.width, picture.height);
  headless_device.set_screen(picture.width, picture.height);

  // Sound: the real mixer in a window; headless runs keep the recording backend, so a report can
  // tell what was played.
  std::unique_ptr<SdlAudio> sdl_audio;
  if (windowed) {
    sdl_audio = std::make_unique<SdlAudio>();
    install_audio(sdl_audio.get());
  }

  add_sound_report();
  add_ui_report();
  add_local_report();
  add_game_flow_app(options);
  install_autoplay(options);

  World& world = World::get();
  BulletPhysics physics;
  physics.install();
  // The service kits on a simulated network; a seeded run decides every request the same way.
  ServiceKitOptions kit_options;
  kit_options.network.offline = options.offline;
  kit_options.network.seed = options.seed ? *options.seed : static_cast<uint64_t>(random::range(0, 1 << 30));
  kit_options.ads = ads_mode(options.ads);
  // The kit's file sits beside the records, and an autoplay on a scratch store keeps it in memory too.
  if (store) kit_options.games_db_path = games_kit_path(user_data_dir(options.data_dir));
  ServiceKits kits(kit_options);
  register_content(ContentOptions{options.dev || options.statue > 0});
  // A window opens on the splash clip, which then loads the game; headless runs go straight to
  // the game unless asked for the splash.
  scenes::load_scene_now(windowed || options.splash ? "splash" : "game");
  kits.started();
  if (store && store->persistent()) add_save_notice(store.get());

  const int64_t frames = options.frames.value_or(options.headless ? 600 : -1);
  int64_t done = 0;
  bool running = true, paused = false;
  std::chrono::steady_clock::time_point first_frame_end{};  // without a picture, the first frame's end
  SdlEventSink sink;
  sink.quit = [&] { running = false; };
  sink.application_pause = [&](bool p) {
    if (p == paused) return;
    paused = p;
    world.application_pause(p);
  };
  sink.text_input = [](const char* utf8) { ui::queue_text_input(utf8); };
  sink.edit_key = [](bool backspace) { ui::queue_edit_key(backspace ? ui::edit_key::backspace : ui::edit_key::enter); };
  sink.resized = [&](int w, int h) {
    picture.width = w;
    picture.height = h;
    sdl_device.set_window_size(w, h);
  };

  std::vector<double> frame_work_ms;  // a window's frames: the world's frame with its drawing
  if (windowed) {
    world.hooks().render = [&] { picture.draw(); };
    // One frame of a window: the platform's events, then the world on the wall clock.
    auto last = std::chrono::steady_clock::now();
    auto window_frame = [&] {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(picture.context->window(), &ww, &wh);
      // The platform's text input (and a phone's keyboard) runs while an input field has focus.
      if (ui::text_input_active() != (SDL_IsTextInputActive() == SDL_TRUE))
        ui::text_input_active() ? SDL_StartTextInput() : SDL_StopTextInput();
      pump_sdl_events(sink, {picture.width, picture.height, ww, wh});
      auto now = std::chrono::steady_clock::now();
      float dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
      last = now;
      world.frame(done == 0 ? kFrameSeconds : dt);
      if (done == 0) first_frame_end = std::chrono::steady_clock::now();
      ++done;
      return now;
    };
    auto more = [&] { return running && (frames < 0 || done < frames) && !sdl_device.quit_requested(); };
#if defined(__EMSCRIPTEN__)
    // A page draws only between calls: the browser calls one frame at a time and this never returns.
    web_page::on_visibility(sink.application_pause);
    // The service kits' network: its own clock and the requests on their way, so a script can
    // tell when the kits have settled (offer cards shown) from the game's frames, not a timer.
    web_page::on_report([&kits](Report& r) {
      r.add("net_seconds", kits.network.now());
      r.add("net_pending", static_cast<long long>(kits.network.pending()));
    });
    web_page::run_frames([&] {
      window_frame();
      return more();
    });
#endif
    while (more()) {
      auto now = window_frame();
      // vsync paces the loop; without it (some drivers), sleep to about 60 frames a second.
      double spent = seconds_since(now);
      frame_work_ms.push_back(spent * 1000);
      if (spent < kFrameSeconds * 0.5) std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds - spent));
    }
  } else {
    // A virtual clock: every frame is 1/60 s, and nothing sleeps. Only the last frame is drawn.
    world.hooks().render = [&] {
      if (picture.renderer && frames >= 0 && done == frames - 1) picture.draw();
    };
    for (; frames < 0 || done < frames; ++done) {
      world.frame(kFrameSeconds);
      if (done == 0) first_frame_end = std::chrono::steady_clock::now();
    }
  }

  int status = 0;
  if (!options.screenshot.empty()) {
    if (!picture.renderer) {
      log_error("no picture to write to " + options.screenshot + ": rendering is not available");
      status = 1;
    } else if (done == 0) {
      picture.draw();
    }
    if (picture.renderer && !picture.renderer->write_png(options.screenshot)) status = 1;
  }

  if (options.report) {
    Report r;
    r.add("frames", static_cast<long long>(done));
    r.add("simulated_seconds", static_cast<double>(world.now()));
    r.add("wall_seconds", seconds_since(wall_start));
    // The first frame shown; a run that draws nothing counts to the end of its first frame.
    const auto first = picture.first_shown != std::chrono::steady_clock::time_point{} ? picture.first_shown : first_frame_end;
    if (first != std::chrono::steady_clock::time_point{})
      r.add("first_frame_seconds", std::chrono::duration<double>(first - wall_start).count());
    if (picture.first_shown != std::chrono::steady_clock::time_point{}) r.add("draw_calls", picture.renderer->stats().draw_calls);
    if (!frame_work_ms.empty()) {
      std::sort(frame_work_ms.begin(), frame_work_ms.end());
      auto at = [&](double q) { return frame_work_ms[std::min(frame_work_ms.size() - 1, size_t(q * double(frame_work_ms.size())))]; };
      r.add("frame_work_ms_p50", at(0.5));
      r.add("frame_work_ms_p99", at(0.99));
    }
    run_report_contributors(r);
    kits.report(r);
    std::printf("%s\n", r.json().c_str());
  }

  world.reset();
  install_audio(nullptr);
  install_renderer(nullptr);
  install_device(nullptr);
  install_prefs(nullptr);
  if (drawing) {
    picture.ui.reset();
    picture.renderer.reset();
    picture.context.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  return status;
}

}  // namespace unveil
