#include "lists/column_share.h"

#include <algorithm>
#include <cstddef>

namespace tunelot {
namespace {

int SumOf(const std::vector<int>& widths) {
  int sum = 0;
  for (const int width : widths) sum += width;
  return sum;
}

// The side columns at their preferred widths, the optional ones left out, last first, for
// as long as they do not fit into `room`.
std::vector<int> PreferredThatFit(const std::vector<SideColumnRoom>& side, int room) {
  std::vector<int> widths;
  for (const SideColumnRoom& column : side) widths.push_back(column.preferred);
  for (std::size_t i = side.size(); i-- > 0 && SumOf(widths) > room;) {
    if (side[i].optional) widths[i] = 0;
  }
  return widths;
}

// Takes `excess` pixels off the shown columns, each in proportion to what it can give.
void Squeeze(std::vector<int>& widths, const std::vector<SideColumnRoom>& side, int excess) {
  int give = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] > 0) give += widths[i] - side[i].least;
  }
  if (give <= 0) return;
  const int taken = std::min(excess, give);
  int left = taken;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] == 0) continue;
    const int share = (widths[i] - side[i].least) * taken / give;
    widths[i] -= share;
    left -= share;
  }
  for (std::size_t i = 0; i < widths.size() && left > 0; ++i) {
    if (widths[i] > side[i].least) {
      --widths[i];
      --left;
    }
  }
}

// Spreads `extra` pixels over the shown columns in proportion to their preferred widths.
void Widen(std::vector<int>& widths, const std::vector<SideColumnRoom>& side, int extra) {
  int preferred = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] > 0) preferred += side[i].preferred;
  }
  if (preferred <= 0) return;
  int left = extra;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] == 0) continue;
    const int share = side[i].preferred * extra / preferred;
    widths[i] += share;
    left -= share;
  }
  for (std::size_t i = 0; i < widths.size() && left > 0; ++i) {
    if (widths[i] > 0) {
      ++widths[i];
      --left;
    }
  }
}

}  // namespace

ColumnShare ShareListWidth(int width, SpanningColumnRoom spanning,
                           const std::vector<SideColumnRoom>& side) {
  const int widest = std::max(spanning.least, spanning.widest);
  const int kept = std::clamp(width * 2 / 5, spanning.least, widest);
  const int room = std::max(0, width - kept);
  ColumnShare share;
  share.side = PreferredThatFit(side, room);
  const int over = SumOf(share.side) - room;
  if (over > 0) Squeeze(share.side, side, over);
  const int taken = SumOf(share.side);
  share.spanning = std::clamp(width - taken, spanning.least, widest);
  const int unused = width - taken - share.spanning;
  if (unused > 0) Widen(share.side, side, unused);
  return share;
}

}  // namespace tunelot
