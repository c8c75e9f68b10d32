/*
 * Registers a contributor that writes the sound play counts as one nested JSON object.
 */
#include "app/report_sound.h"

#include "app/report.h"
#include "sound/sound_manager.h"

namespace unveil {

void add_sound_report() {
  add_report_contributor([](Report& r) {
    std::string json = "{";
    for (auto& [name, count] : sound_play_counts()) {
      // Length 1 is just the brace, so the first entry gets no comma; no sounds gives {}.
      if (json.size() > 1) json += ", ";
      json += Report::quote(name) + ": " + std::to_string(count);
    }
    r.add_raw("sounds_played", json + "}");
  });
}

}  // namespace unveil
