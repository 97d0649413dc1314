#include "sticks/random_fill.h"

#include <cstdint>
#include <unordered_set>

#include "lists/status_line.h"
#include "platform/file_size.h"
#include "platform/path_style.h"
#include "sticks/space_tally.h"

namespace tunelot {
namespace {

// What the stick's copy of the file takes; throws FileOpenError when it cannot be read.
std::uint64_t SizeOf(const std::string& path, const StickContent& content) {
  const auto size = static_cast<std::uint64_t>(FileSizeOf(path));
  return content.IsPlainCopy() ? size : content.SizeOf(path).value_or(size);
}

SpaceTally OutputListTally(const FileList& output, const VolumeSpace& volume,
                           const StickContent& content) {
  SpaceTally tally(volume);
  for (const Entry& entry : output.Entries())
    tally.Add(FileNamePart(entry.path), SizeOf(entry.path, content));
  return tally;
}

// Draws until every entry was tried or the first drawn file that fits no more. Sizes count
// as the volume counts them, whole clusters and directory entries, in unsigned sums that
// stop at the largest count.
void PickUntilFull(const FileList& input, const VolumeSpace& volume, const StickContent& content,
                   SpaceTally taken, RandomSource& random, std::vector<std::size_t>& picks) {
  const std::uint64_t free = AvailableBytes(volume);
  const std::size_t count = input.Count();
  std::unordered_set<std::size_t> tried;
  while (taken.Needed() < free && tried.size() < count) {
    const std::size_t index = random.Below(count);
    if (!tried.insert(index).second) continue;
    const std::string& path = input.At(index).path;
    const std::string name = FileNamePart(path);
    const std::uint64_t size = SizeOf(path, content);
    // A file that needs the whole free space or more can never fit; others still may.
    if (SpaceTally(volume).NeededWith(name, size) >= free) continue;
    taken.Add(name, size);
    if (taken.Needed() < free) picks.push_back(index);
  }
}

}  // namespace

std::string FreeSpaceLabelText(const VolumeSpace& space, const NumberSeparators& separators) {
  if (space.free >= 0 && !IsSizeKnown(space)) return kUnknownSizeLabel;
  return FormatSize(static_cast<double>(space.free), separators) + " free (" +
         FormatSize(static_cast<double>(space.total), separators) + " total)";
}

std::string FreeSpaceLabelText(const VolumeSpace& space) {
  return FreeSpaceLabelText(space, UserNumberSeparators());
}

std::optional<std::string> RandomFillRefusal(const VolumeSpace& volume) {
  if (volume.free >= 0 && !IsSizeKnown(volume)) return kUnknownFreeSpaceMessage;
  return std::nullopt;
}

RandomPicks PlanRandomSelection(const FileList& input, const FileList& output,
                                const VolumeSpace& volume, RandomSource& random,
                                const StickContent& content) {
  const SpaceTally alreadyTaken = OutputListTally(output, volume, content);
  RandomPicks picks;
  try {
    PickUntilFull(input, volume, content, alreadyTaken, random, picks.selected);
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
