#pragma once
namespace unveil {
/// --report: "language", the code of the language the game shows ("en", "ja", "zh-Hant", ...).
void add_local_report();
}
