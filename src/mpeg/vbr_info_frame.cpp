#include "mpeg/vbr_info_frame.h"

#include <cstring>
#include <string_view>

namespace tunelot {
namespace {

// Fraunhofer's VBRI header lies 32 bytes after the frame header, whatever the mode.
constexpr std::size_t kVbriOffset = kFrameHeaderBytes + 32;

bool HasText(std::span<const unsigned char> frame, std::size_t at, std::string_view text) {
  return frame.size() >= at + text.size() &&
         std::memcmp(frame.data() + at, text.data(), text.size()) == 0;
}

}  // namespace

bool IsVbrInfoFrame(std::span<const unsigned char> frame, const FrameHeader& header) {
  if (header.layer != 3) return false;
  // The Xing and Info headers follow the side information; in protected frames lame puts
  // them where the side information would end without the CRC.
  for (std::size_t xing :
       {header.DataOffset() + header.SideInfoBytes(), kFrameHeaderBytes + header.SideInfoBytes()}) {
    if (HasText(frame, xing, "Xing") || HasText(frame, xing, "Info")) return true;
  }
  return HasText(frame, kVbriOffset, "VBRI");
}

}  // namespace tunelot
