#include "songs/text_encoding.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tunelot {
namespace {

constexpr UChar32 kReplacement = 0xFFFD;

void AppendCodePoint(UChar32 c, std::string& out) {
  char buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, c);
  out.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace

void AppendLatin1AsUtf8(std::span<const unsigned char> bytes, std::string& out) {
  for (unsigned char byte : bytes) AppendCodePoint(byte, out);
}

void AppendUtf16AsUtf8(std::span<const unsigned char> bytes, bool bigEndian, std::string& out) {
  const std::size_t count = bytes.size() / 2;
  const auto unitAt = [&](std::size_t i) {
    const unsigned char a = bytes[2 * i];
    const unsigned char b = bytes[2 * i + 1];
    return static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  };
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t unit = unitAt(i);
    if (U16_IS_LEAD(unit) && i + 1 < count && U16_IS_TRAIL(unitAt(i + 1))) {
      AppendCodePoint(U16_GET_SUPPLEMENTARY(unit, unitAt(i + 1)), out);
      ++i;
    } else {
      AppendCodePoint(U16_IS_SURROGATE(unit) ? kReplacement : unit, out);
    }
  }
}

void AppendUtf8Checked(std::span<const unsigned char> bytes, std::string& out) {
  const auto length = static_cast<int32_t>(bytes.size());
  int32_t next = 0;
  while (next < length) {
    UChar32 c = 0;
    U8_NEXT(bytes.data(), next, length, c);
    AppendCodePoint(c < 0 ? kReplacement : c, out);
  }
}

std::string Utf8ToLatin1(std::string_view text) {
  std::string latin1;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t next = 0;
  while (next < length) {
    const int32_t start = next;
    UChar32 c = 0;
    U8_NEXT(bytes, next, length, c);
    if (c < 0) {
      latin1.push_back(text[static_cast<std::size_t>(start)]);
      next = start + 1;
    } else {
      latin1.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    }
  }
  return latin1;
}

}  // namespace tunelot
