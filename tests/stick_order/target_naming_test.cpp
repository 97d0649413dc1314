#include "stick_order/target_naming.h"

#include <gtest/gtest.h>

namespace tunelot {
namespace {

TEST(NumberedNameTest, PadsThePositionToTheWidthOfTheCount) {
  struct Case {
    std::size_t position;
    std::size_t count;
    const char* name;
    const char* numbered;
  };
  const Case cases[] = {
      {1, 1, "a.mp3", "1 a.mp3"},         {7, 9, "Song.mp3", "7 Song.mp3"},
      {7, 10, "Song.mp3", "07 Song.mp3"}, {7, 120, "Song.mp3", "007 Song.mp3"},
      {120, 120, "x.mp3", "120 x.mp3"},   {3, 1000, " odd .mp3", "0003  odd .mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numbered);
    EXPECT_EQ(NumberedName(c.name, c.position, c.count), c.numbered);
  }
}

TEST(ListOrderTimeTest, RisesByTwoSecondsToTheEnd) {
  EXPECT_EQ(ListOrderTime(0, 1, 1000), 1000);
  EXPECT_EQ(ListOrderTime(0, 3, 1001), 997);
  EXPECT_EQ(ListOrderTime(1, 3, 1001), 999);
  EXPECT_EQ(ListOrderTime(2, 3, 1001), 1001);
  EXPECT_EQ(ListOrderTime(0, 100000, 1'800'000'000), 1'800'000'000 - 2 * 99999);
}

}  // namespace
}  // namespace tunelot
