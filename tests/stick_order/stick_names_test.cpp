/*
 * Checks the naming rules of a stick. NameRulesOf and PlaysInWritingOrder depend on the file
 * system kind. StickNameKey builds the key that names are compared by. MakeNamesDistinct gives
 * each later name that would collide with an earlier one a " (n)" before its extension and records
 * every such renaming.
 */
#include "stick_order/stick_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tunelot {
namespace {

using ::testing::ElementsAreArray;

// Windows takes names caselessly on every file system, NTFS too.
#ifdef _WIN32
constexpr NameRules kOtherSystemsRules = NameRules::Caseless;
#else
// Elsewhere, names on non-FAT file systems keep their case.
constexpr NameRules kOtherSystemsRules = NameRules::Exact;
#endif

TEST(StickNamesTest, FatAndExFatTakeNamesCaselesslyAndPlayInWritingOrder) {
  struct Case {
    FileSystemKind kind;
    NameRules rules;
    bool writingOrder;
  };
  const Case cases[] = {
      {FileSystemKind::Fat12, NameRules::Caseless, true},
      {FileSystemKind::Fat16, NameRules::Caseless, true},
      {FileSystemKind::Fat32, NameRules::Caseless, true},
      {FileSystemKind::ExFat, NameRules::Caseless, true},
      {FileSystemKind::Other, kOtherSystemsRules, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(NameRulesOf(c.kind), c.rules);
    // Writing order is true only for the four FAT and exFAT kinds.
    EXPECT_EQ(PlaysInWritingOrder(c.kind), c.writingOrder);
  }
}

TEST(StickNamesTest, LaterNamesTheStickTakesAsAnEarlierOneGetANameOfTheirOwn) {
  struct Case {
    const char* name;
    NameRules rules;
    std::vector<std::string> names;
    std::vector<std::string> distinct;
  };
  // "Intro (2)" is already a listed name, so the second Intro skips to (3). Trailing dots and
  // blanks are dropped from the new name as well as from the key. Under Caseless rules, names that
  // are not UTF-8 fold only their ASCII letters, so only the first two collide. Without an
  // extension, or with only a leading dot, the number goes at the end.
  const Case cases[] = {
      {"same name", NameRules::Exact, {"Intro.mp3", "Intro.mp3"}, {"Intro.mp3", "Intro (2).mp3"}},
      {"three of a name",
       NameRules::Exact,
       {"a.mp3", "b.mp3", "a.mp3", "a.mp3"},
       {"a.mp3", "b.mp3", "a (2).mp3", "a (3).mp3"}},
      {"case counts on Linux",
       NameRules::Exact,
       {"Intro.mp3", "intro.mp3"},
       {"Intro.mp3", "intro.mp3"}},
      {"case does not count on FAT",
       NameRules::Caseless,
       {"Intro.mp3", "INTRO.MP3"},
       {"Intro.mp3", "INTRO (2).MP3"}},
      {"accented capitals",
       NameRules::Caseless,
       {"Été.mp3", "ÉTÉ.mp3"},
       {"Été.mp3", "ÉTÉ (2).mp3"}},
      {"accents composed either way",
       NameRules::Caseless,
       {"Café.mp3", "Cafe\u0301.mp3"},
       {"Café.mp3", "Cafe\u0301 (2).mp3"}},
      {"an accent makes another name",
       NameRules::Caseless,
       {"Cafe.mp3", "Café.mp3"},
       {"Cafe.mp3", "Café.mp3"}},
      {"FAT drops trailing dots and blanks",
       NameRules::Caseless,
       {"Song.mp3", "Song.mp3. "},
       {"Song.mp3", "Song (2).mp3"}},
      {"bytes that are not UTF-8 fold in ASCII",
       NameRules::Caseless,
       {"caf\xe9.mp3", "CAF\xe9.mp3", "caf\xc9.mp3"},
       {"caf\xe9.mp3", "CAF\xe9 (2).mp3", "caf\xc9.mp3"}},
      {"a listed numbered name keeps its own",
       NameRules::Exact,
       {"Intro.mp3", "Intro.mp3", "Intro (2).mp3"},
       {"Intro.mp3", "Intro (3).mp3", "Intro (2).mp3"}},
      {"numbered names differ",
       NameRules::Caseless,
       {"01 Intro.mp3", "02 Intro.mp3"},
       {"01 Intro.mp3", "02 Intro.mp3"}},
      {"no extension", NameRules::Exact, {"Intro", "Intro"}, {"Intro", "Intro (2)"}},
      {"only a leading dot", NameRules::Exact, {".hidden", ".hidden"}, {".hidden", ".hidden (2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DistinctNames distinct = MakeNamesDistinct(c.names, c.rules);
    EXPECT_THAT(distinct.names, ElementsAreArray(c.distinct));
    std::vector<Renaming> renamings;
    // A renaming holds the index, the old name and the new one, and only names that changed get
    // one, in list order.
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      if (c.names[i] != c.distinct[i]) renamings.push_back({i, c.names[i], c.distinct[i]});
    }
    EXPECT_THAT(distinct.renamings, ElementsAreArray(renamings));
  }
}

TEST(StickNamesTest, KeysFollowTheRules) {
  // Under Caseless rules the case of the name and of the extension both vanish from the key; under
  // Exact rules the keys differ.
  EXPECT_EQ(StickNameKey("SONG.mp3", NameRules::Caseless),
            StickNameKey("Song.MP3", NameRules::Caseless));
  EXPECT_NE(StickNameKey("SONG.mp3", NameRules::Exact), StickNameKey("Song.mp3", NameRules::Exact));
#ifndef _WIN32
  // ICU folds "ß" to "ss"; Windows, whose own rule folds there, keeps it a letter of its own.
  EXPECT_EQ(StickNameKey("Stra\xc3\x9f"
                         "e.mp3",
                         NameRules::Caseless),
            StickNameKey("STRASSE.mp3", NameRules::Caseless));
#endif
}

}  // namespace
}  // namespace tunelot
