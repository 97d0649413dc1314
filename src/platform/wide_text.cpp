#include "platform/wide_text.h"

#include <cstddef>
#include <cstdint>

namespace tunelot {
namespace {

bool IsLeadSurrogate(std::uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
bool IsTrailSurrogate(std::uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code of the sequence starting at `at`, and where the next one starts; nullopt for
// bytes that start no sequence.
std::optional<std::uint32_t> DecodeOne(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  std::uint32_t code = 0;
  std::uint32_t smallest = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(byte)) return std::nullopt;
    code = (code << 6) | (byte & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF) return std::nullopt;
  at += length;
  return code;
}

void AppendUtf16(std::uint32_t code, std::u16string& out) {
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
  } else {
    out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  }
}

void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::optional<std::u16string> Utf16FromUtf8(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  bool afterLead = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<std::uint32_t> code = DecodeOne(text, at);
    if (!code) return std::nullopt;
    // A pair spelt as two halves would be a second spelling of a four-byte sequence.
    if (afterLead && IsTrailSurrogate(*code)) return std::nullopt;
    afterLead = IsLeadSurrogate(*code);
    AppendUtf16(*code, units);
  }
  return units;
}

std::u16string Utf16FromMixedText(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<std::uint32_t> code = DecodeOne(text, at);
    if (code) {
      AppendUtf16(*code, units);
    } else {
      units += static_cast<char16_t>(static_cast<unsigned char>(text[at++]));
    }
  }
  return units;
}

std::string Utf8FromUtf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t at = 0; at < units.size(); ++at) {
    std::uint32_t code = units[at];
    if (IsLeadSurrogate(code) && at + 1 < units.size() && IsTrailSurrogate(units[at + 1])) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++at] - 0xDC00u);
    }
    AppendUtf8(code, out);
  }
  return out;
}

}  // namespace tunelot
