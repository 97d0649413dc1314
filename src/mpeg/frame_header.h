#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tunelot {

// The frames of MPEG audio (MPEG-1, MPEG-2 and MPEG-2.5, Layers I to III) in a song's bytes:
// each frame's 4-byte header, where the first frame lies after the tags, and the run of
// frames up to the tags at the end.

enum class MpegVersion { kMpeg1, kMpeg2, kMpeg25 };

enum class ChannelMode { kStereo, kJointStereo, kDualChannel, kMono };

inline constexpr std::size_t kFrameHeaderBytes = 4;
// The CRC-16 that follows the header of a protected frame.
inline constexpr std::size_t kFrameCrcBytes = 2;

struct FrameHeader {
  MpegVersion version = MpegVersion::kMpeg1;
  int layer = 3;  // 1, 2 or 3
  bool crcProtected = false;
  int bitRateKbps = 0;  // kbit/s; free-format frames (index 0) are not taken
  int sampleRate = 0;   // Hz
  bool padded = false;
  ChannelMode channelMode = ChannelMode::kStereo;
  int modeExtension = 0;  // joint stereo's intensity and M/S bits
  bool copyrighted = false;
  bool original = false;
  int emphasis = 0;
  std::size_t frameBytes = 0;  // header, CRC, side information and data
  int samplesPerFrame = 0;     // per channel

  int Channels() const { return channelMode == ChannelMode::kMono ? 1 : 2; }
  // Where the side information (Layer III) or the audio data begins: after the CRC, if any.
  std::size_t DataOffset() const { return kFrameHeaderBytes + (crcProtected ? kFrameCrcBytes : 0); }
  // The size of Layer III's side information: 17 or 32 bytes for MPEG-1 (mono, two
  // channels), 9 or 17 for MPEG-2 and 2.5; 0 for Layers I and II.
  std::size_t SideInfoBytes() const;
};

// The header in the first 4 bytes of `bytes`, or nothing where they are not a header this
// reader takes: no 11-bit sync, a reserved version, layer, bit rate, sample rate or
// emphasis, or a free-format bit rate, whose frame length the header does not give.
std::optional<FrameHeader> ParseFrameHeader(std::span<const unsigned char> bytes);

// Whether two headers belong to the same stream: same version, layer and sample rate.
bool SameStream(const FrameHeader& a, const FrameHeader& b);

// The bytes taken by the ID3v2 tags at the start of `bytes` (several in a row counted, a
// v2.4 footer included); 0 where none starts there. It may exceed `bytes.size()` when only
// the start of a file was given.
std::size_t LeadingTagBytes(std::span<const unsigned char> bytes);

// Where the tags at the end begin (ID3v1, APEv2, Lyrics3 v2, in any order): the end of the
// audio frames. `bytes.size()` where there are none.
std::size_t TrailingTagsOffset(std::span<const unsigned char> bytes);

struct FrameLocation {
  std::size_t offset = 0;
  FrameHeader header;
};

// The first frame after the leading ID3v2 tags, searched from the tags' end over any junk
// before it, and taken only where the next frame's header follows right after it in the same
// stream: a stray sync in other data is not taken. A file of one frame has none. Nothing
// where the bytes after the tags are another container (RIFF/WAV, AIFF, MP4, Ogg, FLAC, ASF),
// whose data may hold such syncs by chance.
std::optional<FrameLocation> FindFirstFrame(std::span<const unsigned char> bytes);

// The frames from the first one to the trailing tags, in order. A frame is taken where the
// previous one ends when its header is of the same stream and it ends before the tags;
// after anything else (junk, a tag between frames, a cut), the walk searches on for the next
// frame confirmed by the one after it. A last frame that is cut short is not listed.
std::vector<FrameLocation> WalkFrames(std::span<const unsigned char> bytes);

// Calls `visit` with each frame that WalkFrames lists, in order, without keeping a list. The
// walk reads each header before the visit and nothing behind it after: a visit may change
// the bytes of its frame after the header.
void ForEachFrame(std::span<const unsigned char> bytes,
                  const std::function<void(const FrameLocation&)>& visit);

}  // namespace tunelot
