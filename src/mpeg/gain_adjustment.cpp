#include "mpeg/gain_adjustment.h"

#include <algorithm>
#include <optional>

#include "mpeg/frame_crc.h"
#include "mpeg/frame_header.h"
#include "mpeg/side_info.h"
#include "mpeg/vbr_header.h"

namespace tunelot {
namespace {

bool IsAudioFrame(std::span<const unsigned char> bytes, const FrameLocation& f) {
  return f.header.layer == 3 && !IsVbrInfoFrame(bytes.subspan(f.offset), f.header);
}

// The highest global_gain of the audio frames, or nothing where there are none.
std::optional<int> HighestGain(std::span<const unsigned char> bytes) {
  std::optional<int> highest;
  ForEachFrame(bytes, [&](const FrameLocation& f) {
    if (!IsAudioFrame(bytes, f)) return;
    const auto frame = bytes.subspan(f.offset, f.header.frameBytes);
    for (int gr = 0; gr < GranulesPerFrame(f.header); ++gr) {
      for (int ch = 0; ch < f.header.Channels(); ++ch) {
        highest = std::max(highest.value_or(0), ReadGlobalGain(frame, f.header, gr, ch));
      }
    }
  });
  return highest;
}

// Adds `steps` to each granule of the frame and gives the granules held at 0.
std::size_t AdjustFrame(std::span<unsigned char> frame, const FrameHeader& header, int steps) {
  const bool crcRight =
      header.crcProtected && StoredFrameCrc(frame) == ComputeFrameCrc(frame, header);
  std::size_t clamped = 0;
  for (int gr = 0; gr < GranulesPerFrame(header); ++gr) {
    for (int ch = 0; ch < header.Channels(); ++ch) {
      const int gain = ReadGlobalGain(frame, header, gr, ch) + steps;
      if (gain < 0) ++clamped;
      WriteGlobalGain(frame, header, gr, ch, std::clamp(gain, 0, kMaxGlobalGain));
    }
  }
  // A frame whose CRC was already wrong keeps it wrong: a decoder that checks still drops it.
  if (crcRight) StoreFrameCrc(frame, ComputeFrameCrc(frame, header));
  return clamped;
}

}  // namespace

GainAdjustment AdjustGlobalGain(std::span<unsigned char> bytes, int steps) {
  GainAdjustment adjustment;
  if (steps > 0) {
    const std::optional<int> highest = HighestGain(bytes);
    if (!highest) return adjustment;
    steps = std::min(steps, kMaxGlobalGain - *highest);
  }
  if (steps == 0) return adjustment;
  ForEachFrame(bytes, [&](const FrameLocation& f) {
    if (!IsAudioFrame(bytes, f)) return;
    adjustment.clampedGranules +=
        AdjustFrame(bytes.subspan(f.offset, f.header.frameBytes), f.header, steps);
    ++adjustment.frames;
  });
  if (adjustment.frames > 0) adjustment.steps = steps;
  return adjustment;
}

}  // namespace tunelot
