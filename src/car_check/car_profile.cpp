#include "car_check/car_profile.h"

#include <algorithm>
#include <array>

namespace tunelot {
namespace {

constexpr std::uint32_t kLargestTypicalTag = 256 * 1024;

constexpr CarProfile AnyMp3Player() {
  CarProfile profile;
  profile.key = "any";
  profile.name = "Any MP3 player";
  return profile;
}

constexpr CarProfile TypicalCarPlayer() {
  CarProfile profile;
  profile.key = "typical";
  profile.name = "Typical car player";
  profile.layer3Only = true;
  profile.mpeg25Played = false;
  profile.lowestRate = 32000;
  profile.highestRate = 48000;
  profile.newestId3v2 = 3;
  profile.largestTagBytes = kLargestTypicalTag;
  profile.fatOnly = true;
  return profile;
}

constexpr CarProfile StrictCarPlayer() {
  CarProfile profile;
  profile.key = "strict";
  profile.name = "Strict car player";
  profile.layer3Only = true;
  profile.mpeg1Only = true;
  profile.mpeg25Played = false;
  profile.lowestRate = 44100;
  profile.highestRate = 44100;
  profile.id3v2Read = false;
  profile.fatOnly = true;
  profile.mostFilesInFolder = 255;
  profile.longestName = 64;
  profile.carSafeTags = CarSafeTags::kId3v1;
  return profile;
}

constexpr std::array<CarProfile, 3> kProfiles = {AnyMp3Player(), TypicalCarPlayer(),
                                                 StrictCarPlayer()};

}  // namespace

std::span<const CarProfile> CarProfiles() { return kProfiles; }

std::optional<CarProfile> CarProfileOf(std::string_view key) {
  const auto found = std::find_if(kProfiles.begin(), kProfiles.end(),
                                  [key](const CarProfile& profile) { return profile.key == key; });
  if (found == kProfiles.end()) return std::nullopt;
  return *found;
}

const CarProfile& DefaultCarProfile() { return kProfiles[0]; }

}  // namespace tunelot
