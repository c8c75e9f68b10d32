#pragma once
// Link buttons: open a web address in the platform's browser. Only http and https addresses are
// opened; anything else is logged and refused. Never through a shell.
#include <string>

#include "platform/scene.h"

namespace unveil {

class urlLink : public Behaviour<urlLink> {
 public:
  std::string url;  ///< (layout)
  void link();
  bool on_message(std::string_view n) override;
};

/// Opens `url` if it is a web address; false (logged) when refused or the platform fails.
bool open_web_link(std::string_view url, std::string_view who);

}  // namespace unveil
