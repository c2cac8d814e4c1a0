// Golden scenes of the billboard, dummy transformation, 2D overlay and hotspot nodes.
#pragma once

#include <vector>

#include "GoldenScenes.h"

namespace golden {

// Appends the node kinds' scenes to cases.
void addNodeCases(std::vector<SGoldenCase>& cases);

} // namespace golden
