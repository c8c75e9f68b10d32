#pragma once
// What the language choice controls call, each with its language number.
#include "platform/scene.h"

namespace unveil {

class ui_lang : public Behaviour<ui_lang> {
 public:
  /// localStr.instance's setLang(n); nothing without an instance.
  void setLang(int n);
};

}  // namespace unveil
