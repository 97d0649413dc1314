#pragma once

#include <string>

#include "lists/file_list.h"
#include "lists/random_source.h"
#include "platform/volume_space.h"
#include "sticks/random_fill.h"

namespace tunelot::testing {

// Random Fill as the window runs it for a chosen output path: the draw for the path's
// volume, then its picks.
inline void RandomizeSelection(FileList& input, const FileList& output,
                               const std::string& outputPath, SpaceQuery& space,
                               RandomSource& random) {
  TakeRandomSelection(input, PlanRandomSelection(input, output, space.Query(outputPath), random));
}

}  // namespace tunelot::testing
