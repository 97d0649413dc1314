// Names as a folder on a stick and a list could hold them, every byte allowed, through what
// the program makes of them before and after a copy: names made distinct by the stick's
// rules, the order check against the folder's entries, the emptying question and the
// playlist's lines. The distinct names never meet under the rules, every playlist line is
// one line, and the texts name what they were given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "stick_order/folder_emptying.h"
#include "stick_order/order_check.h"
#include "stick_order/stick_names.h"
#include "stick_order/stick_playlist_lines.h"

namespace tunelot::fuzz {
namespace {

std::vector<std::string> Names(FuzzedDataProvider& input) {
  std::vector<std::string> names(input.ConsumeIntegralInRange(0, 12));
  for (std::string& name : names) {
    // From a few, so that names meet.
    name = input.ConsumeBool() ? "Song " + std::to_string(input.ConsumeIntegralInRange(0, 3)) +
                                     (input.ConsumeBool() ? ".mp3" : ".MP3")
                               : input.ConsumeRandomLengthString(24);
  }
  return names;
}

void CheckDistinctNames(const std::vector<std::string>& names, NameRules rules) {
  const DistinctNames distinct = MakeNamesDistinct(names, rules);
  Require(distinct.names.size() == names.size(), "one name for each");
  std::set<std::string> keys;
  for (const std::string& name : distinct.names) {
    Require(keys.insert(StickNameKey(name, rules)).second, "no two names meet on the stick");
  }
}

void CheckPlaylistLines(const std::vector<std::string>& names, StickPlaylistStyle style) {
  const StickPlaylistLines playlist = LinesForStickPlaylist(names, style);
  Require(playlist.lines.size() + playlist.leftOut.size() == names.size(),
          "every name is a line or left out");
  for (const std::string& line : playlist.lines) {
    Require(line.find_first_of("\r\n") == std::string::npos, "a line is one line");
    Require(line.empty() || line[0] != '#', "no line reads as a comment");
  }
  if (const auto note = LeftOutNote(playlist.leftOut)) {
    Require(note->find_first_of("\r\n") == std::string::npos, "the note shows names on one line");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const NameRules rules = input.ConsumeBool() ? NameRules::Caseless : NameRules::Exact;
  const std::vector<std::string> onDisk = Names(input);
  const std::vector<std::string> listed = Names(input);
  CheckDistinctNames(listed, rules);
  if (const auto fault = FindOrderFault(onDisk, listed, rules)) {
    Require(std::find(listed.begin(), listed.end(), fault->expected) != listed.end(),
            "a fault names a song of the list");
    OrderFaultText(*fault);
  }
  const std::string question =
      EmptyingQuestion(FolderFiles{onDisk, input.ConsumeIntegral<std::uint32_t>()}, listed.size());
  Require(!question.empty(), "the question says something");
  CheckPlaylistLines(listed,
                     input.ConsumeBool() ? StickPlaylistStyle::CarM3u : StickPlaylistStyle::M3u8);
  return 0;
}

}  // namespace tunelot::fuzz
