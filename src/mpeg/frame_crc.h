#pragma once

#include <cstdint>
#include <span>

#include "mpeg/frame_header.h"

namespace tunelot {

// The CRC-16 of a protected Layer III frame, as the header's protection bit promises it:
// CRC-16 (polynomial 0x8005, starting from 0xFFFF) over the header's last two bytes and the
// side information. `frame` holds the frame from its header on, side information included.
std::uint16_t ComputeFrameCrc(std::span<const unsigned char> frame, const FrameHeader& header);

// The CRC stored after the header of a protected frame, and storing one there.
std::uint16_t StoredFrameCrc(std::span<const unsigned char> frame);
void StoreFrameCrc(std::span<unsigned char> frame, std::uint16_t crc);

}  // namespace tunelot
