#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tunelot {

// Whether `text` starts with a URL scheme and its colon ("http:", "file:"). A scheme has
// at least two characters, so a drive letter ("E:") is not one.
bool HasUrlScheme(std::string_view text);

// The local path a file URL names, its percent escapes decoded to the file system's bytes:
// "file:///a%20b.mp3", "file://localhost/a.mp3" and "file:/a.mp3" give "/a b.mp3" and
// "/a.mp3". Nothing for other schemes, another host, a relative path or a NUL byte.
std::optional<std::string> LocalPathOfFileUrl(std::string_view url);

// The file URL of an absolute local path, every byte outside the unreserved characters
// and "/" percent-escaped, so any name, line ends included, fits on one line.
std::string FileUrlOf(std::string_view path);

}  // namespace tunelot
