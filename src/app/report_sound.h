#pragma once
namespace unveil {
/// --report: "sounds_played", how many times each sound name started.
void add_sound_report();
}
