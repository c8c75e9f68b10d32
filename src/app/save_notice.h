#pragma once
// Telling the player when their progress cannot be saved (a full disk) and when it can again: a
// short strip over the game, in their language, that takes no touch. The records stay in memory
// meanwhile, and each sub-stage the game reaches tries the file again. A cleared stage asks for a
// save at once (a browser's saves otherwise come in batches).
#include <string>

namespace unveil {

class SqlitePrefs;

/// Watches `store` from an object that survives scene loads (until the world is reset). Call after
/// the first scene is loaded; `store` must outlive the world's objects.
void add_save_notice(SqlitePrefs* store);

/// The string code the strip shows now ("save_blocked", "save_resumed"), empty while none shows.
std::string save_notice_shown();

}  // namespace unveil
