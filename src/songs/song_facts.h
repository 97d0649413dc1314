#pragma once

#include <cstdint>
#include <string>

#include "mpeg/frame_header.h"

namespace tunelot {

// What the bytes of a song file hold, as a player meets them.
enum class AudioKind : std::uint8_t {
  kMpegLayer3,      // MP3
  kMpegOtherLayer,  // MPEG audio Layer I or II
  kMp4,             // an MP4 (ISO base media) file, AAC as a rule
  kAdts,            // AAC in ADTS frames, as .aac files hold it
  kWav,             // RIFF WAVE
  kAsf,             // ASF, the container of WMA
  kOgg,
  kFlac,
  kUnknown,     // none of these: no MPEG audio frames where they should start
  kEmpty,       // no bytes at all
  kCutShort,    // the file ends inside its tag or its first audio frame
  kUnreadable,  // missing, not a regular file, or the system refused to read it
};

enum class BitRateMode : std::uint8_t { kConstant, kVariable };

// What a player meets in one song file: its audio and its tags. The numbers describe the
// MPEG audio stream and are zero for other kinds. Kept small, since a list of 200,000
// songs holds one for each: only the three texts own memory.
struct SongFacts {
  std::string title;   // UTF-8; ID3v2 first, then ID3v1 or APE, as players prefer them
  std::string artist;  // UTF-8
  std::string album;   // UTF-8

  std::uint32_t lengthMs = 0;             // 0 where unknown
  std::uint32_t sampleRate = 0;           // Hz
  std::uint32_t firstFrameOffset = 0;     // bytes from the file's start to the first frame
  std::uint32_t id3v2Bytes = 0;           // the ID3v2 tags at the start, headers included
  std::uint32_t largestPictureBytes = 0;  // the largest embedded picture's frame
  std::uint16_t bitRateKbps = 0;          // the first frame's, or the average of a VBR stream
  std::uint16_t pictureCount = 0;         // pictures in the ID3v2 tag
  AudioKind kind = AudioKind::kUnknown;
  MpegVersion mpegVersion = MpegVersion::kMpeg1;
  std::uint8_t layer = 0;  // 1 to 3
  ChannelMode channelMode = ChannelMode::kStereo;
  BitRateMode bitRateMode = BitRateMode::kConstant;
  std::uint8_t id3v2Version = 0;  // 2, 3 or 4 (ID3v2.2 to 2.4); 0 without an ID3v2 tag
  bool hasId3v1 = false;

  bool IsMpegAudio() const {
    return kind == AudioKind::kMpegLayer3 || kind == AudioKind::kMpegOtherLayer;
  }
  bool operator==(const SongFacts&) const = default;
};

}  // namespace tunelot
