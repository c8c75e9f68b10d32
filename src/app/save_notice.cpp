#include "app/save_notice.h"

#include "engine/sdk/sdk_ui.h"
#include "engine/store/sqlite_prefs.h"
#include "game/game.h"
#include "localisation/localStr.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_place.h"

namespace unveil {
namespace {
using namespace ui_place;

constexpr float kShownSeconds = 5;  // real seconds, paused game or not
constexpr int kSortOrder = 900;     // over the game's screens, under the kits' full-screen content

class save_notice : public Behaviour<save_notice> {
 public:
  static inline save_notice* current = nullptr;
  SqlitePrefs* store = nullptr;
  std::string shown;

  void awake() override { current = this; }
  void on_destroy() override {
    if (current == this) current = nullptr;
    close();
  }

  void update() override {
    if (!store) return;
    // A sub-stage reached is a moment to try the file again, between the writes of play.
    if (const game* g = game::instance; g && (g->stageSub != sub_ || g->playStage != stage_)) {
      sub_ = g->stageSub;
      stage_ = g->playStage;
      if (!store->saving()) store->retry();
    }
    // A cleared stage is saved at once, not with the next batch of a browser's saves.
    if (const game* g = game::instance) {
      const bool cleared = g->st_game() == game::en_game::clear;
      if (cleared && !cleared_) store->save_now();
      cleared_ = cleared;
    }
    // Told once when saving stops, and once when it works again.
    if (store->saving() != saving_) {
      saving_ = store->saving();
      show(saving_ ? "save_resumed" : "save_blocked");
    }
    if (strip_ && (left_ -= time::unscaled_delta_time()) <= 0) close();
  }

 private:
  // Made afresh each time, so the label takes the language's font of the moment.
  void show(const char* code) {
    close();
    Object* root = create_object("save_notice_strip");
    root->dont_destroy_on_load();
    root->add_component<rect_transform>()->stretch();
    auto* cv = root->add_component<canvas>();
    cv->match_mode = canvas::screen_match::expand;
    cv->sort_order = kSortOrder;
    Object* band = node(root, "band", bottom_band(340, 150, 40));
    paint(band, color{0.05f, 0.05f, 0.08f, 0.85f}, Sprite::rounded_rect(30));
    text* tx = sdk_ui::label(band, "message", fill(18), localStr::getStr(code), 34, sdk_ui::kOnDark);
    tx->min_font_size = 18;
    strip_ = root;
    shown = code;
    left_ = kShownSeconds;
  }
  void close() {
    if (Object* o = strip_.get()) destroy(o);
    strip_ = {};
    shown.clear();
  }

  Ref<Object> strip_;
  float left_ = 0;
  bool saving_ = true;
  bool cleared_ = false;
  int sub_ = 0, stage_ = 0;
};
}  // namespace

void add_save_notice(SqlitePrefs* store) {
  Object* o = create_object("save_notice");
  o->dont_destroy_on_load();
  o->add_component<save_notice>()->store = store;
}

std::string save_notice_shown() { return save_notice::current ? save_notice::current->shown : std::string(); }

}  // namespace unveil
