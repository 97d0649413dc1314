#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "actions/source_transform.h"
#include "car_check/car_profile.h"
#include "songs/song_bytes.h"
#include "songs/song_reader.h"

namespace tunelot {

// A car-safe copy: the source's audio frames, and what follows them, byte for byte, between
// the tags the profile's player reads without stumbling.
struct CarSafePlan {
  std::vector<unsigned char> head;  // the new ID3v2.3 tag, or nothing
  std::uint64_t keepFrom = 0;       // the source's bytes kept: [keepFrom, keepTo)
  std::uint64_t keepTo = 0;
  std::vector<unsigned char> tail;  // the new ID3v1 tag, or nothing

  std::uint64_t Size() const { return head.size() + (keepTo - keepFrom) + tail.size(); }
};

// How the song in `bytes`, whose facts are given, is copied car-safe; nothing where it is
// copied as it is: it is not MPEG audio, is cut short, or has no tag to change.
// ID3v2.3 profiles: the first ID3v2 tag rewritten by the reader, further ones left out.
// ID3v1 profiles: every ID3v2 tag left out, and an ID3v1 tag with the title, artist and
// album (from the ID3v2 tag where it had them) where the song has any or had an ID3v1 tag.
std::optional<CarSafePlan> PlanCarSafeCopy(SongBytes& bytes, const SongFacts& facts,
                                           const CarProfile& profile, const SongReader& reader);

// The copy step for "Car-safe copies". The source is read again from `bytes`, so that the
// step may follow others.
class CarSafeTransform : public SourceTransform {
 public:
  CarSafeTransform(CarProfile profile, const SongReader& reader)
      : profile_(profile), reader_(reader) {}
  void Apply(const std::string& source, std::vector<unsigned char>& bytes) const override;
  // From the source file's tags, which the steps before this one keep as they are.
  std::optional<std::uint64_t> SizeAfter(const std::string& source,
                                         std::uint64_t size) const override;

 private:
  CarProfile profile_;
  const SongReader& reader_;
};

}  // namespace tunelot
