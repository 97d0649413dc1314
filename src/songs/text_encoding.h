#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tunelot {

// The text encodings of ID3 tags, read into UTF-8. Whatever the bytes, the result is valid
// UTF-8: a sequence that is not text in its encoding becomes U+FFFD.

void AppendLatin1AsUtf8(std::span<const unsigned char> bytes, std::string& out);
// UTF-16 in the given byte order, surrogate pairs joined.
void AppendUtf16AsUtf8(std::span<const unsigned char> bytes, bool bigEndian, std::string& out);
void AppendUtf8Checked(std::span<const unsigned char> bytes, std::string& out);

// `text` (UTF-8) in Latin-1, as an ID3v1 tag holds it: a character that Latin-1 lacks
// becomes '?', a byte that is not UTF-8 stays as it is.
std::string Utf8ToLatin1(std::string_view text);

}  // namespace tunelot
