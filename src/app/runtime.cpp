#include "app/runtime.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/save_notice.h"
#include "app/report.h"
#include "app/game_flow_app.h"
#include "app/input_log.h"
#include "app/report_local.h"
#include "app/report_sound.h"
#include "app/report_ui.h"
#include "app/service_kits.h"
#include "app/state_hash.h"
#include "app/web_page.h"
#include "content/content.h"
#include "engine/audio/sdl_audio.h"
#include "engine/core/input_state.h"
#include "engine/core/install.h"
#include "engine/core/new_game.h"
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
#include "engine/ui/event_system.h"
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
/// dense screen draws it at `per_point` pixels per point and scales it up under the UI, which
/// keeps every device pixel.
float scene_scale_for(double device_pixel_ratio, double per_point) {
  return device_pixel_ratio > per_point ? static_cast<float>(per_point / device_pixel_ratio) : 1.0f;
}

bool open_picture(Picture& p, bool visible, float render_scale, bool keep_pixels, std::string& error) {
  GlContextOptions o;
  o.hidden = !visible;
  if (visible) window_size(o.width, o.height);
  p.context = GlContext::create(o, &error);
  if (!p.context) return false;
  p.context->drawable_size(p.width, p.height);
  GlRendererOptions ro;
#if defined(__EMSCRIPTEN__)
  // A phone's browser: the 3D at one pixel per CSS pixel, so that it costs what it costs on a
  // screen of one device pixel per CSS pixel (at 3, 1.5 pixels per point drew 2.25 times those
  // pixels and made the frame twice as long); the UI's text keeps all three.
  ro.scene_scale = scene_scale_for(web_page::device_pixel_ratio(), 1.0);
#else
  int ww = 0, wh = 0;
  if (p.context->window()) SDL_GetWindowSize(p.context->window(), &ww, &wh);
  ro.scene_scale = scene_scale_for(ww > 0 ? double(p.width) / ww : 1.0, 1.5);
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
  // A window whose pixels nobody reads back (no screenshot) takes its scaled frames directly.
  ro.keeps_frame = !visible || keep_pixels;
  p.renderer = make_gl_renderer(*p.context, ro, &error);
  if (!p.renderer) {
    p.context.reset();
    return false;
  }
  p.ui = std::make_unique<UiPainter>(*p.renderer);
  return true;
}

/// The player's records for one run, installed from `open` until this goes: the one place the
/// store is uninstalled, whichever way the run ends. An autoplay, a recording or a replay without
/// --data-dir plays on a scratch store in memory (so a replay starts from the records its recording
/// started from) and never touches the player's folder; everything else opens the real store,
/// before any scene, so every component reads it.
class PlayerStore {
 public:
  /// The player's records, decided before anything is opened: an autoplay or an input log without
  /// --data-dir plays on a scratch store in memory and never touches the player's folder; everything
  /// else opens the real store, before any scene, so every component reads it. Returns the status to
  /// stop with (said so already), or 0.
  int open(const Options& options) {
    if ((options.autoplay || !options.record.empty() || !options.replay.empty()) && options.data_dir.empty()) {
      install_prefs(&scratch_);
      log_info(std::string(options.autoplay ? "autoplay" : "input log") +
               ": playing on a fresh in-memory store (give --data-dir to keep its records)");
      return 0;
    }
    const std::string folder = user_data_dir(options.data_dir);
    std::error_code ec;
    if (!options.data_dir.empty() && std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
      std::fprintf(stderr, "unveil: --data-dir %s names a file, not a folder\n", folder.c_str());
      return 2;
    }
    // A second copy stops here rather than play on a store in memory: every win of a session
    // that looked normal would be gone when it closed.
    lock_ = std::make_unique<DataFolderLock>(folder);
    if (lock_->state() == DataFolderLock::State::taken) {
      std::fprintf(stderr, "unveil: another copy of the game is using the data folder %s; close it first\n", folder.c_str());
      if (!options.headless)
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Unveil", ui_texts::get("already_running").c_str(), nullptr);
      return 1;
    }
#if defined(__EMSCRIPTEN__)
    // The page copies changed files whole to IndexedDB: changes go there in a small file of their
    // own a few times a second, and the store itself now and then (tools/web/page/pre.js).
    store_ = SqlitePrefs::open(prefs_path(folder), SqlitePrefs::Saving::batched);
#else
    store_ = SqlitePrefs::open(prefs_path(folder));
#endif
    install_prefs(store_.get());
    // A folder that cannot be locked cannot be opened either, and the store said so already.
    if (store_->persistent() && lock_->state() == DataFolderLock::State::unavailable)
      log_warning("prefs: cannot lock the data folder (" + lock_->reason() + "); a second copy would not be stopped");
    return 0;
  }
  ~PlayerStore() { install_prefs(nullptr); }
  /// The store on disk, or null when the run plays on the scratch store.
  SqlitePrefs* store() const { return store_.get(); }

 private:
  MemoryPrefs scratch_;
  std::unique_ptr<DataFolderLock> lock_;
  std::unique_ptr<SqlitePrefs> store_;
};

/// The run's input log, when --record or --replay names one.
struct InputLog {
  std::unique_ptr<InputRecorder> recorder;
  std::unique_ptr<InputReplay> replay;
};

/// Reads --replay's file; false (said so) when it cannot be played.
bool open_replay(const Options& options, InputLog& log) {
  if (options.replay.empty()) return true;
  std::string error;
  auto file = read_input_log(options.replay, error);
  if (!file) {
    std::fprintf(stderr, "unveil: %s\n", error.c_str());
    return false;
  }
  log.replay = std::make_unique<InputReplay>(std::move(*file));
  return true;
}

uint64_t fresh_seed() {
  std::random_device rd;
  return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}

/// One run of the program: the backends it plays on (installed from open_backends until
/// close_backends or its end, whichever way the run stops), its input log and how far it got.
struct Run {
  explicit Run(const Options& o) : options(o), windowed(!o.headless) {}
  ~Run() { close_backends(); }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  const Options& options;
  const bool windowed;
  bool starts_on_splash = false;
  bool drawing = false;  // a picture is made: a window, or a screenshot
  bool sdl_video = false;
  uint64_t seed = 0;
  InputLog input_log;
  HeadlessDevice headless_device;
  SdlDevice sdl_device;
  Picture picture;
  std::unique_ptr<SdlAudio> sdl_audio;

  int64_t frames = 0, done = 0;
  bool running = true, paused = false;
  std::chrono::steady_clock::time_point wall_start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point first_frame_end{};  // without a picture, the first frame's end
  std::vector<double> frame_work_ms;  // a window's frames: the world's frame with its drawing

  void pause(bool p) {
    if (p == paused) return;
    paused = p;
    if (input_log.recorder) input_log.recorder->pause(p);
    World::get().application_pause(p);
  }
  /// One frame of the world: a replay queues what the recorded run had and gives its frame time;
  /// a recording notes the frame time and every input event the frame applies.
  void step(float seconds) {
    if (input_log.replay) seconds = input_log.replay->feed(done, seconds, [this](bool p) { pause(p); });
    if (input_log.recorder) input_log.recorder->frame_time(seconds);
    World::get().frame(seconds);
    if (done == 0) first_frame_end = std::chrono::steady_clock::now();
    ++done;
    state_hash_frame_done(done);
  }
  void close_backends() {
    install_audio(nullptr);
    install_renderer(nullptr);
    install_device(nullptr);
    picture.ui.reset();
    picture.renderer.reset();
    picture.context.reset();
    if (sdl_video) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdl_video = false;
  }
};

/// Reads --replay and picks the run's seed. Returns the status to stop with (said so), or 0.
int open_run(Run& run) {
  const Options& options = run.options;
  if (!open_replay(options, run.input_log)) return 2;
  const InputReplay* replay = run.input_log.replay.get();
  // Every run has a seed, so a recording can name it; play draws one from the system.
  run.seed = options.seed ? *options.seed : replay ? replay->log().seed : fresh_seed();
  random::seed(run.seed);
  // A window opens on the splash clip, which then loads the game; headless runs go straight to
  // the game unless asked for the splash (or replaying a run that began on it).
  run.starts_on_splash = run.windowed || options.splash || (replay && replay->log().splash);
  run.drawing = run.windowed || !options.screenshot.empty();
  run.frames = options.frames.value_or(replay ? replay->log().frames : options.headless ? 600 : -1);
  // Headless runs never need a display: a screenshot renders through SDL's offscreen driver.
  if (options.headless && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (options.headless && !std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  return 0;
}

/// The device, the picture and the sound of a window or of a headless run, and the recording's
/// file. Returns the status to stop with (said so), or 0.
int open_backends(Run& run) {
  const Options& options = run.options;
  const bool windowed = run.windowed;
  if (run.drawing) {
    run.sdl_video = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!run.sdl_video) {
      log_error(std::string("cannot start SDL video: ") + SDL_GetError());
      if (windowed) return 1;
    }
  }
  run.headless_device.set_network_reachable(!options.offline);
  run.sdl_device.set_offline(options.offline);
  install_device(windowed ? static_cast<Device*>(&run.sdl_device) : &run.headless_device);

  Picture& picture = run.picture;
  if (run.drawing) {
    std::string why;
    if (!open_picture(picture, windowed, options.render_scale, !options.screenshot.empty(), why)) {
      log_error("cannot open an OpenGL ES 3 " + std::string(windowed ? "window" : "offscreen context") + ": " + why);
      if (windowed) {
        std::fprintf(stderr, "unveil: no window could be opened here; try --headless\n");
        return 1;
      }
    } else {
      install_renderer(picture.renderer.get());
      log_info("renderer: " + picture.context->description());
    }
  }
  if (!options.lang.empty()) {
    run.sdl_device.set_locale(options.lang);
    run.headless_device.set_locale(options.lang);
  }
  if (run.input_log.replay && !picture.renderer) {
    // The recorded screen, so every recorded position lands where it did.
    picture.width = run.input_log.replay->log().width;
    picture.height = run.input_log.replay->log().height;
  }
  run.sdl_device.set_window_size(picture.width, picture.height);
  run.headless_device.set_screen(picture.width, picture.height);
  if (!options.record.empty()) {
    run.input_log.recorder =
        std::make_unique<InputRecorder>(options.record, run.seed, picture.width, picture.height, run.starts_on_splash);
    if (!run.input_log.recorder->ok()) {
      std::fprintf(stderr, "unveil: %s\n", run.input_log.recorder->error().c_str());
      return 2;
    }
  }

  // Sound: the real mixer in a window; headless runs keep the recording backend, so a report can
  // tell what was played.
  if (windowed) {
    run.sdl_audio = std::make_unique<SdlAudio>();
    install_audio(run.sdl_audio.get());
  }
  return 0;
}

/// The window's loop: the platform's events, then the world on the wall clock (on a virtual
/// clock, --frames-per-draw frames of the world, the last of them shown), until the window closes
/// or --frames are done. In the browser the page calls one frame at a time and this never returns.
void run_window(Run& run, ServiceKits& kits) {
  const Options& options = run.options;
  Picture& picture = run.picture;
  SdlDevice& sdl_device = run.sdl_device;
  InputLog& input_log = run.input_log;
  SdlEventSink sink;
  sink.quit = [&] { run.running = false; };
  sink.application_pause = [&](bool p) { run.pause(p); };
  sink.text_input = [&](const char* utf8) {
    if (input_log.recorder) input_log.recorder->text(utf8);
    ui::queue_text_input(utf8);
  };
  sink.edit_key = [&](bool backspace) {
    if (input_log.recorder) input_log.recorder->edit(backspace);
    ui::queue_edit_key(backspace ? ui::edit_key::backspace : ui::edit_key::enter);
  };
  sink.resized = [&](int w, int h) {
    picture.width = w;
    picture.height = h;
    sdl_device.set_window_size(w, h);
  };

  bool drawn = true;  // whether the world's current frame is shown
  World::get().hooks().render.add([&] {
    if (drawn) picture.draw();
  });
  auto more = [&] { return run.running && (run.frames < 0 || run.done < run.frames) && !sdl_device.quit_requested(); };
  auto last = std::chrono::steady_clock::now();
  auto window_frame = [&] {
    if (input_log.recorder) input_log.recorder->begin_frame(run.done);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(picture.context->window(), &ww, &wh);
    // The platform's text input (and a phone's keyboard) runs while an input field has focus.
    if (ui::text_input_active() != (SDL_IsTextInputActive() == SDL_TRUE))
      ui::text_input_active() ? SDL_StartTextInput() : SDL_StopTextInput();
    pump_sdl_events(sink, {picture.width, picture.height, ww, wh});
    if (input_log.replay) detail::drop_queued_input();  // the recorded hand plays, not the window's
    auto now = std::chrono::steady_clock::now();
    float dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
    last = now;
    const int batch = options.virtual_clock ? options.frames_per_draw : 1;
    for (int k = 0; k < batch && (k == 0 || more()); ++k) {
      if (k > 0 && input_log.recorder) input_log.recorder->begin_frame(run.done);
      drawn = k == batch - 1 || (run.frames >= 0 && run.done == run.frames - 1);
      run.step(run.done == 0 || options.virtual_clock ? kFrameSeconds : dt);
    }
    return now;
  };
#if defined(__EMSCRIPTEN__)
  web_page::on_visibility(sink.application_pause);
  // The service kits' network: its own clock and the requests on their way, so a script can
  // tell when the kits have settled (offer cards shown) from the game's frames, not a timer.
  web_page::on_report([&kits](Report& r) {
    r.add("net_seconds", kits.network.now());
    r.add("net_pending", static_cast<long long>(kits.network.pending()));
  });
  web_page::run_frames([&] {
    // A phone's notch and home indicator, followed as the page turns or resizes.
    sdl_device.set_safe_area(web_page::safe_area(picture.width, picture.height));
    window_frame();
    return more();
  });
#else
  (void)kits;
#endif
  while (more()) {
    auto now = window_frame();
    // vsync paces the loop; without it (some drivers), sleep to about 60 frames a second.
    double spent = seconds_since(now);
    run.frame_work_ms.push_back(spent * 1000);
    if (spent < kFrameSeconds * 0.5) std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds - spent));
  }
}

/// A headless run: a virtual clock, every frame 1/60 s, nothing sleeps; only the last frame is drawn.
void run_headless(Run& run) {
  World::get().hooks().render.add([&] {
    if (run.picture.renderer && run.frames >= 0 && run.done == run.frames - 1) run.picture.draw();
  });
  while (run.frames < 0 || run.done < run.frames) {
    if (run.input_log.recorder) run.input_log.recorder->begin_frame(run.done);
    run.step(kFrameSeconds);
  }
}

/// The --report object: the run's own figures, then every contributor's.
std::string make_report(const Picture& picture, int64_t done, std::chrono::steady_clock::time_point wall_start,
                        std::chrono::steady_clock::time_point first_frame_end, std::vector<double> frame_work_ms,
                        ServiceKits& kits) {
  Report r;
  r.add("frames", static_cast<long long>(done));
  r.add("simulated_seconds", static_cast<double>(World::get().now()));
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
  return r.json();
}

/// What a run leaves once its frames are done: the screenshot, the recording's end and the
/// report. Returns the run's status.
int finish_run(Run& run, ServiceKits& kits, std::string* report) {
  const Options& options = run.options;
  Picture& picture = run.picture;
  int status = 0;
  if (!options.screenshot.empty()) {
    if (!picture.renderer) {
      log_error("no picture to write to " + options.screenshot + ": rendering is not available");
      status = 1;
    } else if (run.done == 0) {
      picture.draw();
    }
    if (picture.renderer && !picture.renderer->write_png(options.screenshot)) status = 1;
  }
  if (run.input_log.recorder && !run.input_log.recorder->finish(run.done)) {
    log_error(run.input_log.recorder->error());
    status = 1;
  }
  if (options.report) {
    const std::string json =
        make_report(picture, run.done, run.wall_start, run.first_frame_end, std::move(run.frame_work_ms), kits);
    if (report) *report = json;
    else std::printf("%s\n", json.c_str());
  }
  return status;
}
}  // namespace

int run_program(const Options& options, std::string* report) {
  Run run(options);
  // A new game: nothing of an earlier run in this process (a test's) carries over.
  reset_game_state();
  clear_report_contributors();
  if (const int status = open_run(run)) return status;
  PlayerStore player_store;
  if (const int status = player_store.open(options)) return status;
  SqlitePrefs* const store = player_store.store();
  if (const int status = open_backends(run)) return status;

  add_sound_report();
  add_ui_report();
  add_local_report();
  add_game_flow_app(options);
  install_autoplay(options);
  add_state_hash_report(options.hash_at);

  BulletPhysics physics;
  physics.install();
  // The service kits on a simulated network; a seeded run decides every request the same way.
  ServiceKitOptions kit_options;
  kit_options.network.offline = options.offline;
  kit_options.network.seed = run.seed;
  kit_options.ads = ads_mode(options.ads);
  // The kit's file sits beside the records, and an autoplay on a scratch store keeps it in memory too.
  if (store) kit_options.games_db_path = games_kit_path(user_data_dir(options.data_dir));
  ServiceKits kits(kit_options);
  register_content(ContentOptions{options.dev || options.statue > 0});
  scenes::load_scene_now(run.starts_on_splash ? "splash" : "game");
  kits.started();
  if (store && store->persistent()) add_save_notice(store);

  if (run.windowed) run_window(run, kits);
  else run_headless(run);
  const int status = finish_run(run, kits, report);
  World::get().reset();
  run.close_backends();
  return status;
}

}  // namespace unveil
