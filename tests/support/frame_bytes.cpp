#include "support/frame_bytes.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

namespace tunelot::testing {
namespace {

constexpr int kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
constexpr int kSampleRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

void Append(Bytes& bytes, std::string_view text) {
  bytes.insert(bytes.end(), text.begin(), text.end());
}

void AppendLittleEndian32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

Bytes ApeHeaderOrFooter(std::uint32_t size, std::uint32_t flags) {
  Bytes bytes;
  Append(bytes, "APETAGEX");
  AppendLittleEndian32(bytes, 2000);
  AppendLittleEndian32(bytes, size);
  AppendLittleEndian32(bytes, 1);
  AppendLittleEndian32(bytes, flags);
  bytes.resize(32, 0);
  return bytes;
}

}  // namespace

Bytes HeaderBytes(const HeaderFields& f) {
  return {
      0xFF,
      static_cast<unsigned char>(0xE0 | f.versionBits << 3 | f.layerBits << 1 | (f.crc ? 0 : 1)),
      static_cast<unsigned char>(f.bitRateIndex << 4 | f.sampleRateIndex << 2 | (f.padded ? 2 : 0)),
      static_cast<unsigned char>(f.mode << 6 | f.modeExtension << 4 | f.emphasis)};
}

std::size_t FrameLength(const HeaderFields& f) {
  const bool mpeg1 = f.versionBits == 3;
  const int layer = 4 - f.layerBits;
  const std::size_t bitRate = kBitRates[mpeg1 ? 0 : 1][layer - 1][f.bitRateIndex] * 1000;
  const std::size_t rate = kSampleRates[f.versionBits][f.sampleRateIndex];
  const std::size_t padding = f.padded ? 1 : 0;
  if (layer == 1) return (12 * bitRate / rate + padding) * 4;
  return (layer == 3 && !mpeg1 ? 72 : 144) * bitRate / rate + padding;
}

Bytes Frames(const HeaderFields& fields, int count) {
  Bytes frame = HeaderBytes(fields);
  frame.resize(FrameLength(fields), 0);
  Bytes bytes;
  for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), frame.begin(), frame.end());
  return bytes;
}

std::vector<std::size_t> GlobalGainBits(bool mpeg1, int channels, bool crc) {
  // Header and CRC; main_data_begin, private bits, scfsi; then for each granule and channel
  // part2_3_length (12) and big_values (9) before global_gain, 59 bits in all in MPEG-1
  // and 63 in MPEG-2, whose scalefac_compress is 9 bits and which has no preflag.
  std::size_t bit = 32 + (crc ? 16 : 0);
  if (mpeg1) {
    bit += 9 + (channels == 1 ? 5 : 3) + 4 * channels;
  } else {
    bit += 8 + (channels == 1 ? 1 : 2);
  }
  std::vector<std::size_t> bits;
  const int granules = mpeg1 ? 2 : 1;
  for (int i = 0; i < granules * channels; ++i) {
    for (int b = 0; b < 8; ++b) bits.push_back(bit + 21 + b);
    bit += mpeg1 ? 59 : 63;
  }
  return bits;
}

Bytes Id3v2Header(int major, unsigned char flags, std::size_t size) {
  return {'I',
          'D',
          '3',
          static_cast<unsigned char>(major),
          0,
          flags,
          static_cast<unsigned char>(size >> 21 & 0x7F),
          static_cast<unsigned char>(size >> 14 & 0x7F),
          static_cast<unsigned char>(size >> 7 & 0x7F),
          static_cast<unsigned char>(size & 0x7F)};
}

Bytes Id3v2Tag(int major, unsigned char flags, std::size_t size, std::size_t given) {
  Bytes bytes = Id3v2Header(major, flags, size);
  bytes.resize(bytes.size() + std::min(size, given), 0);
  if (given >= size && major == 4 && (flags & 0x10)) {
    Bytes footer = Id3v2Header(major, flags, size);
    footer[0] = '3';
    footer[1] = 'D';
    footer[2] = 'I';
    bytes.insert(bytes.end(), footer.begin(), footer.end());
  }
  return bytes;
}

Bytes Id3v1Tag() {
  Bytes bytes;
  Append(bytes, "TAGA Title");
  bytes.resize(128, 0);
  return bytes;
}

Bytes ApeTag(bool withHeader) {
  Bytes item;
  AppendLittleEndian32(item, 5);
  AppendLittleEndian32(item, 0);
  Append(item, "Title");
  item.push_back(0);
  Append(item, "Song!");
  const auto size = static_cast<std::uint32_t>(item.size() + 32);
  constexpr std::uint32_t kHasHeader = 0x80000000u;
  constexpr std::uint32_t kIsHeader = 0x20000000u;
  Bytes bytes;
  if (withHeader) bytes = ApeHeaderOrFooter(size, kHasHeader | kIsHeader);
  bytes.insert(bytes.end(), item.begin(), item.end());
  const Bytes footer = ApeHeaderOrFooter(size, withHeader ? kHasHeader : 0);
  bytes.insert(bytes.end(), footer.begin(), footer.end());
  return bytes;
}

Bytes Lyrics3Tag() {
  const std::string body = "LYRICSBEGININD0000210LYR00011Hello there";
  char size[7];
  std::snprintf(size, sizeof size, "%06zu", body.size());
  Bytes bytes;
  Append(bytes, body);
  Append(bytes, size);
  Append(bytes, "LYRICS200");
  return bytes;
}

Bytes AdtsFrames(int count) {
  constexpr std::size_t kLength = 200;
  Bytes frame = {
      0xFF, 0xF1, 0x50, 0x80 | (kLength >> 11 & 3), kLength >> 3 & 0xFF, (kLength & 7) << 5 | 0x1F,
      0xFC};
  frame.resize(kLength, 0);
  Bytes bytes;
  for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), frame.begin(), frame.end());
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Hex(const Bytes& bytes) {
  std::string text;
  char digits[4];
  for (unsigned char b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", b);
    text += digits;
  }
  return text;
}

}  // namespace tunelot::testing
