/*
 * Keeps the shared focus stack in step with members being enabled and disabled, and lets one
 * member answer each back press.
 */
#include "ui/androidEscapeBase.h"

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/new_game.h"

namespace unveil {

void androidEscapeBase::on_enable() { ar_focus.push_back(Ref<Object>(focus_entry())); }

void androidEscapeBase::on_disable() {
  Ref<Object> entry(focus_entry());
  for (auto it = ar_focus.begin(); it != ar_focus.end(); ++it) {
    // Entries may repeat, so one disable removes one occurrence to balance one enable.
    if (*it == entry) {
      ar_focus.erase(it);
      return;
    }
  }
}

void androidEscapeBase::update() {
  if (!input::get_key_down(kKeyBack)) {
    acted_frame_ = UINT64_MAX;
    return;
  }
  if (ar_focus.empty() || acted_frame_ == time::frame_count()) return;
  if (ar_focus.back() == Ref<Object>(focus_entry())) {
    // Recorded before on_back, since the action may change the top while other members have yet to
    // update this frame.
    acted_frame_ = time::frame_count();
    on_back();
  }
}

namespace {
[[maybe_unused]] const bool kNewGame = on_new_game([] { androidEscapeBase::reset_statics(); });
}  // namespace

}  // namespace unveil
