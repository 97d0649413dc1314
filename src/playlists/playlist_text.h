#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tunelot {

// One song a playlist names. `text` is the entry as the playlist gives it, as UTF-8 where
// the playlist's encoding had to be guessed; `alternatives` are further spellings of the
// same song, tried in order when `text` names no file that is there: the line's own bytes
// when they were not UTF-8, an XSPF track's further locations.
struct PlaylistEntry {
  std::string text;
  std::vector<std::string> alternatives = {};

  bool operator==(const PlaylistEntry&) const = default;
};

// How a playlist's lines are encoded.
enum class LineEncoding {
  // UTF-8 (M3U8, or any playlist starting with a byte-order mark): lines keep their bytes.
  Utf8,
  // Unknown (M3U, PLS): each line is read as UTF-8 when it is UTF-8, else as Windows-1252,
  // the code page of most Windows players, when every byte is one of its characters, else
  // as Latin-1; such a line keeps its own bytes as an alternative spelling.
  PerLine,
};

// Whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// A line that is not UTF-8 as UTF-8: Windows-1252 when each byte is one of its characters,
// Latin-1 otherwise.
std::string LegacyLineAsUtf8(std::string_view line);

// The entries of an M3U playlist's bytes in order: every line that is neither blank nor a
// comment ("#EXTM3U", "#EXTINF:..."), without its CR LF or LF. A leading byte-order mark
// makes the lines UTF-8 whatever `encoding` says.
std::vector<PlaylistEntry> M3uEntries(std::string_view bytes, LineEncoding encoding);

// The values of a PLS playlist's "FileN=" lines in the order of N (key letter case
// ignored); lines of equal N keep the file's order. Encoded as for M3uEntries.
std::vector<PlaylistEntry> PlsEntries(std::string_view bytes, LineEncoding encoding);

}  // namespace tunelot
