#pragma once

#include <span>

#include "mpeg/frame_header.h"

namespace tunelot {

// Whether the Layer III frame at the start of `frame` is an encoder's Xing, Info or VBRI
// frame: it carries the stream's frame count and seek table, and its side information is
// not audio, so it is kept as it is.
bool IsVbrInfoFrame(std::span<const unsigned char> frame, const FrameHeader& header);

}  // namespace tunelot
