#include "platform/collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdlib>
#include <stdexcept>

namespace tunelot {
namespace {

// The locale whose collation the user chose, by the POSIX order of precedence.
std::string UserCollationLocale() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool HasNoCollationRules(std::string_view name) {
  const std::string_view language = name.substr(0, name.find_first_of(".@"));
  return language.empty() || language == "C" || language == "POSIX";
}

// ICU's name for a POSIX locale name; "" is ICU's root. ICU itself would take C and POSIX
// for en_US_POSIX, whose rules are plain byte order.
std::string IcuLocaleName(const std::string& localeName) {
  const std::string name = localeName.empty() ? UserCollationLocale() : localeName;
  if (HasNoCollationRules(name)) return "";
  char canonical[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  uloc_canonicalize(name.c_str(), canonical, ULOC_FULLNAME_CAPACITY, &status);
  return U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING ? canonical : "";
}

UCollator* OpenCollator(const std::string& icuName) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(icuName.c_str(), &status);
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    collator = ucol_open("", &status);
  }
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no collation rules");
  // Some languages ignore spaces and punctuation by default; the word sort never does.
  ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  // Names copied from other systems may spell accents decomposed.
  ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
  ucol_setStrength(collator, UCOL_TERTIARY);
  return collator;
}

bool IsHyphenOrApostrophe(UChar32 c) {
  return c == u'-' || c == u'\'' || c == 0x2010 || c == 0x2011 || c == 0x2019;
}

// The text as UTF-16 without its hyphens and apostrophes; a byte that starts no valid
// UTF-8 sequence stands for the Latin-1 character of its value.
void WordSortUnits(std::string_view text, std::u16string& units) {
  units.clear();
  units.reserve(text.size());
  const auto length = static_cast<int32_t>(text.size());
  int32_t next = 0;
  while (next < length) {
    const int32_t start = next;
    UChar32 c = 0;
    U8_NEXT(text.data(), next, length, c);
    if (c < 0) {
      c = static_cast<unsigned char>(text[static_cast<std::size_t>(start)]);
      next = start + 1;
    }
    if (IsHyphenOrApostrophe(c)) continue;
    if (U16_LENGTH(c) == 1) {
      units.push_back(static_cast<char16_t>(c));
    } else {
      units.push_back(static_cast<char16_t>(U16_LEAD(c)));
      units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
}

}  // namespace

void CollationText::Set(std::string_view text) { WordSortUnits(text, units_); }

Collator::Collator(const std::string& localeName)
    : collator_(OpenCollator(IcuLocaleName(localeName))) {}

Collator::~Collator() { ucol_close(collator_); }

std::string Collator::Key(std::string_view text) const {
  std::string key;
  AppendKey(text, key);
  return key;
}

void Collator::AppendKey(std::string_view text, std::string& keys) const {
  std::u16string units;
  WordSortUnits(text, units);
  const auto unitCount = static_cast<int32_t>(units.size());
  const std::size_t start = keys.size();
  // Keys of Latin text take one to two bytes a character; room for four spares nearly
  // every text a second run.
  keys.resize(start + units.size() * 4 + 16);
  auto room = static_cast<int32_t>(keys.size() - start);
  auto* out = reinterpret_cast<uint8_t*>(keys.data() + start);
  int32_t length = ucol_getSortKey(collator_, units.data(), unitCount, out, room);
  if (length > room) {
    keys.resize(start + static_cast<std::size_t>(length));
    out = reinterpret_cast<uint8_t*>(keys.data() + start);
    length = ucol_getSortKey(collator_, units.data(), unitCount, out, length);
  }
  // The key ends in a NUL that orders nothing: a key that is a prefix of another sorts
  // first either way.
  keys.resize(start + static_cast<std::size_t>(length > 0 ? length - 1 : 0));
}

int Collator::Compare(const CollationText& a, const CollationText& b) const {
  const auto& unitsA = a.units_;
  const auto& unitsB = b.units_;
  return ucol_strcoll(collator_, unitsA.data(), static_cast<int32_t>(unitsA.size()), unitsB.data(),
                      static_cast<int32_t>(unitsB.size()));
}

}  // namespace tunelot
