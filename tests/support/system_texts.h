#pragma once

#include <string>

#ifdef _WIN32
#include "platform/win32/system_api.h"
#else
#include <cerrno>

#include "platform/errors.h"
#endif

namespace tunelot::testing {

// The system's reason for a path that names no file, as the platform layer words it.
inline std::string MissingFileReason() {
#ifdef _WIN32
  return win32::ErrorText(ERROR_FILE_NOT_FOUND);
#else
  return SystemErrorText(ENOENT);
#endif
}

// Why a test of the word sort's ties skips on Windows, where the system's own word sort
// decides them; tests/windows holds the order to lstrcmp there.
inline constexpr char kSystemWordSortTies[] =
    "Windows' own word sort orders words that differ only by an apostrophe, a hyphen, a "
    "blank or a control code its own way";

}  // namespace tunelot::testing
