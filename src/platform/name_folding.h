#pragma once

#include <string>
#include <string_view>

namespace tunelot {

// A key under which file names that differ only in letter case or in how their accents are
// composed ("É" as one character or as "E" and a combining accent) are equal: the names a
// FAT or exFAT stick, or a user reading them, cannot tell apart. UTF-8 names are put in
// Unicode's composed form and case-folded; bytes that are not UTF-8 fold in ASCII only.
std::string FoldedName(std::string_view name);

}  // namespace tunelot
