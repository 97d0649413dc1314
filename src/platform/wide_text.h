#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tunelot {

// On Windows the program's paths are UTF-8 and meet the system's UTF-16 API only at its
// calls, so every name a folder holds, in any language, reaches the lists unchanged; the
// ANSI code page would turn the names it cannot spell into "?" and lose the file.
// Windows names may hold lone UTF-16 surrogates, which UTF-8 cannot spell; they travel as
// the three bytes their code would take (the WTF-8 rule), so such a name comes back as it
// was too.

// The UTF-16 units of UTF-8 text, lone surrogates as above; nullopt for bytes that are no
// such UTF-8 (an overlong form, a code past U+10FFFF, a cut sequence, a surrogate pair
// spelt as two halves), which name no file the system gave.
std::optional<std::u16string> Utf16FromUtf8(std::string_view text);

// The UTF-16 units of a text that may hold other bytes than UTF-8: each byte that starts no
// valid sequence stands for the Latin-1 character of its value, so an old Latin-1 "café"
// reads as it was meant.
std::u16string Utf16FromMixedText(std::string_view text);

// UTF-16 units as UTF-8, lone surrogates as above; never fails.
std::string Utf8FromUtf16(std::u16string_view units);

}  // namespace tunelot
