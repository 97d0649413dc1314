#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/number_format.h"
#include "platform/volume_space.h"
#include "sticks/list_fit.h"

namespace tunelot {

// What to ask before copying `sources` into `outputPath` on `volume`: the part of the list
// that does not fit, files too large for FAT, a FAT12 or FAT16 top folder that runs out of
// entries; the question ends in "Copy anyway?". nullopt when there is nothing to ask.
std::optional<std::string> CopyQuestion(const std::vector<std::string>& sources,
                                        const std::string& outputPath, const VolumeSpace& volume,
                                        const NumberSeparators& separators);

// How much of `sources` fits into the output folder, the files that the copy replaces
// giving their space back.
ListFit ListFitOfCopy(const std::vector<std::string>& sources, const std::string& outputPath,
                      const VolumeSpace& volume);

// The bytes that copying `sources` frees by replacing files of the same names in the output
// folder, each counted in whole clusters.
std::uint64_t ReplacedBytes(const std::vector<std::string>& sources, const std::string& outputPath,
                            const VolumeSpace& volume);

}  // namespace tunelot
