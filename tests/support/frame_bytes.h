#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace tunelot::testing {

// MPEG audio frames and the tags around them built in code, field by field, from the
// standards' tables, for tests that need exact bytes.

using Bytes = std::vector<unsigned char>;

// The fields of a 4-byte frame header as their bits are written. The defaults make an
// MPEG-1 Layer III frame at 44.1 kHz; bit rate index 9 is 128 kbit/s there.
struct HeaderFields {
  int versionBits = 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved
  int layerBits = 1;    // 1 Layer III, 2 Layer II, 3 Layer I, 0 reserved
  bool crc = false;     // protected: the header's protection bit is 0
  int bitRateIndex = 9;
  int sampleRateIndex = 0;
  bool padded = false;
  int mode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  int modeExtension = 0;
  int emphasis = 0;
};

Bytes HeaderBytes(const HeaderFields& fields);
// The frame's length in bytes, from the standards' formulas.
std::size_t FrameLength(const HeaderFields& fields);
// `count` frames of that header, their data all zero.
Bytes Frames(const HeaderFields& fields, int count);

// The bits of every granule's global_gain in a Layer III frame, counted from the frame's
// first bit, where the standard puts them.
std::vector<std::size_t> GlobalGainBits(bool mpeg1, int channels, bool crc);

// An ID3v2 header declaring `size` bytes of tag after it.
Bytes Id3v2Header(int major, unsigned char flags, std::size_t size);
// An ID3v2 tag of `size` zero bytes after its header, a footer where an ID3v2.4 tag's flags
// say so; only its first `given` bytes of body when `given` is smaller.
Bytes Id3v2Tag(int major, unsigned char flags, std::size_t size, std::size_t given = SIZE_MAX);
Bytes Id3v1Tag();
// An APEv2 tag of one item, with or without its header before the items.
Bytes ApeTag(bool withHeader);
Bytes Lyrics3Tag();
// Frames of AAC in ADTS, whose sync looks like MPEG audio's but for the layer.
Bytes AdtsFrames(int count);

template <std::size_t N>
Bytes Text(const char (&text)[N]) {
  return Bytes(text, text + N - 1);
}
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes FileBytes(const std::string& path);
std::string Hex(const Bytes& bytes);

}  // namespace tunelot::testing
