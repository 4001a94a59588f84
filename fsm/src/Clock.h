// Clock.h — the current world's clocks as the machine reads them; 0 outside every world.
#pragma once

#include <string>

namespace fsm::detail {

float frameTime();
// Appends " at " and the engine's time in seconds to `line`.
void appendTime(std::string& line);

} // namespace fsm::detail
