#pragma once

#include <string>
#include <string_view>

namespace tunelot {

// A file name or path as a message shows it: each control character (a line break, a tab,
// a NUL) becomes its visible picture ("␊", "␉", "␀"; DEL "␡"), so one name never reads as
// two lines or hides part of itself. Every other byte stays as it is.
std::string ShownName(std::string_view name);

}  // namespace tunelot
