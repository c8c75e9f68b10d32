/*
 * Polls the network and the ad service every frame, but touches the faces only when the resulting
 * state differs from the last.
 */
#include "services/rewardIsReadyChecker.h"

#include "platform/device.h"
#include "services/zelmarAppLovin.h"

namespace unveil {
namespace {
void show(const Ref<Object>& o, bool on) {
  if (o) o->set_active(on);
}
}  // namespace

void rewardIsReadyChecker::st(state v) {
  // A face switched by other code therefore stays that way until the state next changes.
  if (v == _st) return;
  _st = v;
  if (v == state::idle) return;  // every face stays as it is
  show(wifi, v == state::noWifi);
  show(loading, v == state::loading);
  show(normal, v == state::ready);
}

void rewardIsReadyChecker::update() {
  if (!device().network_reachable()) st(state::noWifi);
  else if (zelmarAppLovin::instance && zelmarAppLovin::instance->rewardAdIsReady()) st(state::ready);
  else st(state::loading);
}

}  // namespace unveil
