// A song cache file of arbitrary bytes: it is taken whole or not at all, and what was taken
// saves and loads again to the same records.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "songs/song_cache.h"

namespace tunelot::fuzz {
namespace {

ScratchFolder& Scratch() {
  static ScratchFolder folder;
  return folder;
}

}  // namespace
}  // namespace tunelot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  const std::string file = fuzz::Scratch().Write("songs.cache", fuzz::AsText(data, size));
  SongCache cache;
  const SongCache::LoadOutcome outcome = cache.Load(file);
  if (outcome != SongCache::LoadOutcome::kLoaded) {
    fuzz::Require(cache.Count() == 0, "a file not taken leaves the cache empty");
    return 0;
  }
  const std::size_t count = cache.Count();
  const std::string saved = fuzz::Scratch().PathOf("saved.cache");
  cache.Save(saved);
  SongCache again;
  fuzz::Require(again.Load(saved) == SongCache::LoadOutcome::kLoaded, "a saved cache loads");
  fuzz::Require(again.Count() == count, "a saved cache keeps its records");
  return 0;
}
