#include "services/service_manager.h"

#include "game/game.h"
#include "platform/games_services.h"

namespace unveil {

void service_manager::start() { instance = this; }

void service_manager::on_destroy() {
  if (instance == this) instance = nullptr;
}

bool service_manager::gs_isInited() const { return games_services().is_service_initialized(); }

void service_manager::reportScore_clear() {
  if (!gs_isInited()) return;
  if (!game::instance) return;
  games_services().report_score(static_cast<int64_t>(game::instance->bestScore()), "score");
}

}  // namespace unveil
