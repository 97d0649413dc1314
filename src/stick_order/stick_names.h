#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/volume_space.h"

namespace tunelot {

// How a stick's file system tells two names apart.
enum class NameRules {
  // Byte for byte, as Linux file systems do.
  Exact,
  // FAT and exFAT: letter case does not count, nor do dots and blanks at a name's end.
  // Accents composed differently count as the same too: on the stick they are two names
  // that look the same, and nobody picking songs in a car can tell which is which.
  Caseless,
};

NameRules NameRulesOf(FileSystemKind kind);

// Whether players on this file system play the files in the order they were written: FAT
// and exFAT, the file systems of sticks and SD cards.
bool PlaysInWritingOrder(FileSystemKind kind);

// The key under which the stick takes two names as one.
std::string StickNameKey(std::string_view name, NameRules rules);

// The name a later song gets when an earlier one already has its name on the stick.
struct Renaming {
  std::size_t index;  // in the list, counted from 0
  std::string from;
  std::string to;

  bool operator==(const Renaming&) const = default;
};

struct DistinctNames {
  std::vector<std::string> names;   // one for each given name, in the same order
  std::vector<Renaming> renamings;  // in list order
};

// Keeps the first of names the stick takes as one, and gives each later one the first free
// name "Intro (2).mp3", "Intro (3).mp3", ...: a number after the name, before its
// extension. A name is free when no other given name has it, so a song listed as
// "Intro (2).mp3" keeps its own name.
DistinctNames MakeNamesDistinct(const std::vector<std::string>& names, NameRules rules);

}  // namespace tunelot
