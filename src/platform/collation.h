#pragma once

#include <string>
#include <string_view>

#ifndef _WIN32
struct UCollator;
#endif

namespace tunelot {

// A text made ready for Collator::Compare: its UTF-16 units as the word sort reads them.
// Preparing costs far less than a key, so a text compared only a few times, as in a binary
// search, is cheaper this way.
class CollationText {
 public:
  CollationText() = default;
  explicit CollationText(std::string_view text) { Set(text); }
  void Set(std::string_view text);

 private:
  friend class Collator;
  std::u16string units_;
};

// The input list's word sort, the one Windows' lstrcmp applies: spaces and punctuation
// such as "." and "/" count on the first level and sort before digits and letters, so a
// folder's files stay together and "t10" comes before "t100"; hyphens and apostrophes
// (- ‐ ‑ ' ’) do not count there, so "Rock-n-Roll" sorts as "RocknRoll". Accents decide
// next, then letter case (small letters first). Bytes that are not UTF-8 are read as
// Latin-1 letters, so an old Latin-1 "café" sorts among the c's too. On Windows it is the
// system's own (CompareStringEx on the UTF-16 text); elsewhere ICU's collation of a
// language set up to these rules.
class Collator {
 public:
  // `localeName` is a POSIX locale name such as "de_DE.UTF-8" or an ICU one such as "sv";
  // "" is the user's, from LC_ALL, LC_COLLATE or LANG. Locales without collation rules of
  // their own (C, C.UTF-8, POSIX) and unknown ones take ICU's root rules. On Windows "" is
  // the locale of the user's regional settings, a POSIX name stands for the Windows one
  // ("de_DE.UTF-8" for "de-DE"), and C, POSIX and unknown names take the invariant locale.
  explicit Collator(const std::string& localeName = "");
  ~Collator();
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

  // A key whose byte order is this collation's order, for sorting many texts at once.
  // Texts that differ only in hyphens, apostrophes, or what the rules ignore (control
  // codes) have equal keys: compare with CollatesBefore, which breaks those ties.
  std::string Key(std::string_view text) const;
  // Appends the key of `text` to `keys`, so that many keys can share one buffer.
  void AppendKey(std::string_view text, std::string& keys) const;
  // Negative, zero or positive as the key of A sorts before, equal to or after the key of
  // B, without making the keys. Safe to call from several threads at once.
  int Compare(const CollationText& a, const CollationText& b) const;

 private:
#ifdef _WIN32
  std::wstring locale_;
#else
  UCollator* collator_;
#endif
};

// Whether text A sorts before text B, given their keys: the keys decide, and texts with
// equal keys go by their bytes, so the order is total and every sort agrees on it.
inline bool CollatesBefore(std::string_view keyA, std::string_view textA, std::string_view keyB,
                           std::string_view textB) {
  const int compared = keyA.compare(keyB);
  return compared != 0 ? compared < 0 : textA < textB;
}

}  // namespace tunelot
