#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "lists/file_list.h"
#include "lists/random_source.h"
#include "platform/number_format.h"
#include "platform/volume_space.h"

namespace tunelot {

inline constexpr char kNoOutputPathMessage[] =
    "You must to select the output path in order to use this feature.";

// The free-space label: "<free> free (<total> total)" in size texts.
std::string FreeSpaceLabelText(const VolumeSpace& space, const NumberSeparators& separators);
std::string FreeSpaceLabelText(const VolumeSpace& space);

// Random Fill: random input entries whose sizes, added to those of the output list's
// files, stay below the free space of the output path's volume, each size counted as the
// volume takes it (whole clusters, directory entries). The draw only reads the lists, so
// that it can run on another thread while a view still paints them; its picks are then
// taken in one selection change.
struct RandomPicks {
  // Indexes of the input entries to select, in the order drawn.
  std::vector<std::size_t> selected;
  // What ended the draw early: the picks so far are still taken.
  std::exception_ptr error;
};

// The draw for the output path's volume. Throws FileOpenError from a file of the output
// list whose size cannot be read, before anything is drawn; a drawn input entry whose size
// cannot be read ends the draw with the picks so far.
RandomPicks PlanRandomSelection(const FileList& input, const FileList& output,
                                const VolumeSpace& volume, RandomSource& random);

// Selects the picked entries and unselects every other, with one change, then throws the
// error that ended the draw, if any.
void TakeRandomSelection(FileList& input, const RandomPicks& picks);

}  // namespace tunelot
