#pragma once
// The one reset of a game: what a fresh process starts with, for a new game in the same process
// and for every test fixture.
namespace unveil {

/// Destroys the world (every object, template, pending sequence and hook; the clock and input
/// start again), then runs every reset registered with on_new_game. Installed backends stay.
void reset_game_state();
/// How many resets are registered (a test checks that the known pieces are among them).
int registered_resets();

}  // namespace unveil
