#pragma once

#include <vector>

namespace tunelot {

// How a column shown beside the one that spans its list gives way when the list is narrow.
struct SideColumnRoom {
  int preferred = 0;
  // Squeezed no narrower than this; the list scrolls sideways instead.
  int least = 0;
  // Left out, rather than squeezed, when the list has no room for it.
  bool optional = false;
};

// The width range of the column that spans its list.
struct SpanningColumnRoom {
  int least = 0;
  int widest = 0;
};

// The widths a list's columns are given; a side column given 0 is left out.
struct ColumnShare {
  int spanning = 0;
  std::vector<int> side;
};

// Shares a list's `width` between the column that spans it and the columns beside it, so
// that all of them are in sight without scrolling sideways where they can be. The spanning
// column (the paths) keeps two fifths of the list at least: the side columns first leave
// out the optional ones, last first, then shrink towards their least widths. What the side
// columns do not take is the spanning column's, up to its widest; what it cannot take widens
// the side columns, so every column follows a list that grows with its window.
ColumnShare ShareListWidth(int width, SpanningColumnRoom spanning,
                           const std::vector<SideColumnRoom>& side);

}  // namespace tunelot
