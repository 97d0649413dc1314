#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "mpeg/frame_header.h"

namespace tunelot {

// Layer III side information: what the frame's header is followed by (after its CRC), for
// each granule and channel. MPEG-1 frames carry two granules, MPEG-2 and 2.5 one.

struct GranuleChannel {
  int part23Length = 0;  // bits of scale factors and Huffman data
  int bigValues = 0;
  int globalGain = 0;  // the quantizer's step: each unit scales the samples by 2^(1/4)
  int scalefacCompress = 0;
  bool windowSwitching = false;
  int blockType = 0;
  bool mixedBlock = false;
  std::array<int, 3> tableSelect{};
  std::array<int, 3> subblockGain{};
  int region0Count = 0;
  int region1Count = 0;
  bool preflag = false;  // MPEG-1 only
  bool scalefacScale = false;
  bool count1TableSelect = false;

  bool operator==(const GranuleChannel&) const = default;
};

struct SideInfo {
  int mainDataBegin = 0;
  int privateBits = 0;
  std::array<int, 2> scfsi{};  // MPEG-1 only
  int granules = 0;            // 2 for MPEG-1, 1 for MPEG-2 and 2.5
  int channels = 0;
  std::array<std::array<GranuleChannel, 2>, 2> granule{};  // [granule][channel]

  bool operator==(const SideInfo&) const = default;
};

// The number of granules in a Layer III frame of this header.
int GranulesPerFrame(const FrameHeader& header);

// The side information of the Layer III frame at the start of `frame`, which holds at least
// header.DataOffset() + header.SideInfoBytes() bytes.
SideInfo ParseSideInfo(std::span<const unsigned char> frame, const FrameHeader& header);

// Where the 8 bits of global_gain of a granule and channel lie, in bits from the start of the
// side information.
std::size_t GlobalGainBitOffset(const FrameHeader& header, int granule, int channel);

// Reads and writes that field in `frame`, the frame from its header on; writing leaves every
// other bit as it was.
int ReadGlobalGain(std::span<const unsigned char> frame, const FrameHeader& header, int granule,
                   int channel);
void WriteGlobalGain(std::span<unsigned char> frame, const FrameHeader& header, int granule,
                     int channel, int gain);

}  // namespace tunelot
