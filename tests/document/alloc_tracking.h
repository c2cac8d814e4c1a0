// Records the largest single allocation made between start and stop (the global allocation
// functions of the test program are replaced for this).
#pragma once

#include <cstddef>

namespace qs_test {

void startAllocationTracking();
// Stops tracking; returns the largest allocation seen since the start.
std::size_t stopAllocationTracking();

} // namespace qs_test
