#include "platform/name_folding.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "platform/ascii_case.h"

namespace tunelot {
namespace {

bool IsUtf8(std::string_view bytes) {
  const auto* text = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto length = static_cast<std::int32_t>(bytes.size());
  std::int32_t at = 0;
  while (at < length) {
    UChar32 c = 0;
    U8_NEXT(text, at, length, c);
    if (c < 0) return false;
  }
  return true;
}

}  // namespace

std::string FoldedName(std::string_view name) {
  if (!IsUtf8(name)) return AsciiLower(name);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* composed = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return AsciiLower(name);
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  icu::UnicodeString key = composed->normalize(text, status);
  if (U_FAILURE(status)) return AsciiLower(name);
  key.foldCase();
  std::string folded;
  return key.toUTF8String(folded);
}

}  // namespace tunelot
