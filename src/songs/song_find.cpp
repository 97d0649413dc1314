#include "songs/song_find.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>

#include "platform/wide_text.h"

namespace tunelot {
namespace {

// Stands between the four texts of a key; never part of a typed word.
constexpr char kFieldBreak = '\n';

bool IsHyphenOrApostrophe(UChar32 c) {
  return c == u'-' || c == u'\'' || c == 0x2010 || c == 0x2011 || c == 0x2019;
}

// The accents that Latin, Greek and Cyrillic letters carry once decomposed.
bool IsAccent(UChar32 c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

void FoldAscii(std::string_view text, std::string& out) {
  for (char c : text) {
    if (c == '-' || c == '\'') continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
}

std::u16string Decomposed(const std::u16string& units) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
  if (U_FAILURE(status)) return units;
  std::u16string out(units.size() * 2 + 8, u'\0');
  int32_t length = unorm2_normalize(nfkd, units.data(), static_cast<int32_t>(units.size()),
                                    out.data(), static_cast<int32_t>(out.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.resize(static_cast<std::size_t>(length));
    length = unorm2_normalize(nfkd, units.data(), static_cast<int32_t>(units.size()), out.data(),
                              length, &status);
  }
  if (U_FAILURE(status)) return units;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::u16string WithoutAccentsAndHyphens(const std::u16string& units) {
  std::u16string out;
  out.reserve(units.size());
  const auto length = static_cast<int32_t>(units.size());
  int32_t next = 0;
  while (next < length) {
    const int32_t start = next;
    UChar32 c = 0;
    U16_NEXT(units.data(), next, length, c);
    if (IsAccent(c) || IsHyphenOrApostrophe(c)) continue;
    out.append(units, static_cast<std::size_t>(start), static_cast<std::size_t>(next - start));
  }
  return out;
}

std::u16string CaseFolded(const std::u16string& units) {
  UErrorCode status = U_ZERO_ERROR;
  std::u16string out(units.size() + 8, u'\0');
  int32_t length = u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), units.data(),
                                 static_cast<int32_t>(units.size()), U_FOLD_CASE_DEFAULT, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    out.resize(static_cast<std::size_t>(length));
    length = u_strFoldCase(out.data(), length, units.data(), static_cast<int32_t>(units.size()),
                           U_FOLD_CASE_DEFAULT, &status);
  }
  if (U_FAILURE(status)) return units;
  out.resize(static_cast<std::size_t>(length));
  return out;
}

void AppendFolded(std::string_view text, std::string& out) {
  if (IsAscii(text)) {
    FoldAscii(text, out);
    return;
  }
  out += Utf8FromUtf16(CaseFolded(WithoutAccentsAndHyphens(Decomposed(Utf16FromMixedText(text)))));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string FindKey(std::string_view path, std::string_view title, std::string_view artist,
                    std::string_view album) {
  std::string key;
  key.reserve(path.size() + title.size() + artist.size() + album.size() + 3);
  AppendFolded(path, key);
  for (std::string_view text : {title, artist, album}) {
    key.push_back(kFieldBreak);
    AppendFolded(text, key);
  }
  return key;
}

FindQuery::FindQuery(std::string_view typed) {
  std::size_t at = 0;
  while (at < typed.size()) {
    while (at < typed.size() && IsBlank(typed[at])) ++at;
    std::size_t end = at;
    while (end < typed.size() && !IsBlank(typed[end])) ++end;
    std::string word;
    AppendFolded(typed.substr(at, end - at), word);
    if (!word.empty() && std::find(words_.begin(), words_.end(), word) == words_.end()) {
      words_.push_back(std::move(word));
    }
    at = end;
  }
  // The longest word first: it rules out most entries soonest.
  std::stable_sort(words_.begin(), words_.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

bool FindQuery::Matches(std::string_view key) const {
  return std::all_of(words_.begin(), words_.end(), [key](const std::string& word) {
    return key.find(word) != std::string_view::npos;
  });
}

std::vector<std::size_t> ShownEntries(std::span<const std::string> keys, const FindQuery& query) {
  std::vector<std::size_t> shown;
  shown.reserve(query.Empty() ? keys.size() : keys.size() / 8);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (query.Matches(keys[i])) shown.push_back(i);
  }
  return shown;
}

}  // namespace tunelot
