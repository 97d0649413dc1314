#include "platform/collation.h"

#include <algorithm>

#include "platform/wide_text.h"
#include "platform/win32/system_api.h"

namespace tunelot {
namespace {

const wchar_t* AsWide(const std::u16string& units) {
  return reinterpret_cast<const wchar_t*>(units.data());
}

std::wstring UserLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  return GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0 ? name : L"";
}

// "de_DE.UTF-8@euro" as "de-DE"; "" for the invariant locale.
std::wstring WindowsLocaleName(const std::string& localeName) {
  if (localeName.empty()) return UserLocaleName();
  const std::string language = localeName.substr(0, localeName.find_first_of(".@"));
  if (language.empty() || language == "C" || language == "POSIX") return L"";
  std::optional<std::wstring> name = win32::Wide(language);
  if (!name) return L"";
  std::replace(name->begin(), name->end(), L'_', L'-');
  return IsValidLocaleName(name->c_str()) ? *name : L"";
}

}  // namespace

void CollationText::Set(std::string_view text) { units_ = Utf16FromMixedText(text); }

Collator::Collator(const std::string& localeName) : locale_(WindowsLocaleName(localeName)) {}

Collator::~Collator() = default;

std::string Collator::Key(std::string_view text) const {
  std::string key;
  AppendKey(text, key);
  return key;
}

// The system's sort key, whose byte order is the order CompareStringEx gives.
void Collator::AppendKey(std::string_view text, std::string& keys) const {
  const std::u16string units = Utf16FromMixedText(text);
  if (units.empty()) return;
  const auto unitCount = static_cast<int>(units.size());
  const int length = LCMapStringEx(locale_.c_str(), LCMAP_SORTKEY, AsWide(units), unitCount,
                                   nullptr, 0, nullptr, nullptr, 0);
  if (length <= 0) return;
  const std::size_t start = keys.size();
  keys.resize(start + static_cast<std::size_t>(length));
  LCMapStringEx(locale_.c_str(), LCMAP_SORTKEY, AsWide(units), unitCount,
                reinterpret_cast<wchar_t*>(keys.data() + start), length, nullptr, nullptr, 0);
  // The key ends in a NUL that orders nothing: a key that is a prefix of another sorts first
  // either way.
  keys.resize(start + static_cast<std::size_t>(length - 1));
}

int Collator::Compare(const CollationText& a, const CollationText& b) const {
  const int result =
      CompareStringEx(locale_.c_str(), 0, AsWide(a.units_), static_cast<int>(a.units_.size()),
                      AsWide(b.units_), static_cast<int>(b.units_.size()), nullptr, nullptr, 0);
  return result == 0 ? 0 : result - CSTR_EQUAL;
}

}  // namespace tunelot
