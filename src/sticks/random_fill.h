#pragma once

#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "actions/stick_content.h"
#include "lists/file_list.h"
#include "lists/random_source.h"
#include "platform/number_format.h"
#include "platform/volume_space.h"

namespace tunelot {

inline constexpr char kNoOutputPathMessage[] =
    "You must to select the output path in order to use this feature.";

// The free-space label: "<free> free (<total> total)" in size texts, or that the volume
// does not tell its size.
std::string FreeSpaceLabelText(const VolumeSpace& space, const NumberSeparators& separators);
std::string FreeSpaceLabelText(const VolumeSpace& space);

inline constexpr char kUnknownSizeLabel[] =
    "Free space unknown: the file system does not report its size";

inline constexpr char kUnknownFreeSpaceMessage[] =
    "Randomize Selection cannot know the free space of the output path: its file system does "
    "not report a size. Choose a folder on the stick as the output path instead.";

// What Random Fill says instead of drawing for the output path's volume; nullopt when it
// can draw.
std::optional<std::string> RandomFillRefusal(const VolumeSpace& volume);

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

// The draw for the output path's volume, each file counted as the stick holds it
// (`content`: car-safe copies are smaller). Throws FileOpenError from a file of the output
// list whose size cannot be read, before anything is drawn; a drawn input entry whose size
// cannot be read ends the draw with the picks so far.
RandomPicks PlanRandomSelection(const FileList& input, const FileList& output,
                                const VolumeSpace& volume, RandomSource& random,
                                const StickContent& content = StickContent());

// Selects the picked entries and unselects every other, with one change, then throws the
// error that ended the draw, if any.
void TakeRandomSelection(FileList& input, const RandomPicks& picks);

}  // namespace tunelot
