#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tunelot {

// What a car-safe copy carries in place of the song's own tags.
enum class CarSafeTags {
  kId3v23,  // its ID3v2 tag as ID3v2.3, without pictures and large frames
  kId3v1,   // no ID3v2 tag; an ID3v1 tag with the title, artist and album
};

// What a kind of car player reads, from the players' published manuals and audio file pages:
//
// - Audio: car stereo manuals list "MPEG-1/2 Audio Layer 3" (Kenwood and JVC audio file
//   pages; Honda's 2012 USB function list; Chrysler/Dodge radio manuals 2007-2015, which
//   say a file that is not MP3 "will not play"); AAC, WMA and WAV are separate entries
//   where supported at all, and never inside a file named .mp3.
// - Sample rates: the same manuals give MPEG-1 at 32, 44.1 and 48 kHz and MPEG-2 at 16,
//   22.05 and 24 kHz; many players (and the FM-transmitter sticks) list 32 to 48 kHz only,
//   and some navigation units play only 44.1 kHz (reported by their users).
// - Tags: Chrysler's radios "ID3 version 2 is not supported"; Kenwood, JVC, Honda, Sony
//   and Toyota read ID3v2.2 to 2.4, but Sony, Honda and Toyota cut texts to ID3v1's sizes
//   and Kenwood and JVC "do not support picture display". No maker publishes a size for the
//   tag; users report files with multi-megabyte covers skipped. 256 KiB keeps a cover of
//   ordinary size (a 500x500 JPEG is 50 to 150 KB) and turns away the large ones.
// - Volume: FAT16/FAT32 (USB mass storage), never exFAT or NTFS in these manuals.
// - Folders: Chrysler's and Toyota's radios read at most 255 files; Joliet's names of 64
//   characters are what players that grew from CD drives keep to.
struct CarProfile {
  std::string_view key;   // kept in the settings
  std::string_view name;  // shown in the menu and the box
  bool layer3Only = false;
  bool mpeg1Only = false;
  bool mpeg25Played = true;
  std::uint32_t lowestRate = 0;   // Hz; 0: any
  std::uint32_t highestRate = 0;  // Hz; 0: any
  bool id3v2Read = true;
  int newestId3v2 = 4;                // the latest ID3v2 minor version read
  std::uint32_t largestTagBytes = 0;  // 0: any
  bool fatOnly = false;               // FAT12, FAT16 or FAT32
  std::size_t mostFilesInFolder = 0;  // 0: any
  std::size_t longestName = 0;        // characters; 0: any
  CarSafeTags carSafeTags = CarSafeTags::kId3v23;
  // Frames larger than this are left out of a car-safe ID3v2.3 tag: lyrics and comments
  // stay, embedded files and blobs go.
  std::size_t largestCarSafeFrame = 16 * 1024;
};

// "Any MP3 player", "Typical car player" and "Strict car player", in the menu's order.
std::span<const CarProfile> CarProfiles();
// The profile kept under `key`; nothing for a key that names none.
std::optional<CarProfile> CarProfileOf(std::string_view key);
// The profile chosen before the user chooses one: "Any MP3 player", which questions only
// what no MP3 player plays, so that a copy is not held up by rules the car may not have.
const CarProfile& DefaultCarProfile();

}  // namespace tunelot
