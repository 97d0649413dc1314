#include "mpeg/vbr_header.h"

#include <cstring>
#include <string_view>

namespace tunelot {
namespace {

// VBRI lies at a fixed place: after the header and 32 bytes, whatever the stream.
constexpr std::size_t kVbriOffset = kFrameHeaderBytes + 32;

constexpr std::uint32_t kXingFramesFlag = 1;
constexpr std::uint32_t kXingBytesFlag = 2;

std::uint32_t BigEndian32(std::span<const unsigned char> bytes, std::size_t at) {
  const unsigned char* p = bytes.data() + at;
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

bool HasTextAt(std::span<const unsigned char> bytes, std::size_t at, std::string_view text) {
  return bytes.size() >= at + text.size() &&
         std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

std::optional<VbrHeader> ReadXing(std::span<const unsigned char> frame, std::size_t at) {
  const bool xing = HasTextAt(frame, at, "Xing");
  if ((!xing && !HasTextAt(frame, at, "Info")) || frame.size() < at + 8) return std::nullopt;
  VbrHeader header;
  header.variable = xing;
  const std::uint32_t flags = BigEndian32(frame, at + 4);
  std::size_t field = at + 8;
  if ((flags & kXingFramesFlag) != 0 && frame.size() >= field + 4) {
    header.frames = BigEndian32(frame, field);
    field += 4;
  }
  if ((flags & kXingBytesFlag) != 0 && frame.size() >= field + 4) {
    header.bytes = BigEndian32(frame, field);
  }
  return header;
}

// "VBRI", version, delay, quality (2 bytes each), bytes, frames.
std::optional<VbrHeader> ReadVbri(std::span<const unsigned char> frame) {
  if (!HasTextAt(frame, kVbriOffset, "VBRI") || frame.size() < kVbriOffset + 18) {
    return std::nullopt;
  }
  return VbrHeader{true, BigEndian32(frame, kVbriOffset + 14),
                   BigEndian32(frame, kVbriOffset + 10)};
}

}  // namespace

std::optional<VbrHeader> ReadVbrHeader(std::span<const unsigned char> frame,
                                       const FrameHeader& header) {
  if (header.layer != 3) return std::nullopt;
  // In a protected frame lame puts its header where the side information would end without
  // the CRC.
  for (std::size_t at :
       {header.DataOffset() + header.SideInfoBytes(), kFrameHeaderBytes + header.SideInfoBytes()}) {
    if (auto xing = ReadXing(frame, at)) return xing;
  }
  return ReadVbri(frame);
}

}  // namespace tunelot
