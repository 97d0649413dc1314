#include "lists/column_share.h"

#include <gtest/gtest.h>

#include <vector>

namespace tunelot {
namespace {

// Title, artist, album (left out first) and length, as the song columns ask.
const std::vector<SideColumnRoom> kSongColumns = {
    {180, 80, false}, {140, 60, false}, {140, 60, true}, {60, 60, false}};

TEST(ShareListWidth, GivesEachColumnItsShareAtEveryWidth) {
  struct Case {
    const char* what;
    int width;
    SpanningColumnRoom spanning;
    std::vector<SideColumnRoom> side;
    int spanningWidth;
    std::vector<int> sideWidths;
  } cases[] = {
      {"no side columns: the paths span the list", 420, {10, 500}, {}, 420, {}},
      {"no side columns: the paths stop at their widest", 900, {10, 500}, {}, 500, {}},
      {"room for all", 1000, {10, 1100}, kSongColumns, 480, {180, 140, 140, 60}},
      {"the album fits just", 870, {10, 1100}, kSongColumns, 350, {180, 140, 140, 60}},
      {"the album left out, the others squeezed to fit",
       420,
       {10, 500},
       kSongColumns,
       168,
       {108, 84, 0, 60}},
      {"squeezed no narrower than their least: the list scrolls",
       150,
       {10, 500},
       kSongColumns,
       10,
       {80, 60, 0, 60}},
      {"what the paths cannot take widens the side columns",
       2000,
       {10, 1000},
       kSongColumns,
       1000,
       {347, 269, 269, 115}},
      {"a list not yet laid out", 0, {10, 500}, kSongColumns, 10, {80, 60, 0, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColumnShare share = ShareListWidth(c.width, c.spanning, c.side);
    EXPECT_EQ(share.spanning, c.spanningWidth);
    EXPECT_EQ(share.side, c.sideWidths);
  }
}

// Every pixel of a list wide enough for the least widths is used, none twice, so the
// columns end at the list's edge and it does not scroll sideways.
TEST(ShareListWidth, FillsTheListExactlyWhereTheLeastWidthsFit) {
  for (int width = 340; width <= 2400; width += 7) {
    SCOPED_TRACE(width);
    const ColumnShare share = ShareListWidth(width, {10, 500 + width / 2}, kSongColumns);
    int sum = share.spanning;
    for (const int side : share.side) sum += side;
    EXPECT_EQ(sum, width);
    EXPECT_GE(share.spanning * 5, width * 2 - 4);
  }
}

}  // namespace
}  // namespace tunelot
