// The shared MIME database's globs2 and subclasses files of arbitrary bytes, asked for the
// types of arbitrary file names: the answer comes, each type once and never empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "platform/mime_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  using namespace tunelot::fuzz;
  static ScratchFolder scratch;
  FuzzedDataProvider input(data, size);
  const std::string name = input.ConsumeRandomLengthString(64);
  const std::string subclasses = input.ConsumeRandomLengthString(size);
  const std::string globs = input.ConsumeRemainingBytesAsString();
  XdgDirs dirs;
  dirs.dataHome = scratch.path();
  scratch.Folder("mime");
  scratch.Write("mime/globs2", globs);
  scratch.Write("mime/subclasses", subclasses);
  for (const std::string& file : {name, "/music/" + name, std::string("/music/song.MP3")}) {
    const std::vector<std::string> types = MimeTypesForFileName(dirs, file);
    for (std::size_t i = 0; i < types.size(); ++i) {
      Require(!types[i].empty(), "a type is never empty");
      Require(std::find(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(i), types[i]) ==
                  types.begin() + static_cast<std::ptrdiff_t>(i),
              "each type is named once");
    }
  }
  return 0;
}
