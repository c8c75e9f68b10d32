#pragma once
// A panel of the layout: hidden when created unless startShow is set, and (autoZero) stretched to
// fill its anchors exactly. isShow is a flag of its own: show() sets it without touching the
// object's active flag; hide() deactivates the object and clears it.
#include "platform/scene.h"

namespace unveil {

class Panel : public Behaviour<Panel> {
 public:
  bool startShow = false;  ///< (layout)
  bool autoZero = true;

  bool isShow() const { return _isShow; }
  /// false: hide(). true while not shown: the flag only, as show(). true while already shown:
  /// the object is deactivated and the flag stays set.
  void isShow(bool v);
  void show() { _isShow = true; }
  void hide();

  void awake() override;
  bool on_message(std::string_view n) override;

 private:
  bool _isShow = false;
};

}  // namespace unveil
