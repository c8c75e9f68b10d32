#pragma once
// Back key on top: runs the handlers of func.
#include "platform/ui.h"
#include "ui/androidEscapeBase.h"

namespace unveil {

class androidEscapeFunc : public Behaviour<androidEscapeFunc, androidEscapeBase> {
 public:
  event_list<> func;  ///< (layout)

 protected:
  void on_back() override { func.invoke(); }
};

}  // namespace unveil
