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

// `amount` shared in proportion to `weights`, to the pixel: what rounding leaves goes one
// pixel each to the first columns that weigh anything.
std::vector<int> ProportionalShares(const std::vector<int>& weights, int amount) {
  int total = 0;
  for (const int weight : weights) total += weight;
  std::vector<int> shares(weights.size(), 0);
  if (total <= 0) return shares;
  int left = amount;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    shares[i] = weights[i] * amount / total;
    left -= shares[i];
  }
  for (std::size_t i = 0; i < weights.size() && left > 0; ++i) {
    if (weights[i] > 0) {
      ++shares[i];
      --left;
    }
  }
  return shares;
}

// Takes `excess` pixels off the shown columns, each in proportion to what it can give.
void Squeeze(std::vector<int>& widths, const std::vector<SideColumnRoom>& side, int excess) {
  std::vector<int> give(widths.size(), 0);
  int canGive = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] > 0) give[i] = widths[i] - side[i].least;
    canGive += give[i];
  }
  const std::vector<int> taken = ProportionalShares(give, std::min(excess, canGive));
  for (std::size_t i = 0; i < widths.size(); ++i) widths[i] -= taken[i];
}

// Spreads `extra` pixels over the shown columns in proportion to their preferred widths.
void Widen(std::vector<int>& widths, const std::vector<SideColumnRoom>& side, int extra) {
  std::vector<int> preferred(widths.size(), 0);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] > 0) preferred[i] = side[i].preferred;
  }
  const std::vector<int> added = ProportionalShares(preferred, extra);
  for (std::size_t i = 0; i < widths.size(); ++i) widths[i] += added[i];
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
