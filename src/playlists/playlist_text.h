#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tunelot {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// A playlist's bytes as UTF-8: a byte-order mark is dropped and the rest taken as UTF-8;
// without one the bytes stay when `alwaysUtf8` is set or they are valid UTF-8, and are
// read as Latin-1 otherwise.
std::string PlaylistTextAsUtf8(std::string_view bytes, bool alwaysUtf8);

// The entries of an M3U text in order: every line that is neither blank nor a comment
// ("#EXTM3U", "#EXTINF:..."), without its CR LF or LF.
std::vector<std::string> M3uEntries(std::string_view text);

// The values of a PLS text's "FileN=" lines in the order of N (key letter case ignored);
// lines of equal N keep the file's order.
std::vector<std::string> PlsEntries(std::string_view text);

}  // namespace tunelot
