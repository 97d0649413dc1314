#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tunelot {

// The find box over a list: an entry shows where its path, title, artist or album contain
// every word typed, as the word sort reads text: case and accents do not count ("beyonce"
// finds "Beyoncé", "STRASSE" finds "Straße"), nor do hyphens and apostrophes ("rocknroll"
// finds "Rock-n-Roll"), and a byte that is not UTF-8 is a Latin-1 letter. Compatibility
// forms count as their plain letters (full-width "ＡＢＣ" as "abc"). Each entry's key is made
// once, so that a keystroke over 100,000 entries costs only the searches in the keys.

// The text of an entry that the find box searches: its four texts folded, each apart.
std::string FindKey(std::string_view path, std::string_view title, std::string_view artist,
                    std::string_view album);

// What the user typed, split at blanks into words and folded as the keys are.
class FindQuery {
 public:
  explicit FindQuery(std::string_view typed);
  // Nothing to look for: every entry shows.
  bool Empty() const { return words_.empty(); }
  bool Matches(std::string_view key) const;

 private:
  std::vector<std::string> words_;
};

// The indexes of the keys that match, in order.
std::vector<std::size_t> ShownEntries(std::span<const std::string> keys, const FindQuery& query);

}  // namespace tunelot
