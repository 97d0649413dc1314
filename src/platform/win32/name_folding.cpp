#include "platform/name_folding.h"

#include "platform/ascii_case.h"
#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

// Nullopt when the system refuses the text, such as a lone surrogate NormalizeString
// will not take.
std::optional<std::wstring> Composed(const std::wstring& text) {
  const int size = static_cast<int>(text.size());
  const int room = NormalizeString(NormalizationC, text.c_str(), size, nullptr, 0);
  if (room <= 0) return std::nullopt;
  std::wstring composed(static_cast<std::size_t>(room), L'\0');
  const int length = NormalizeString(NormalizationC, text.c_str(), size, composed.data(), room);
  if (length <= 0) return std::nullopt;
  composed.resize(static_cast<std::size_t>(length));
  return composed;
}

// Upper case as the invariant locale has it, character by character: the rule Windows's
// own file systems compare names by, under which "ς", "σ" and "Σ" are one letter.
std::optional<std::wstring> Upper(const std::wstring& text) {
  const int size = static_cast<int>(text.size());
  const int room = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), size,
                                 nullptr, 0, nullptr, nullptr, 0);
  if (room <= 0) return std::nullopt;
  std::wstring upper(static_cast<std::size_t>(room), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), size,
                                   upper.data(), room, nullptr, nullptr, 0);
  if (length <= 0) return std::nullopt;
  upper.resize(static_cast<std::size_t>(length));
  return upper;
}

}  // namespace

// Windows has no ICU here: the system composes the name (NormalizeString) and puts it in
// upper case (LCMapStringEx). The key is a key only, never shown.
std::string FoldedName(std::string_view name) {
  if (name.empty()) return {};
  const std::optional<std::wstring> wide = win32::Wide(name);
  if (!wide) return AsciiLower(name);
  const std::optional<std::wstring> composed = Composed(*wide);
  const std::optional<std::wstring> upper = Upper(composed.value_or(*wide));
  if (!upper) return AsciiLower(name);
  return win32::Narrow(*upper);
}

}  // namespace tunelot
