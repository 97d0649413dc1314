#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace tunelot {

// ID3v1, the 128 bytes at a song's end that nearly every player reads: "TAG", then title,
// artist and album in 30 bytes each of Latin-1, year, comment (with the track number in
// its last two bytes in ID3v1.1) and genre.
inline constexpr std::size_t kId3v1Bytes = 128;

struct Id3v1Texts {
  std::string title;  // UTF-8
  std::string artist;
  std::string album;
};

// The texts of the ID3v1 tag that `tag` (128 bytes) holds, or nothing where it is none.
std::optional<Id3v1Texts> ReadId3v1(std::span<const unsigned char> tag);

// An ID3v1 tag carrying `texts`, each cut to the 30 bytes the tag has for it. The year,
// comment, track and genre come from `previous`, the song's own ID3v1 tag where it has
// one (otherwise they stay empty, with no genre).
std::array<unsigned char, kId3v1Bytes> MakeId3v1(const Id3v1Texts& texts,
                                                 std::span<const unsigned char> previous);

}  // namespace tunelot
