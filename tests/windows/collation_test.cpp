// The input list's order on Windows is the system's own word sort, as lstrcmpA gave it to
// the original program: the collator must agree with it on every text of the ANSI code page.
#include "platform/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "lists/list_order.h"
#include "support/list_builders.h"
#include "win32_files.h"

namespace tunelot {
namespace {

using Paths = std::vector<std::string>;

const Paths kNames = {"t10.mp3",
                      "t100.mp3",
                      "t1000.mp3",
                      "a b.mp3",
                      "ab.mp3",
                      "co-op.mp3",
                      "coop.mp3",
                      "it's.mp3",
                      "its.mp3",
                      "Its.mp3",
                      "cafe.mp3",
                      "caf\xC3\xA9.mp3",
                      "Caf\xC3\xA9.mp3",
                      "cafz.mp3",
                      "Zebra.mp3",
                      "\xC3\x85sa.mp3",
                      "apple.mp3",
                      "Rock-n-Roll.mp3",
                      "Rockabilly.mp3",
                      "Rock\\abc.mp3",
                      "C:\\Music\\a.mp3",
                      "C:\\Music\\Sub\\b.mp3",
                      "C:\\Music A\\c.mp3",
                      "C:\\Music-A\\d.mp3",
                      "na\xC3\xAFve.mp3",
                      "\xC3\x96lfarbe.mp3",
                      "\xC3\xBC"
                      "ber.mp3",
                      "_x.mp3",
                      "~y.mp3",
                      "[z].mp3",
                      "1.mp3",
                      "2.mp3",
                      "10.mp3"};

// The text in the ANSI code page, when it holds every character of it.
std::optional<std::string> Ansi(const std::string& utf8) {
  const std::wstring wide = *win32::Wide(utf8);
  std::string ansi(wide.size() * 2 + 1, '\0');
  BOOL lost = FALSE;
  const int length =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()),
                          ansi.data(), static_cast<int>(ansi.size()), nullptr, &lost);
  if (length <= 0 || lost) return std::nullopt;
  ansi.resize(static_cast<std::size_t>(length));
  return ansi;
}

int Sign(int value) { return (value > 0) - (value < 0); }

TEST(WindowsCollation, AgreesWithLstrcmpOfTheUsersLocale) {
  const Collator collator;
  for (const std::string& a : kNames) {
    for (const std::string& b : kNames) {
      const std::optional<std::string> ansiA = Ansi(a);
      const std::optional<std::string> ansiB = Ansi(b);
      if (!ansiA || !ansiB) continue;
      SCOPED_TRACE(a + " | " + b);
      const int byLstrcmp = Sign(lstrcmpA(ansiA->c_str(), ansiB->c_str()));
      EXPECT_EQ(Sign(collator.Compare(CollationText(a), CollationText(b))), byLstrcmp);
      EXPECT_EQ(Sign(collator.Key(a).compare(collator.Key(b))), byLstrcmp);
    }
  }
}

// The list's sort goes by the keys and breaks ties by the bytes.
TEST(WindowsCollation, SortsTheListAsLstrcmpOrdersIt) {
  Paths expected = kNames;
  std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
    const int compared = lstrcmpW(win32::Wide(a)->c_str(), win32::Wide(b)->c_str());
    return compared != 0 ? compared < 0 : a < b;
  });
  Paths reversed = kNames;
  std::reverse(reversed.begin(), reversed.end());
  for (const Paths& paths : {kNames, reversed}) {
    FileList list = testing::ListOf(paths);
    SortByCollation(list, Collator());
    EXPECT_EQ(PathsOf(list), expected);
  }
  // Numbers keep their length order, a folder's files stay together, small letters first.
  const auto at = [&](const char* name) {
    return std::find(expected.begin(), expected.end(), name) - expected.begin();
  };
  EXPECT_LT(at("t10.mp3"), at("t100.mp3"));
  EXPECT_LT(at("t100.mp3"), at("t1000.mp3"));
  EXPECT_LT(at("Rock\\abc.mp3"), at("Rockabilly.mp3"));
  EXPECT_LT(at("its.mp3"), at("Its.mp3"));
}

// Bytes that are no UTF-8, from an old list file, read as Latin-1 letters.
TEST(WindowsCollation, ReadsBytesThatAreNoUtf8AsLatin1) {
  const Collator collator;
  EXPECT_EQ(collator.Compare(CollationText("caf\xE9.mp3"), CollationText("caf\xC3\xA9.mp3")), 0);
  EXPECT_EQ(collator.Key("caf\xE9.mp3"), collator.Key("caf\xC3\xA9.mp3"));
  EXPECT_LT(collator.Compare(CollationText("\xC3.mp3"), CollationText("b.mp3")), 0);
}

TEST(WindowsCollation, TakesTheLanguageOfANamedLocale) {
  const Paths names = {"\xC3\x85sa", "Zebra", "apple"};
  const struct {
    const char* locale;
    Paths expected;
  } cases[] = {
      {"sv_SE.UTF-8", {"apple", "Zebra", "\xC3\x85sa"}},
      {"sv", {"apple", "Zebra", "\xC3\x85sa"}},
      {"de_DE.UTF-8@euro", {"apple", "\xC3\x85sa", "Zebra"}},
      {"C", {"apple", "\xC3\x85sa", "Zebra"}},
      {"POSIX", {"apple", "\xC3\x85sa", "Zebra"}},
      {"xx_YY.UTF-8", {"apple", "\xC3\x85sa", "Zebra"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    FileList list = testing::ListOf(names);
    SortByCollation(list, Collator(c.locale));
    EXPECT_EQ(PathsOf(list), c.expected);
  }
}

}  // namespace
}  // namespace tunelot
