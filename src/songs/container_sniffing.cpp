#include "songs/container_sniffing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace tunelot {
namespace {

// ASF's header object GUID, 75B22630-668E-11CF-A6D9-00AA0062CE6C, as stored.
constexpr std::array<unsigned char, 16> kAsfHeaderGuid = {
    0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

constexpr std::size_t kAdtsHeaderBytes = 7;
constexpr int kAdtsSampleRates = 13;

bool HasTextAt(std::span<const unsigned char> bytes, std::size_t at, std::string_view text) {
  return bytes.size() >= at + text.size() &&
         std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

// The 12-bit sync of ADTS with the layer bits that MPEG audio never has (00), a sample
// rate index that exists and a frame length that holds the header.
std::size_t AdtsFrameBytesAt(std::span<const unsigned char> bytes, std::size_t at) {
  if (bytes.size() < at + kAdtsHeaderBytes) return 0;
  const unsigned char* b = bytes.data() + at;
  if (b[0] != 0xFF || (b[1] & 0xF6) != 0xF0 || ((b[2] >> 2) & 0x0F) >= kAdtsSampleRates) return 0;
  const std::size_t length = std::size_t(b[3] & 0x03) << 11 | std::size_t(b[4]) << 3 | b[5] >> 5;
  return length >= kAdtsHeaderBytes ? length : 0;
}

// An ADTS frame whose successor, where the bytes reach it, is one too.
bool StartsWithAdts(std::span<const unsigned char> bytes) {
  const std::size_t first = AdtsFrameBytesAt(bytes, 0);
  if (first == 0) return false;
  return bytes.size() < first + kAdtsHeaderBytes || AdtsFrameBytesAt(bytes, first) != 0;
}

}  // namespace

std::optional<AudioKind> SniffContainer(std::span<const unsigned char> bytes) {
  if (HasTextAt(bytes, 4, "ftyp")) return AudioKind::kMp4;
  if (HasTextAt(bytes, 0, "RIFF") && HasTextAt(bytes, 8, "WAVE")) return AudioKind::kWav;
  if (bytes.size() >= kAsfHeaderGuid.size() &&
      std::equal(kAsfHeaderGuid.begin(), kAsfHeaderGuid.end(), bytes.begin())) {
    return AudioKind::kAsf;
  }
  if (HasTextAt(bytes, 0, "OggS")) return AudioKind::kOgg;
  if (HasTextAt(bytes, 0, "fLaC")) return AudioKind::kFlac;
  if (StartsWithAdts(bytes)) return AudioKind::kAdts;
  return std::nullopt;
}

}  // namespace tunelot
