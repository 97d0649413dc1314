#include "mpeg/frame_header.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tunelot {
namespace {

// kbit/s by [MPEG-1 or not][layer - 1][index]; index 0 is free format, 15 reserved.
constexpr int kBitRates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};

// Hz by [version][index]; index 3 is reserved.
constexpr int kSampleRates[3][3] = {
    {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

constexpr std::size_t kId3v2HeaderBytes = 10;
constexpr std::size_t kId3v1Bytes = 128;
constexpr std::size_t kApeFooterBytes = 32;
constexpr std::size_t kLyrics3EndBytes = 15;  // 6 digits of size and "LYRICS200"

bool StartsWith(std::span<const unsigned char> bytes, std::size_t at, std::string_view text) {
  return at <= bytes.size() && bytes.size() - at >= text.size() &&
         std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

std::uint32_t LittleEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::size_t FrameBytes(const FrameHeader& h) {
  const std::size_t bits = std::size_t(h.bitRateKbps) * 1000;
  const std::size_t padding = h.padded ? 1 : 0;
  if (h.layer == 1) return (12 * bits / h.sampleRate + padding) * 4;
  const std::size_t slotsPerSecond = h.layer == 3 && h.version != MpegVersion::kMpeg1 ? 72 : 144;
  return slotsPerSecond * bits / h.sampleRate + padding;
}

int SamplesPerFrame(const FrameHeader& h) {
  if (h.layer == 1) return 384;
  if (h.layer == 3 && h.version != MpegVersion::kMpeg1) return 576;
  return 1152;
}

// The size of the ID3v2 tag at `at`, or 0 where none starts there.
std::size_t Id3v2TagBytesAt(std::span<const unsigned char> bytes, std::size_t at) {
  if (!StartsWith(bytes, at, "ID3") || bytes.size() - at < kId3v2HeaderBytes) return 0;
  const unsigned char* h = bytes.data() + at;
  if (h[3] == 0xFF || h[4] == 0xFF) return 0;
  if ((h[6] | h[7] | h[8] | h[9]) & 0x80) return 0;
  const std::size_t size = std::size_t{h[6]} << 21 | std::size_t{h[7]} << 14 |
                           std::size_t{h[8]} << 7 | std::size_t{h[9]};
  // Only ID3v2.4 defines the footer flag.
  const bool footer = h[3] == 4 && (h[5] & 0x10) != 0;
  return kId3v2HeaderBytes + size + (footer ? kId3v2HeaderBytes : 0);
}

// Containers whose data may hold MPEG-like syncs by chance.
bool IsOtherContainer(std::span<const unsigned char> bytes, std::size_t at) {
  static constexpr std::array<unsigned char, 4> kAsfGuid = {0x30, 0x26, 0xB2, 0x75};
  return StartsWith(bytes, at, "RIFF") || StartsWith(bytes, at, "FORM") ||
         StartsWith(bytes, at, "OggS") || StartsWith(bytes, at, "fLaC") ||
         StartsWith(bytes, at + 4, "ftyp") ||
         (bytes.size() - at >= kAsfGuid.size() &&
          std::equal(kAsfGuid.begin(), kAsfGuid.end(), bytes.begin() + at));
}

bool MaySync(std::span<const unsigned char> bytes, std::size_t at) {
  return bytes[at] == 0xFF && (bytes[at + 1] & 0xE0) == 0xE0;
}

// The first frame in [from, end) whose header is followed right after it by another of the
// same stream.
std::optional<FrameLocation> FindConfirmedFrame(std::span<const unsigned char> bytes,
                                                std::size_t from, std::size_t end) {
  const auto audio = bytes.first(end);
  for (std::size_t at = from; at + kFrameHeaderBytes <= end; ++at) {
    if (!MaySync(audio, at)) continue;
    const auto header = ParseFrameHeader(audio.subspan(at));
    if (!header || header->frameBytes > end - at) continue;
    const auto next = ParseFrameHeader(audio.subspan(at + header->frameBytes));
    if (next && SameStream(*header, *next)) return FrameLocation{at, *header};
  }
  return std::nullopt;
}

}  // namespace

std::size_t FrameHeader::SideInfoBytes() const {
  if (layer != 3) return 0;
  const bool mono = channelMode == ChannelMode::kMono;
  if (version == MpegVersion::kMpeg1) return mono ? 17 : 32;
  return mono ? 9 : 17;
}

std::optional<FrameHeader> ParseFrameHeader(std::span<const unsigned char> bytes) {
  if (bytes.size() < kFrameHeaderBytes) return std::nullopt;
  const unsigned char* b = bytes.data();
  if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return std::nullopt;
  const int versionBits = (b[1] >> 3) & 3;
  const int layerBits = (b[1] >> 1) & 3;
  const int bitRateIndex = b[2] >> 4;
  const int sampleRateIndex = (b[2] >> 2) & 3;
  const int emphasis = b[3] & 3;
  if (versionBits == 1 || layerBits == 0 || bitRateIndex == 0 || bitRateIndex == 15 ||
      sampleRateIndex == 3 || emphasis == 2) {
    return std::nullopt;
  }
  FrameHeader h;
  h.version = versionBits == 3   ? MpegVersion::kMpeg1
              : versionBits == 2 ? MpegVersion::kMpeg2
                                 : MpegVersion::kMpeg25;
  h.layer = 4 - layerBits;
  h.crcProtected = (b[1] & 1) == 0;
  h.bitRateKbps = kBitRates[h.version == MpegVersion::kMpeg1 ? 0 : 1][h.layer - 1][bitRateIndex];
  h.sampleRate = kSampleRates[static_cast<int>(h.version)][sampleRateIndex];
  h.padded = (b[2] & 2) != 0;
  h.channelMode = static_cast<ChannelMode>(b[3] >> 6);
  h.modeExtension = (b[3] >> 4) & 3;
  h.copyrighted = (b[3] & 8) != 0;
  h.original = (b[3] & 4) != 0;
  h.emphasis = emphasis;
  h.frameBytes = FrameBytes(h);
  h.samplesPerFrame = SamplesPerFrame(h);
  return h;
}

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
  return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

std::size_t LeadingTagBytes(std::span<const unsigned char> bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t tag = Id3v2TagBytesAt(bytes, at);
    if (tag == 0) break;
    at += tag;
  }
  return at;
}

std::size_t TrailingTagsOffset(std::span<const unsigned char> bytes) {
  std::size_t end = bytes.size();
  for (bool found = true; found;) {
    found = false;
    if (end >= kId3v1Bytes && StartsWith(bytes, end - kId3v1Bytes, "TAG")) {
      end -= kId3v1Bytes;
      found = true;
    }
    if (end >= kApeFooterBytes && StartsWith(bytes, end - kApeFooterBytes, "APETAGEX")) {
      const unsigned char* footer = bytes.data() + end - kApeFooterBytes;
      const bool hasHeader = (LittleEndian32(footer + 20) & 0x80000000u) != 0;
      const std::size_t size = LittleEndian32(footer + 12) + (hasHeader ? kApeFooterBytes : 0);
      if (size >= kApeFooterBytes && size <= end) {
        end -= size;
        found = true;
      }
    }
    if (end >= kLyrics3EndBytes && StartsWith(bytes, end - 9, "LYRICS200")) {
      const unsigned char* digits = bytes.data() + end - kLyrics3EndBytes;
      std::size_t size = 0;
      bool numeric = true;
      for (int i = 0; i < 6; ++i) {
        numeric = numeric && digits[i] >= '0' && digits[i] <= '9';
        size = size * 10 + (digits[i] - '0');
      }
      const std::size_t total = size + kLyrics3EndBytes;
      if (numeric && total <= end && StartsWith(bytes, end - total, "LYRICSBEGIN")) {
        end -= total;
        found = true;
      }
    }
  }
  return end;
}

std::optional<FrameLocation> FindFirstFrame(std::span<const unsigned char> bytes) {
  const std::size_t start = LeadingTagBytes(bytes);
  if (start >= bytes.size() || IsOtherContainer(bytes, start)) return std::nullopt;
  return FindConfirmedFrame(bytes, start, bytes.size());
}

std::vector<FrameLocation> WalkFrames(std::span<const unsigned char> bytes) {
  std::vector<FrameLocation> frames;
  ForEachFrame(bytes, [&frames](const FrameLocation& frame) { frames.push_back(frame); });
  return frames;
}

void ForEachFrame(std::span<const unsigned char> bytes,
                  const std::function<void(const FrameLocation&)>& visit) {
  const auto first = FindFirstFrame(bytes);
  if (!first) return;
  const std::size_t end = std::max(TrailingTagsOffset(bytes), first->offset);
  std::size_t at = first->offset;
  while (at + kFrameHeaderBytes <= end) {
    const auto header = ParseFrameHeader(bytes.subspan(at));
    if (header && SameStream(*header, first->header) && header->frameBytes <= end - at) {
      visit({at, *header});
      at += header->frameBytes;
      continue;
    }
    const auto found = FindConfirmedFrame(bytes, at + 1, end);
    if (!found) break;
    at = found->offset;
  }
}

}  // namespace tunelot
