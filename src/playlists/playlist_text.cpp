#include "playlists/playlist_text.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/ascii_case.h"

namespace tunelot {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed sequence starting at `i`, or 0.
std::size_t SequenceLength(std::string_view bytes, std::size_t i) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t min = 0;
  std::uint32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, min = 0x80, value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, min = 0x800, value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, min = 0x10000, value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(bytes[i + k]);
    if (!IsContinuation(c)) return 0;
    value = (value << 6) | (c & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// For the characters of Latin-1 and Windows-1252, which all lie below U+10000.
void AppendUtf8(std::uint16_t code, std::string& text) {
  if (code < 0x80) {
    text.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (code >> 6)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | (code >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 where it has none.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint16_t Cp1252Char(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
}

bool FitsCp1252(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return Cp1252Char(static_cast<unsigned char>(c)) != 0; });
}

PlaylistEntry EntryOf(std::string_view line, LineEncoding encoding) {
  if (encoding == LineEncoding::Utf8 || IsValidUtf8(line)) return {std::string(line), {}};
  return {LegacyLineAsUtf8(line), {std::string(line)}};
}

// A byte-order mark settles the encoding, and is no part of the first line.
LineEncoding TakeByteOrderMark(std::string_view& bytes, LineEncoding encoding) {
  if (!bytes.starts_with(kByteOrderMark)) return encoding;
  bytes.remove_prefix(kByteOrderMark.size());
  return LineEncoding::Utf8;
}

// Calls `line` for each line without its CR LF or LF.
template <typename LineFn>
void ForEachLine(std::string_view text, LineFn line) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view current = text.substr(0, end);
    if (current.ends_with('\r')) current.remove_suffix(1);
    line(current);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\f\v") == std::string_view::npos;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The N of a "FileN=" key, or -1 for any other line.
std::int64_t PlsFileNumber(std::string_view line, std::size_t equals) {
  constexpr std::string_view kKey = "file";
  if (equals <= kKey.size() || AsciiLower(line.substr(0, kKey.size())) != kKey) return -1;
  std::int64_t number = 0;
  for (std::size_t i = kKey.size(); i < equals; ++i) {
    if (!IsDigit(line[i])) return -1;
    // Numbers too long for 64 bits all become the largest, so they come last in file order.
    const int digit = line[i] - '0';
    number = number > (INT64_MAX - digit) / 10 ? INT64_MAX : number * 10 + digit;
  }
  return number;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string LegacyLineAsUtf8(std::string_view line) {
  const bool cp1252 = FitsCp1252(line);
  std::string text;
  text.reserve(line.size() + line.size() / 4);
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    AppendUtf8(cp1252 ? Cp1252Char(byte) : std::uint16_t{byte}, text);
  }
  return text;
}

std::vector<PlaylistEntry> M3uEntries(std::string_view bytes, LineEncoding encoding) {
  encoding = TakeByteOrderMark(bytes, encoding);
  std::vector<PlaylistEntry> entries;
  ForEachLine(bytes, [&](std::string_view line) {
    if (!IsBlank(line) && !line.starts_with('#')) entries.push_back(EntryOf(line, encoding));
  });
  return entries;
}

std::vector<PlaylistEntry> PlsEntries(std::string_view bytes, LineEncoding encoding) {
  encoding = TakeByteOrderMark(bytes, encoding);
  std::vector<std::pair<std::int64_t, std::string_view>> numbered;
  ForEachLine(bytes, [&](std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::int64_t number = PlsFileNumber(line, equals);
    const std::string_view value = line.substr(equals + 1);
    if (number >= 0 && !IsBlank(value)) numbered.emplace_back(number, value);
  });
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PlaylistEntry> entries;
  entries.reserve(numbered.size());
  for (const auto& [number, value] : numbered) entries.push_back(EntryOf(value, encoding));
  return entries;
}

}  // namespace tunelot
