#include "sticks/random_fill.h"

#include <cstdint>
#include <unordered_set>

#include "lists/status_line.h"
#include "platform/file_size.h"
#include "platform/path_style.h"
#include "sticks/space_tally.h"

namespace tunelot {
namespace {

std::uint64_t SizeOf(const std::string& path) {
  return static_cast<std::uint64_t>(FileSizeOf(path));
}

SpaceTally OutputListTally(const FileList& output, const VolumeSpace& volume) {
  SpaceTally tally(volume);
  for (const Entry& entry : output.Entries())
    tally.Add(FileNamePart(entry.path), SizeOf(entry.path));
  return tally;
}

// Draws until every entry was tried or the first drawn file that fits no more. Sizes count
// as the volume counts them, whole clusters and directory entries, in unsigned sums that
// stop at the largest count.
void PickUntilFull(const FileList& input, const VolumeSpace& volume, SpaceTally taken,
                   RandomSource& random, std::vector<std::size_t>& picks) {
  const std::uint64_t free = AvailableBytes(volume);
  const std::size_t count = input.Count();
  std::unordered_set<std::size_t> tried;
  while (taken.Needed() < free && tried.size() < count) {
    const std::size_t index = random.Below(count);
    if (!tried.insert(index).second) continue;
    const std::string& path = input.At(index).path;
    const std::string name = FileNamePart(path);
    const std::uint64_t size = SizeOf(path);
    // A file that needs the whole free space or more can never fit; others still may.
    if (SpaceTally(volume).NeededWith(name, size) >= free) continue;
    taken.Add(name, size);
    if (taken.Needed() < free) picks.push_back(index);
  }
}

}  // namespace

std::string FreeSpaceLabelText(const VolumeSpace& space, const NumberSeparators& separators) {
  return FormatSize(static_cast<double>(space.free), separators) + " free (" +
         FormatSize(static_cast<double>(space.total), separators) + " total)";
}

std::string FreeSpaceLabelText(const VolumeSpace& space) {
  return FreeSpaceLabelText(space, UserNumberSeparators());
}

RandomPicks PlanRandomSelection(const FileList& input, const FileList& output,
                                const VolumeSpace& volume, RandomSource& random) {
  const SpaceTally alreadyTaken = OutputListTally(output, volume);
  RandomPicks picks;
  try {
    PickUntilFull(input, volume, alreadyTaken, random, picks.selected);
  } catch (...) {
    picks.error = std::current_exception();
  }
  return picks;
}

void TakeRandomSelection(FileList& input, const RandomPicks& picks) {
  {
    UpdateBracket bracket(input);
    input.ClearSelection();
    for (const std::size_t index : picks.selected) input.SetSelected(index, true);
  }
  if (picks.error) std::rethrow_exception(picks.error);
}

}  // namespace tunelot
