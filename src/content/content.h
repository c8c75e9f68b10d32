#pragma once
// The layout: registers the scenes and object templates a game editor would hold.
namespace unveil {

struct ContentOptions {
  bool dev = false;  // developer controls shown
};

/// Registers every scene and template. Safe to call again (tests): it re-registers.
void register_content(const ContentOptions& options = {});

}  // namespace unveil
