/*
 * Adds the game flow's fields to the run report and, when the options ask, creates objects that
 * push the flow forward or choose the statue without a finger on the screen. The clear driver
 * polls the game's state on each update, notes clears in one process-wide log and calls the game's
 * own transitions. The report function later reads that log together with the live game, map and
 * scene. It looks up the instances only when it runs, and leaves out the fields of one that is
 * null.
 */
#include "app/game_flow_app.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/report.h"
#include "collection/util.h"
#include "game/box.h"
#include "game/boxColl.h"
#include "game/game.h"
#include "game/map.h"
#include "platform/numtext.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "ui/ui_main.h"

namespace unveil {
namespace {

struct ClearedStage {
  int stage;
  int sub_stages;
};

/// What the driver saw: every clear with the stage and the sub-stages it took, and its actions.
struct DriverLog {
  std::vector<ClearedStage> cleared;
  int actions = 0;
};
// The log is a function-local static, so it outlives the component that fills it, and a report
// without a driver finds it empty.
DriverLog& driver_log() {
  static DriverLog log;
  return log;
}

/// Survives scene loads, so a reset of the records (which reloads the scene) keeps it driving.
class cheat_clear_driver : public Behaviour<cheat_clear_driver> {
 public:
  int every = 30;

  void update() override {
    game* g = game::instance;
    if (!g) return;
    // Logs only the update on which the state turns to clear; without seen_, a stage that stays
    // cleared for 30 updates would be logged 30 times. It stands before the switch so that the
    // stage numbers are read before setToMain is called.
    if (g->st_game() == game::en_game::clear && seen_ != game::en_game::clear)
      driver_log().cleared.push_back({g->playStage, g->stageSub});
    seen_ = g->st_game();
    // With every = 30 the driver acts on updates 30, 60 and so on, counting only those that had a
    // game. Zero would divide by zero; add_game_flow_app passes on positive values only.
    if (++frames_ % every != 0) return;
    switch (g->st_game()) {
      case game::en_game::main: g->setToGame(); break;
      case game::en_game::game:
        if (g->st_play() == game::en_play::play) g->cheatClear();
        break;
      case game::en_game::clear: g->setToMain(); break;
      case game::en_game::idle: return;
    }
    ++driver_log().actions;
  }

 private:
  long long frames_ = 0;
  game::en_game seen_ = game::en_game::idle;
};

// --statue N: types N into the developer's statue field as soon as the main screen has it, and
// rebuilds the stage when the statue already drawn is another.
class statue_driver : public Behaviour<statue_driver> {
 public:
  int number = 0;
  void update() override {
    ui_main* m = ui_main::instance;
    if (!m || !m->if_cheatStatue || !map::instance || !game::instance) return;
    const std::string want = numtext::to_string(number);
    // The field's own text marks the work as done: while it shows the wanted number, later updates
    // stop here and the stage is not reset again.
    if (m->if_cheatStatue->get_text() == want) return;
    m->if_cheatStatue->set_text(want);
    if (map::instance->statueNum != number && game::instance->st_game() == game::en_game::main) map::instance->reset();
  }
};

std::string_view name_of(game::en_game s) {
  switch (s) {
    case game::en_game::idle: return "idle";
    case game::en_game::main: return "main";
    case game::en_game::game: return "game";
    case game::en_game::clear: return "clear";
  }
  return "?";
}

// Blocks in play: the tower's pool keeps the others switched off.
int count_blocks(const Object& o) {
  // A switched-off object hides its whole subtree, even children whose own flag is on.
  if (!o.active_self()) return 0;
  // A block about to be destroyed is not counted, but the walk still goes on into its children.
  int n = o.get_component<box>() && !o.pending_destroy() ? 1 : 0;
  for (size_t i = 0; i < o.child_count(); ++i) n += count_blocks(*o.child(i));
  return n;
}

void report_game_flow(Report& r) {
  game* g = game::instance;
  map* m = map::instance;
  if (g) {
    r.add("st_game", name_of(g->st_game()));
    r.add("st_play", std::string_view(g->st_play() == game::en_play::play ? "play" : "over"));
    r.add("playStage", g->playStage);
    r.add("stageSub", g->stageSub);
    r.add("bestStage", g->bestStage());
    r.add("bestScore", g->bestScore());
  }
  r.add("maxStageSub", game::maxStageSub);
  if (m) {
    r.add("leftObjNum", m->leftObjNum);
    r.add("totalObjNum", m->totalObjNum);
    r.add("statueNum", m->statueNum);
    r.add("texNum", m->texNum);
  }
  int blocks = 0;
  for (Object* root : scene_roots()) blocks += count_blocks(*root);
  r.add("live_blocks", blocks);
  r.add("falling_blocks", static_cast<int>(boxColl::falling_count()));

  std::string records = "{";
  // Without a map the loop does not run and the collection is reported as an empty object.
  int statues = m ? m->statueResourceNum : 0;
  for (int n = 1; n <= statues; ++n) {
    std::string key = util::statue_key(n);
    if (!prefs().has_key(key)) continue;
    if (records.size() > 1) records += ", ";
    records += Report::quote(key) + ": " + Report::quote(prefs().get_string(key));
  }
  r.add_raw("collection", records + "}");

  const DriverLog& log = driver_log();
  // These two fields appear only when a driver has acted or seen a clear.
  if (log.actions > 0 || !log.cleared.empty()) {
    std::string cleared = "[";
    for (const ClearedStage& c : log.cleared) {
      if (cleared.size() > 1) cleared += ", ";
      cleared += "{\"stage\": " + numtext::to_string(c.stage) + ", \"sub_stages\": " + numtext::to_string(c.sub_stages) + "}";
    }
    r.add_raw("cleared_stages", cleared + "]");
    r.add("cheat_clear_actions", log.actions);
  }
}

}  // namespace

void add_game_flow_app(const Options& options) {
  add_report_contributor(report_game_flow);
  if (options.cheat_clear > 0) {
    Object* driver = create_object("cheat_clear_driver");
    driver->add_component<cheat_clear_driver>()->every = options.cheat_clear;
    driver->dont_destroy_on_load();
  }
  if (options.statue > 0) {
    Object* driver = create_object("statue_driver");
    driver->add_component<statue_driver>()->number = options.statue;
    // The driver must outlive the scene, so that the field of a main screen loaded later is filled
    // in too.
    driver->dont_destroy_on_load();
  }
}

}  // namespace unveil
