#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tunelot {

// How copies are named and dated, for players that sort by name or by date instead of
// playing in the order of writing. Both off by default.
struct CopyNaming {
  bool numberNames = false;
  bool dateInListOrder = false;

  bool operator==(const CopyNaming&) const = default;
};

// `name` after its position in the list (counted from 1) and a blank, the position padded
// with zeros to the width of `count`: position 7 of 120 gives "007 Song.mp3".
std::string NumberedName(const std::string& name, std::size_t position, std::size_t count);

// The modification time of the file at `index` (counted from 0) of `count`, so that times
// rise in list order by 2 seconds, the step FAT keeps, and the last is `endSeconds`.
std::int64_t ListOrderTime(std::size_t index, std::size_t count, std::int64_t endSeconds);

}  // namespace tunelot
