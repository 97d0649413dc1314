#include "lists/list_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/list_builders.h"
#include "support/system_texts.h"

namespace tunelot {
namespace {

using testing::ListOf;
using testing::PathsOf;

TEST(SortByBytes, OrdersByUnsignedByteValue) {
  FileList list = ListOf({"b", "B", "abc", "ab", "\xC3\xA9", "A", "a"});
  list.SetSelected(0, true);
  SortByBytes(list, true);
  EXPECT_EQ(PathsOf(list), (std::vector<std::string>{"A", "B", "a", "ab", "abc", "b", "\xC3\xA9"}));
  EXPECT_TRUE(list.At(5).selected);
  SortByBytes(list, false);
  EXPECT_EQ(PathsOf(list), (std::vector<std::string>{"\xC3\xA9", "b", "abc", "ab", "a", "B", "A"}));
}

TEST(HeaderSortState, FirstClickAscendsThenEachClickFlips) {
  HeaderSortState output;
  HeaderSortState input;
  EXPECT_TRUE(output.NextClick());
  EXPECT_FALSE(output.NextClick());
  EXPECT_TRUE(output.NextClick());
  EXPECT_FALSE(output.NextClick());
  EXPECT_TRUE(input.NextClick());  // each list keeps its own direction
}

using Paths = std::vector<std::string>;

Paths SortedBy(const Collator& collator, const Paths& paths) {
  FileList list = ListOf(paths);
  SortByCollation(list, collator);
  return PathsOf(list);
}

// "/", "." and spaces count before digits and letters, so a folder's songs stay together
// and numbers keep their length order; hyphens and apostrophes count only when all else
// is equal; case decides after the letters, small first.
const Paths kWordSortNames = {"t1000.mp3",
                              "Rock-n-Roll/mid.mp3",
                              "its.mp3",
                              "Zebra.mp3",
                              "t100.mp3",
                              "Rock/zed.mp3",
                              "Its.mp3",
                              "\xC3\x85sa.mp3",
                              "it's.mp3",
                              "Rockabilly.mp3",
                              "t10.mp3",
                              "Rock/abc.mp3",
                              "banana.mp3",
                              "apple.mp3",
                              "\xC3\x81"
                              "baco.mp3",
                              "a b.mp3"};
const Paths kRootOrder = {"a b.mp3",
                          "\xC3\x81"
                          "baco.mp3",
                          "apple.mp3",
                          "\xC3\x85sa.mp3",
                          "banana.mp3",
                          "it's.mp3",
                          "its.mp3",
                          "Its.mp3",
                          "Rock/abc.mp3",
                          "Rock/zed.mp3",
                          "Rockabilly.mp3",
                          "Rock-n-Roll/mid.mp3",
                          "t10.mp3",
                          "t100.mp3",
                          "t1000.mp3",
                          "Zebra.mp3"};

TEST(SortByCollation, WordSortInEveryLocaleWithTheLanguagesRulesForLetters) {
#ifdef _WIN32
  GTEST_SKIP() << testing::kSystemWordSortTies;
#endif
  // Swedish sorts Å as a letter of its own after Z; English and the locales without
  // rules of their own take the root order, never byte order.
  Paths swedish = kRootOrder;
  swedish.erase(std::find(swedish.begin(), swedish.end(), "\xC3\x85sa.mp3"));
  swedish.push_back("\xC3\x85sa.mp3");
  const struct {
    const char* locale;
    Paths expected;
  } cases[] = {
      {"C.UTF-8", kRootOrder},     {"C", kRootOrder},        {"POSIX", kRootOrder},
      {"en_US.UTF-8", kRootOrder}, {"sv_SE.UTF-8", swedish}, {"xx_YY.UTF-8", kRootOrder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const Collator collator(c.locale);
    EXPECT_EQ(SortedBy(collator, kWordSortNames), c.expected);
    Paths reversed = kWordSortNames;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(SortedBy(collator, reversed), c.expected);
  }
}

TEST(SortByCollation, CaseDecidesOnlyBetweenOtherwiseEqualPaths) {
  const Collator collator("en_US.UTF-8");
  EXPECT_EQ(SortedBy(collator, {"/m/z.mp3", "/m/B.mp3", "/m/b.mp3", "/m/a-c.mp3", "/m/ab.mp3",
                                "/m/\xC3\xA9t\xC3\xA9.mp3", "/m/A.mp3", "/m/a.mp3"}),
            (Paths{"/m/a.mp3", "/m/A.mp3", "/m/ab.mp3", "/m/a-c.mp3", "/m/b.mp3", "/m/B.mp3",
                   "/m/\xC3\xA9t\xC3\xA9.mp3", "/m/z.mp3"}));
}

// Bytes that are no UTF-8 read as Latin-1 letters; paths that collate equal, such as
// two spellings of "café", go by their bytes, so the order is the same from any start.
TEST(SortByCollation, BytesThatAreNoUtf8SortAsLatin1LettersAndTiesByBytes) {
#ifdef _WIN32
  GTEST_SKIP() << testing::kSystemWordSortTies;
#endif
  // A lone lead byte is Latin-1 "Ã" (among the a's), \xFF is "ÿ" (among the y's); "é" is
  // spelt decomposed, in UTF-8 and in Latin-1; \x01 is a control code, which the
  // collation ignores.
  const Paths expected = {"\xC3.mp3",    "cafe.mp3",        "cafe\xCC\x81.mp3", "caf\xC3\xA9.mp3",
                          "caf\xE9.mp3", "Caf\xC3\xA9.mp3", "cafz.mp3",         "co\x01op.mp3",
                          "co-op.mp3",   "coop.mp3",        "\xFF.mp3",         "zz.mp3"};
  const Collator collator("C.UTF-8");
  std::mt19937 random(3);
  for (int round = 0; round < 5; ++round) {
    Paths shuffled = expected;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    EXPECT_EQ(SortedBy(collator, shuffled), expected);
  }
}

TEST(SortByCollation, EqualPathsKeepTheirOrderAndFlagsTravel) {
  const Collator collator("en_US.UTF-8");
  FileList list = ListOf({"b", "a", "b", "B"}, {2});
  SortByCollation(list, collator);
  EXPECT_EQ(PathsOf(list), (Paths{"a", "b", "b", "B"}));
  EXPECT_FALSE(list.At(1).selected);
  EXPECT_TRUE(list.At(2).selected);
}

#ifndef _WIN32
// Sets environment variables for a test's lifetime.
class Environment {
 public:
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Set(const std::string& name, const char* value) {
    if (saved_.count(name) == 0) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};
#endif

TEST(Collator, TakesTheUsersLocaleFromLcAllThenLcCollateThenLang) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows takes the user's locale from the regional settings, not the "
                  "environment";
#else
  const Paths names = {"\xC3\x85sa", "Zebra", "apple"};
  const Paths root = {"apple", "\xC3\x85sa", "Zebra"};
  const Paths swedish = {"apple", "Zebra", "\xC3\x85sa"};
  const struct {
    const char* lcAll;
    const char* lcCollate;
    const char* lang;
    Paths expected;
  } cases[] = {
      {"sv_SE.UTF-8", "C.UTF-8", "C.UTF-8", swedish},
      {"", "sv_SE.UTF-8", "C.UTF-8", swedish},
      {nullptr, "C.UTF-8", "sv_SE.UTF-8", root},
      {nullptr, nullptr, "sv_SE.UTF-8", swedish},
      {nullptr, nullptr, nullptr, root},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcCollate ? c.lcCollate : "-") +
                 " " + (c.lang ? c.lang : "-"));
    Environment environment;
    environment.Set("LC_ALL", c.lcAll);
    environment.Set("LC_COLLATE", c.lcCollate);
    environment.Set("LANG", c.lang);
    EXPECT_EQ(SortedBy(Collator(), names), c.expected);
  }
#endif
}

TEST(Collator, EqualKeysGoByTheTextsBytes) {
#ifdef _WIN32
  GTEST_SKIP() << testing::kSystemWordSortTies;
#endif
  const Collator collator("en_US.UTF-8");
  const std::string its = collator.Key("its");
  EXPECT_EQ(collator.Key("it's"), its);
  EXPECT_EQ(collator.Key("it\xE2\x80\x99s"), its);
  EXPECT_TRUE(CollatesBefore(its, "it's", its, "its"));
  EXPECT_FALSE(CollatesBefore(its, "its", its, "it's"));
  EXPECT_FALSE(CollatesBefore(its, "its", its, "its"));
  const std::string upper = collator.Key("Its");
  EXPECT_TRUE(CollatesBefore(its, "its", upper, "Its"));
  EXPECT_FALSE(CollatesBefore(upper, "Its", its, "its"));
}

int Sign(int value) { return (value > 0) - (value < 0); }

// Placing entries compares texts directly; the sort compares their keys. Both must give
// the same order, or a moved-back entry lands where a later sort would not leave it.
TEST(Collator, CompareAgreesWithTheKeys) {
  const char* const parts[] = {"a",
                               "A",
                               "b",
                               "\xC3\xA9",
                               "e\xCC\x81",
                               "E",
                               "-",
                               "'",
                               "\xE2\x80\x99",
                               "\xE2\x80\x90",
                               " ",
                               ".",
                               "/",
                               "1",
                               "10",
                               "\xE9",
                               "\xFF",
                               "\xC3",
                               "\xC3\x85",
                               "\xC3\xA4",
                               "o",
                               "z",
                               "\x01",
                               "\xF0\x9F\x8E\xB5"};
  std::mt19937 random(11);
  for (const char* locale : {"C.UTF-8", "en_US.UTF-8", "sv_SE.UTF-8"}) {
    SCOPED_TRACE(locale);
    const Collator collator(locale);
    for (int i = 0; i < 4000; ++i) {
      std::string a;
      std::string b;
      for (std::size_t n = random() % 6; n > 0; --n) a += parts[random() % std::size(parts)];
      // Half the pairs share a long start, as paths in one folder do.
      b = random() % 2 ? a.substr(0, a.size() / 2) : std::string();
      for (std::size_t n = random() % 6; n > 0; --n) b += parts[random() % std::size(parts)];
      SCOPED_TRACE(a + " | " + b);
      const int byKeys = Sign(collator.Key(a).compare(collator.Key(b)));
      ASSERT_EQ(Sign(collator.Compare(CollationText(a), CollationText(b))), byKeys);
    }
  }
}

Paths SortedByKeyThenBytes(const Paths& paths, const Collator& collator) {
  std::vector<std::pair<std::string, std::string>> keyed;
  for (const std::string& path : paths) keyed.emplace_back(collator.Key(path), path);
  std::stable_sort(keyed.begin(), keyed.end());
  Paths sorted;
  for (auto& [key, path] : keyed) sorted.push_back(std::move(path));
  return sorted;
}

// A sorted list with entries appended is sorted by a merge; the result must be the plain
// sort by key and bytes, also for lists already in order.
TEST(SortByCollation, LongListsSortAsAPlainSortByKeyAndBytes) {
  const Collator collator("en_US.UTF-8");
  Paths paths;
  std::mt19937 random(7);
  for (int i = 0; i < 30000; ++i) {
    std::string name(1 + random() % 40, static_cast<char>('a' + random() % 26));
    paths.push_back("/music/" + name + (random() % 2 ? "-Live " : " ") +
                    std::to_string(random() % 5000) + ".mp3");
  }
  FileList list = ListOf(paths);
  SortByCollation(list, collator);
  const Paths expected = SortedByKeyThenBytes(paths, collator);
  ASSERT_EQ(PathsOf(list), expected);
  SortByCollation(list, collator);
  ASSERT_EQ(PathsOf(list), expected);
  // Keys longer than the blocks that hold most keys get blocks of their own.
  const std::string longPath = "/music/" + std::string(70000, 'q');
  for (const std::string& added :
       {std::string("/music/aaa 1.mp3"), std::string("/"), longPath + "b",
        std::string("/music/zzz-Live 9.mp3"), longPath + "a", std::string("/music/a 1.mp3")}) {
    list.Append(Entry(added));
    paths.push_back(added);
  }
  SortByCollation(list, collator);
  EXPECT_EQ(PathsOf(list), SortedByKeyThenBytes(paths, collator));
}

}  // namespace
}  // namespace tunelot
