// The sound button's indicator follows the stored switch every frame.
#include <gtest/gtest.h>

#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/headless/headless_audio.h"
#include "engine/store/memory_prefs.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "sound/bt_sound.h"
#include "sound/sound_manager.h"

namespace unveil {
namespace {

TEST(BtSound, ShowsTheSpriteOfTheSwitchAsStoredEachFrame) {
  set_log_quiet(true);
  World::get().reset();
  MemoryPrefs store;
  HeadlessAudio backend;
  // Both are installed before the manager exists, because its awake reads the stored switch and
  // sets the backend's pause from it.
  install_prefs(&store);
  install_audio(&backend);

  sound_manager* m = create_object("sound")->add_component<sound_manager>();
  Object* button = create_object("bt_sound");
  auto* img = button->add_component<image>();
  auto* bt = button->add_component<bt_sound>();
  bt->img = img;
  bt->ar_sprite = {Sprite::icon_glyph(icon::volume_up), Sprite::icon_glyph(icon::volume_off)};

  World::get().frame(1.0f / 60);
  EXPECT_EQ(img->sprite, bt->ar_sprite[0]) << "absent switch reads on";
  // The absent switch counts as on, so the first toggle stores off and the indicator moves from
  // sprite 0 to sprite 1.
  m->soundOnOff();
  World::get().frame(1.0f / 60);
  EXPECT_EQ(img->sprite, bt->ar_sprite[1]);
  store.set_int("option_sound", 1);  // written behind the manager's back: read at every frame
  World::get().frame(1.0f / 60);
  EXPECT_EQ(img->sprite, bt->ar_sprite[0]);

  // The world goes first, while the store and backend, both locals of this test, are still
  // installed.
  World::get().reset();
  install_audio(nullptr);
  install_prefs(nullptr);
  set_log_quiet(false);
}

TEST(BtSound, WithoutItsImageOrSpritesItSaysSoOnceAndShowsNothing) {
  World::get().reset();
  int lines = 0;
  set_log_quiet(true);
  // The sink receives lines even while logging is quiet. It counts over three frames, so a warning
  // repeated every frame would give 3 in place of 1.
  set_log_sink([&](LogLevel, std::string_view line) { lines += line.find("bt_sound") != std::string_view::npos; });
  create_object("bt_sound_bare")->add_component<bt_sound>();
  for (int i = 0; i < 3; ++i) World::get().frame(1.0f / 60);
  EXPECT_EQ(lines, 1);
  World::get().reset();
  // The sink refers to the local `lines`, so it is removed before the test returns.
  set_log_sink({});
  set_log_quiet(false);
}

}  // namespace
}  // namespace unveil
