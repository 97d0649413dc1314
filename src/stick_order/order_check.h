#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/volume_space.h"
#include "stick_order/stick_names.h"

namespace tunelot {

// Where the order on the stick first parts from the list's.
struct OrderFault {
  std::string found;     // the entry standing where `expected` belongs; empty when missing
  std::string expected;  // the list's file that belongs there

  bool operator==(const OrderFault&) const = default;
};

// Compares the folder's entries in disk order with the listed names in list order. The
// listed names must follow each other in list order with nothing between them; entries
// before the first or after the last listed name do not matter. A name listed twice
// counts where it first stands, since the later copy keeps the earlier one's entry. Names
// are compared by the stick's rules: on FAT a copy written over "SONG.mp3" keeps that
// spelling for "Song.mp3".
std::optional<OrderFault> FindOrderFault(const std::vector<std::string>& onDisk,
                                         const std::vector<std::string>& listed,
                                         NameRules rules = NameRules::Exact);

// The information shown when the order on the stick parts from the list.
std::string OrderFaultText(const OrderFault& fault);

// The check after a copy into a folder on `fileSystem`: reads `folder` in disk order and
// checks the listed names against it by the file system's rules; nullopt when they stand in
// list order, otherwise the text to show (also when the folder cannot be read). It speaks
// only where players play the files in the order they were written (FAT and exFAT):
// elsewhere there is no such order, and copying again could not help.
std::optional<std::string> StickOrderProblem(const std::string& folder,
                                             const std::vector<std::string>& listed,
                                             FileSystemKind fileSystem);

// The answer of the check run on its own when the order holds.
std::string OrderKeptText(std::size_t count);

// What the check run on its own reports: whether the order is kept, and the text.
struct OrderReport {
  bool kept;
  std::string text;

  bool operator==(const OrderReport&) const = default;
};

// The answer of the check run on its own for a folder that is not on FAT or exFAT.
inline constexpr char kNoWritingOrderText[] =
    "The output folder is not on a FAT or exFAT file system, the file systems of sticks and "
    "memory cards whose players play the files in the order they were written. Here there is "
    "no order of writing to check.";

// The check run on its own, for the names the list's files get in `folder` on `fileSystem`.
OrderReport CheckStickOrder(const std::string& folder, const std::vector<std::string>& listed,
                            FileSystemKind fileSystem);

}  // namespace tunelot
