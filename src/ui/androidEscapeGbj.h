#pragma once
// Back key on top: deactivates its own object, closing it.
#include "ui/androidEscapeBase.h"

namespace unveil {

class androidEscapeGbj : public Behaviour<androidEscapeGbj, androidEscapeBase> {
 protected:
  void on_back() override { object()->set_active(false); }
};

}  // namespace unveil
