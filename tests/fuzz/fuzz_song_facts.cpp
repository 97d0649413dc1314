// A song of arbitrary bytes, read from memory as from a file: the reading ends, its texts
// are UTF-8, its offsets lie within the song, and a car-safe copy keeps the song's bytes
// between its tags.
#include <cstddef>
#include <cstdint>
#include <span>

#include "car_check/car_safe_copy.h"
#include "fuzz_support.h"
#include "songs/fact_reading.h"

namespace tunelot::fuzz {
namespace {

bool IsUtf8(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC2 ? 2
                                              : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

// Rewrites no tag: the copy's own logic is what is fuzzed here, not TagLib's.
class TaglessReader : public SongReader {
 public:
  SongFacts Read(const std::string&) const override { return {}; }
  SongFacts ReadBytes(std::span<const unsigned char> song) const override {
    MemorySongBytes bytes(song);
    return ReadSongFacts(bytes).facts;
  }
  std::vector<unsigned char> Id3v23Tag(std::span<const unsigned char>, std::size_t) const override {
    return {};
  }
};

}  // namespace
}  // namespace tunelot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tunelot;
  const std::span<const unsigned char> song(data, size);
  MemorySongBytes bytes(song);
  const FactReading reading = ReadSongFacts(bytes);
  const SongFacts& facts = reading.facts;
  fuzz::Require(
      fuzz::IsUtf8(facts.title) && fuzz::IsUtf8(facts.artist) && fuzz::IsUtf8(facts.album),
      "the texts are UTF-8");
  if (facts.IsMpegAudio()) {
    fuzz::Require(facts.firstFrameOffset < size, "the first frame lies in the song");
    fuzz::Require(facts.id3v2Bytes <= facts.firstFrameOffset, "the first frame follows the tags");
    fuzz::Require(facts.sampleRate > 0 && facts.layer >= 1 && facts.layer <= 3,
                  "a stream's numbers");
  }
  for (const CarProfile& profile : CarProfiles()) {
    const fuzz::TaglessReader reader;
    std::vector<unsigned char> copy(song.begin(), song.end());
    CarSafeTransform(profile, reader).Apply("song.mp3", copy);
    MemorySongBytes again(song);
    const auto plan = PlanCarSafeCopy(again, facts, profile, reader);
    fuzz::Require(copy.size() == (plan ? plan->Size() : size), "the size said is the size written");
    if (plan) {
      fuzz::Require(plan->keepFrom <= plan->keepTo && plan->keepTo <= size,
                    "the kept bytes lie in the song");
    }
  }
  return 0;
}
