/*
 * open fills and shows the pop-up; a press goes through OnClick to co_OnClick, which closes it and
 * later calls the handlers. instance and OnButton are static, so one live pop-up serves all
 * callers; without one, open and OnClick do nothing.
 */
#include "ui/pop_message.h"

#include "platform/log.h"
#include "localisation/localStr.h"
#include "platform/new_game.h"

namespace unveil {

void pop_message::awake() {
  instance = this;
  // Needs instance set first, since close finds pop through it.
  close();
}

void pop_message::on_destroy() {
  if (instance == this) instance = nullptr;
}

void pop_message::remap_refs(const RefRemap& m) {
  m(pop);
  m(tx);
  for (auto& b : ar_bt) m(b);
  for (auto& t : ar_tx_bt) m(t);
}

void pop_message::show(std::string_view message, int buttons) {
  if (ar_bt.size() < 2 || ar_tx_bt.size() < 2) {
    log_warning_once("pop_message: the layout gives fewer than two buttons; the pop-up stays closed");
    return;
  }
  if (tx) tx->set_text(message);
  if (pop) pop->set_active(true);
  if (ar_bt[0]) ar_bt[0]->set_active(true);
  // Switched both ways, as the second button may still be active from an earlier two-button
  // message.
  if (ar_bt[1]) ar_bt[1]->set_active(buttons > 1);
}

void pop_message::open(std::string_view message) { open(message, localStr::getStr("ok")); }

void pop_message::open(std::string_view message, std::string_view str0) {
  if (!instance) return;
  instance->show(message, 1);
  if (instance->ar_tx_bt.size() >= 2 && instance->ar_tx_bt[0]) instance->ar_tx_bt[0]->set_text(str0);
}

void pop_message::open(std::string_view message, std::string_view str0, std::string_view str1) {
  if (!instance) return;
  instance->show(message, 2);
  if (instance->ar_tx_bt.size() < 2) return;
  if (instance->ar_tx_bt[0]) instance->ar_tx_bt[0]->set_text(str0);
  if (instance->ar_tx_bt[1]) instance->ar_tx_bt[1]->set_text(str1);
}

void pop_message::close() {
  OnButton.clear();
  if (instance && instance->pop) instance->pop->set_active(false);
}

void pop_message::OnClick(int n) {
  if (!instance) return;
  instance->start_sequence(instance->co_OnClick(n));
}

Sequence pop_message::co_OnClick(int n) {
  // Copied before close, which clears OnButton. A handler can therefore open the pop-up anew and
  // add its own handlers without losing them.
  event_list<int> taken = OnButton;  // the handlers as they are at the press
  close();
  co_await end_of_frame{};
  if (!taken.empty()) taken.invoke(n);
}

namespace {
// OnButton outlives the component, so a new game empties it.
[[maybe_unused]] const bool kNewGame = on_new_game([] { pop_message::OnButton = {}; });
}  // namespace

}  // namespace unveil
