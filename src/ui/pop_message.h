#pragma once
// The message pop-up: a short message with one or two buttons over the current screen. Callers
// pass texts that are already localised, and add a handler to OnButton after opening it if they
// want the answer. Every operation acts on the one pop-up reached through `instance`.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class pop_message : public Behaviour<pop_message> {
 public:
  /// Told the index of the pressed button: 0 for the first, 1 for the second.
  using OnButtonEvent = std::function<void(int)>;

  static inline pop_message* instance = nullptr;
  Ref<Object> pop;                 ///< the visible pop-up (layout)
  Ref<text> tx;                    ///< the message (layout)
  std::vector<Ref<Object>> ar_bt;  ///< the buttons; entries 0 and 1 are used (layout)
  std::vector<Ref<text>> ar_tx_bt; ///< the buttons' labels, in the order of ar_bt (layout)
  /// Emptied whenever the pop-up closes: a handler lives for one opening.
  static inline event_list<int> OnButton;

  /// One button labelled with the text of "ok".
  static void open(std::string_view message);
  static void open(std::string_view message, std::string_view str0);
  static void open(std::string_view message, std::string_view str0, std::string_view str1);
  /// Hides the pop-up and removes every handler, calling none.
  static void close();
  /// What the buttons call: closes at once, then tells the handlers taken at the press, at the
  /// end of the frame.
  static void OnClick(int n);

  void awake() override;
  void on_destroy() override;
  void remap_refs(const RefRemap& m) override;

 private:
  Sequence co_OnClick(int n);
  void show(std::string_view message, int buttons);
};

}  // namespace unveil
