#include "mpeg/gain_adjustment.h"

#include <algorithm>
#include <vector>

#include "mpeg/frame_crc.h"
#include "mpeg/frame_header.h"
#include "mpeg/side_info.h"
#include "mpeg/vbr_info_frame.h"

namespace tunelot {
namespace {

std::vector<FrameLocation> AudioFrames(std::span<const unsigned char> bytes) {
  std::vector<FrameLocation> frames = WalkFrames(bytes);
  std::erase_if(frames, [&](const FrameLocation& f) {
    return f.header.layer != 3 || IsVbrInfoFrame(bytes.subspan(f.offset), f.header);
  });
  return frames;
}

int HighestGain(std::span<const unsigned char> bytes, const std::vector<FrameLocation>& frames) {
  int highest = 0;
  for (const FrameLocation& f : frames) {
    const auto frame = bytes.subspan(f.offset, f.header.frameBytes);
    for (int gr = 0; gr < GranulesPerFrame(f.header); ++gr) {
      for (int ch = 0; ch < f.header.Channels(); ++ch) {
        highest = std::max(highest, ReadGlobalGain(frame, f.header, gr, ch));
      }
    }
  }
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
  const std::vector<FrameLocation> frames = AudioFrames(bytes);
  if (frames.empty()) return adjustment;
  if (steps > 0) steps = std::min(steps, kMaxGlobalGain - HighestGain(bytes, frames));
  if (steps == 0) return adjustment;
  adjustment.steps = steps;
  for (const FrameLocation& f : frames) {
    adjustment.clampedGranules +=
        AdjustFrame(bytes.subspan(f.offset, f.header.frameBytes), f.header, steps);
  }
  adjustment.frames = frames.size();
  return adjustment;
}

}  // namespace tunelot
