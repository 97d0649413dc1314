#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "car_check/car_profile.h"
#include "songs/song_facts.h"

namespace tunelot {

// Why a player of `profile` skips the song with these facts, or nothing where it plays it:
// "not MP3 audio: AAC in an MP4 file", "48 kHz: this player plays only 44.1 kHz", "cover
// picture of 2.1 MB in the tag". Where the song is copied car-safe, its tag is rewritten
// as the profile needs, so the tag's own faults no longer count. The first fault a player
// meets is given: the file, its audio, then its tag.
std::optional<std::string> SongSkipReason(const SongFacts& facts, const CarProfile& profile,
                                          bool carSafeCopies);

// Why the player skips the file at place `position` (from 1) of its folder, named
// `targetName` there: past the folder's file limit, or a name longer than it reads.
std::optional<std::string> PlaceSkipReason(std::size_t position, const std::string& targetName,
                                           const CarProfile& profile);

// "48 kHz", "44.1 kHz", "22.05 kHz".
std::string RateText(std::uint32_t hertz);
// A size as the reasons give it: "800 bytes", "300 KB", "2.1 MB", binary units.
std::string ShortSizeText(std::uint64_t bytes);

}  // namespace tunelot
