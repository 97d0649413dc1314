#pragma once

#include <optional>
#include <string>
#include <vector>

#include "actions/stick_content.h"
#include "platform/number_format.h"
#include "platform/volume_space.h"
#include "sticks/list_fit.h"

namespace tunelot {

// The files a copy writes: each source under its name on the stick, with the size of what
// the stick holds of it (what `content` makes of the source). Sizes that cannot be read
// count as empty: the copy reports those files itself.
std::vector<SizedFile> PlannedFiles(const std::vector<std::string>& sources,
                                    const std::vector<std::string>& targetNames,
                                    const StickContent& content);

// What to ask before copying `files` into `outputPath` on `volume`: the part of the list
// that does not fit, files too large for FAT, a FAT12 or FAT16 top folder that runs out of
// entries; the question ends in "Copy anyway?". nullopt when there is nothing to ask. A
// volume that does not tell its size is not asked about.
std::optional<std::string> CopyQuestion(const std::vector<SizedFile>& files,
                                        const std::string& outputPath, const VolumeSpace& volume,
                                        const NumberSeparators& separators);

// How much of `files` fits into the output folder, the files that the copy writes over
// giving their space back.
ListFit ListFitOfCopy(const std::vector<SizedFile>& files, const std::string& outputPath,
                      const VolumeSpace& volume);

// The bytes that copying `files` frees by writing over files of their names in the output
// folder (names compared by the volume's rules: letter case does not count on FAT and
// exFAT), each counted in whole clusters.
std::uint64_t ReplacedBytes(const std::vector<SizedFile>& files, const std::string& outputPath,
                            const VolumeSpace& volume);

}  // namespace tunelot
