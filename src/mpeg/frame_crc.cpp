#include "mpeg/frame_crc.h"

#include <array>

namespace tunelot {
namespace {

constexpr std::uint16_t kPolynomial = 0x8005;

constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned crc = byte << 8;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x8000 ? crc << 1 ^ kPolynomial : crc << 1;
    table[byte] = static_cast<std::uint16_t>(crc);
  }
  return table;
}

constexpr std::array<std::uint16_t, 256> kTable = MakeTable();

std::uint16_t Update(std::uint16_t crc, std::span<const unsigned char> bytes) {
  for (unsigned char b : bytes) {
    crc = static_cast<std::uint16_t>(crc << 8 ^ kTable[(crc >> 8 ^ b) & 0xFF]);
  }
  return crc;
}

}  // namespace

std::uint16_t ComputeFrameCrc(std::span<const unsigned char> frame, const FrameHeader& header) {
  std::uint16_t crc = Update(0xFFFF, frame.subspan(2, 2));
  return Update(crc, frame.subspan(header.DataOffset(), header.SideInfoBytes()));
}

std::uint16_t StoredFrameCrc(std::span<const unsigned char> frame) {
  return static_cast<std::uint16_t>(frame[kFrameHeaderBytes] << 8 | frame[kFrameHeaderBytes + 1]);
}

void StoreFrameCrc(std::span<unsigned char> frame, std::uint16_t crc) {
  frame[kFrameHeaderBytes] = static_cast<unsigned char>(crc >> 8);
  frame[kFrameHeaderBytes + 1] = static_cast<unsigned char>(crc & 0xFF);
}

}  // namespace tunelot
