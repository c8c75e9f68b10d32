#pragma once
// A link button with one address per platform: url_ios on iOS, url_android everywhere else.
#include <string>

#include "platform/scene.h"

namespace unveil {

class urlLink_platform : public Behaviour<urlLink_platform> {
 public:
  std::string url_android;  ///< (layout)
  std::string url_ios;      ///< (layout)
  void link();
  bool on_message(std::string_view n) override;
};

}  // namespace unveil
