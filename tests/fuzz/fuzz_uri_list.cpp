// A text/uri-list of arbitrary bytes, as a file manager's drop hands it over: every local
// path comes out absolute and free of NUL bytes, and the paths written back as a uri-list
// of file URLs read back to the same paths.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "drops/dropped_files.h"
#include "fuzz_support.h"
#include "playlists/file_url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  using namespace tunelot::fuzz;
  const std::vector<std::string> paths = LocalPathsOfUriList(AsText(data, size));
  std::string again;
  for (const std::string& path : paths) {
    Require(path.starts_with('/'), "a dropped path is absolute");
    Require(path.find('\0') == std::string::npos, "a dropped path holds no NUL");
    again += FileUrlOf(path) + "\r\n";
  }
  Require(LocalPathsOfUriList(again) == paths, "the paths written as URLs read back the same");
  return 0;
}
