#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "mpeg/frame_header.h"

namespace tunelot {

// The header that encoders put in the first frame of a stream in place of audio: "Xing"
// (variable bit rate) or "Info" (LAME's name for it in a constant bit rate stream), and
// Fraunhofer's "VBRI". It tells the stream's frames and bytes, so its length.
struct VbrHeader {
  bool variable = false;     // "Xing" and "VBRI"; "Info" marks a constant bit rate
  std::uint32_t frames = 0;  // the audio frames as the encoder counted them; 0 where not given
  std::uint32_t bytes = 0;   // the stream's bytes, this frame included; 0 where not given
};

// The header in `frame`, the bytes of the first frame (its header at the start), or nothing.
std::optional<VbrHeader> ReadVbrHeader(std::span<const unsigned char> frame,
                                       const FrameHeader& header);

// Whether the Layer III frame at the start of `frame` holds such a header: its side
// information is not audio, so the frame is kept as it is.
inline bool IsVbrInfoFrame(std::span<const unsigned char> frame, const FrameHeader& header) {
  return ReadVbrHeader(frame, header).has_value();
}

}  // namespace tunelot
