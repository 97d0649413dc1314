#include "mpeg/side_info.h"

namespace tunelot {
namespace {

// Reads big-endian bit fields one after the other.
class BitReader {
 public:
  explicit BitReader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  int Read(int bits) {
    int value = 0;
    for (int i = 0; i < bits; ++i, ++position_) {
      const int bit = bytes_[position_ / 8] >> (7 - position_ % 8) & 1;
      value = value << 1 | bit;
    }
    return value;
  }
  bool ReadFlag() { return Read(1) != 0; }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t position_ = 0;
};

constexpr int kGlobalGainBits = 8;

bool IsMpeg1(const FrameHeader& header) { return header.version == MpegVersion::kMpeg1; }

int MainDataBeginBits(const FrameHeader& header) { return IsMpeg1(header) ? 9 : 8; }

int PrivateBits(const FrameHeader& header) {
  const bool mono = header.Channels() == 1;
  if (IsMpeg1(header)) return mono ? 5 : 3;
  return mono ? 1 : 2;
}

int ScfsiBits(const FrameHeader& header) { return IsMpeg1(header) ? 4 * header.Channels() : 0; }

// The bits before the first granule.
std::size_t PreambleBits(const FrameHeader& header) {
  return MainDataBeginBits(header) + PrivateBits(header) + ScfsiBits(header);
}

// The bits of one granule and channel: MPEG-2's scalefac_compress is 9 bits instead of 4,
// and it has no preflag.
std::size_t GranuleChannelBits(const FrameHeader& header) { return IsMpeg1(header) ? 59 : 63; }

GranuleChannel ReadGranuleChannel(BitReader& bits, bool mpeg1) {
  GranuleChannel g;
  g.part23Length = bits.Read(12);
  g.bigValues = bits.Read(9);
  g.globalGain = bits.Read(kGlobalGainBits);
  g.scalefacCompress = bits.Read(mpeg1 ? 4 : 9);
  g.windowSwitching = bits.ReadFlag();
  if (g.windowSwitching) {
    g.blockType = bits.Read(2);
    g.mixedBlock = bits.ReadFlag();
    for (int i = 0; i < 2; ++i) g.tableSelect[i] = bits.Read(5);
    for (int& gain : g.subblockGain) gain = bits.Read(3);
  } else {
    for (int& table : g.tableSelect) table = bits.Read(5);
    g.region0Count = bits.Read(4);
    g.region1Count = bits.Read(3);
  }
  if (mpeg1) g.preflag = bits.ReadFlag();
  g.scalefacScale = bits.ReadFlag();
  g.count1TableSelect = bits.ReadFlag();
  return g;
}

}  // namespace

int GranulesPerFrame(const FrameHeader& header) { return IsMpeg1(header) ? 2 : 1; }

SideInfo ParseSideInfo(std::span<const unsigned char> frame, const FrameHeader& header) {
  const bool mpeg1 = IsMpeg1(header);
  BitReader bits(frame.subspan(header.DataOffset(), header.SideInfoBytes()));
  SideInfo info;
  info.granules = GranulesPerFrame(header);
  info.channels = header.Channels();
  info.mainDataBegin = bits.Read(MainDataBeginBits(header));
  info.privateBits = bits.Read(PrivateBits(header));
  if (mpeg1) {
    for (int ch = 0; ch < info.channels; ++ch) info.scfsi[ch] = bits.Read(4);
  }
  for (int gr = 0; gr < info.granules; ++gr) {
    for (int ch = 0; ch < info.channels; ++ch)
      info.granule[gr][ch] = ReadGranuleChannel(bits, mpeg1);
  }
  return info;
}

std::size_t GlobalGainBitOffset(const FrameHeader& header, int granule, int channel) {
  constexpr std::size_t kBeforeGlobalGain = 12 + 9;  // part2_3_length, big_values
  const std::size_t index = std::size_t(granule) * header.Channels() + channel;
  return PreambleBits(header) + index * GranuleChannelBits(header) + kBeforeGlobalGain;
}

int ReadGlobalGain(std::span<const unsigned char> frame, const FrameHeader& header, int granule,
                   int channel) {
  const std::size_t bit = GlobalGainBitOffset(header, granule, channel);
  const unsigned char* p = frame.data() + header.DataOffset() + bit / 8;
  const int shift = static_cast<int>(bit % 8);
  // The 8 bits straddle two bytes unless they start on a byte.
  const unsigned pair = unsigned{p[0]} << 8 | (shift != 0 ? p[1] : 0u);
  return static_cast<int>(pair >> (8 - shift) & 0xFF);
}

void WriteGlobalGain(std::span<unsigned char> frame, const FrameHeader& header, int granule,
                     int channel, int gain) {
  const std::size_t bit = GlobalGainBitOffset(header, granule, channel);
  unsigned char* p = frame.data() + header.DataOffset() + bit / 8;
  const int shift = static_cast<int>(bit % 8);
  const unsigned value = static_cast<unsigned>(gain) & 0xFF;
  if (shift == 0) {
    p[0] = static_cast<unsigned char>(value);
    return;
  }
  const unsigned mask = 0xFFu << (8 - shift);
  const unsigned placed = value << (8 - shift);
  p[0] = static_cast<unsigned char>((p[0] & ~(mask >> 8)) | placed >> 8);
  p[1] = static_cast<unsigned char>((p[1] & ~mask) | (placed & 0xFF));
}

}  // namespace tunelot
