#pragma once
// Shared by the devices: how a refused address is reported.
#include <string_view>

namespace unveil {

/// Logs that `url` was not opened, with control characters shown as '?' so the line stays one line.
void log_refused_url(std::string_view url);

}  // namespace unveil
