#pragma once
// The quit dialog's confirm control: ends the application.
#include "platform/scene.h"

namespace unveil {

class ui_quit : public Behaviour<ui_quit> {
 public:
  void quit();
  bool on_message(std::string_view n) override;
};

}  // namespace unveil
