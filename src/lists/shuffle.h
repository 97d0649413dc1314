#pragma once

#include <optional>
#include <string>

#include "lists/file_list.h"
#include "lists/random_source.h"

namespace tunelot {

// Puts the list in a uniformly drawn new order (a Fisher-Yates shuffle), inside one
// update bracket; each entry keeps its selected flag and focus mark. An order equal to
// the one the list had is drawn again, so a click always changes the list and every
// other order is equally likely. Gives the message to show when the list has too few
// entries to shuffle, and then changes nothing.
std::optional<std::string> ShuffleList(FileList& list, RandomSource& random);

}  // namespace tunelot
