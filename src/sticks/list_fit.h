#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/number_format.h"
#include "platform/volume_space.h"

namespace tunelot {

struct SizedFile {
  std::string path;
  std::uint64_t size = 0;
  // Its name on the stick; empty for the path's own file name.
  std::string name{};

  std::string StickName() const;
};

// The files with their sizes. A file whose size cannot be read counts as empty: the copy
// reports it itself.
std::vector<SizedFile> SizedFiles(const std::vector<std::string>& paths);

// How much of a list gets onto a volume when it is copied in order: a file that does not
// fit what is left fails, and later, smaller files may still fit.
struct ListFit {
  std::uint64_t listBytes = 0;     // the whole list as the volume counts it
  std::uint64_t fittingBytes = 0;  // the part of it that fits
  std::optional<std::size_t> firstMisfit;

  bool Fits() const { return !firstMisfit; }
};

// `reclaimable`: bytes that the copy frees by replacing files already in the output folder.
ListFit FitOnVolume(const std::vector<SizedFile>& files, const VolumeSpace& volume,
                    std::uint64_t reclaimable = 0);

// "2,345 of 2,400 MB of your list fits", in whole bytes, KB or MB as the list's size needs.
// Rounded so that a list that does not fit never reads as one that does.
std::string ListFitText(const ListFit& fit, const NumberSeparators& separators);

// What does not fit, and from which file on; nullopt when the whole list fits.
std::optional<std::string> MisfitText(const ListFit& fit, const std::vector<SizedFile>& files,
                                      const NumberSeparators& separators);

}  // namespace tunelot
