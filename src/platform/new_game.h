#pragma once
// State of one game that lives outside the scene: statics kept across scene loads (the tower's
// measures, the boost, the back-key stack), cool-down timers, counters, the kits' defaults. Each
// piece registers its reset once, beside its definition; a new game in the same process, and
// every test fixture, puts all of it back with one call (the engine's reset_game_state()).
namespace unveil {

/// Registers `reset`, which puts a piece of per-game state back to its value before any game.
/// Returns true, so a namespace-scope constant can hold the registration where the state is
/// defined: `[[maybe_unused]] const bool kResets = on_new_game([] { map::reset_statics(); });`
/// The resets run in no fixed order: each touches only its own state.
bool on_new_game(void (*reset)());

}  // namespace unveil
