#include "songs/id3v2_reading.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "songs/text_encoding.h"

namespace tunelot {
namespace {

constexpr std::size_t kTagHeaderBytes = 10;

constexpr unsigned char kUnsynchronisedTag = 0x80;
constexpr unsigned char kExtendedHeader = 0x40;
constexpr unsigned char kCompressedTag22 = 0x40;
constexpr unsigned char kFooter = 0x10;

// Format flags of a frame: ID3v2.3 in its second flag byte, ID3v2.4 likewise.
constexpr unsigned char kCompressed23 = 0x80;
constexpr unsigned char kEncrypted23 = 0x40;
constexpr unsigned char kGrouped23 = 0x20;
constexpr unsigned char kGrouped24 = 0x40;
constexpr unsigned char kCompressed24 = 0x08;
constexpr unsigned char kEncrypted24 = 0x04;
constexpr unsigned char kUnsynchronised24 = 0x02;
constexpr unsigned char kDataLength24 = 0x01;

enum class Wanted { kNone, kTitle, kArtist, kAlbum, kPicture };

Wanted WantedFrame(std::string_view id) {
  if (id == "TIT2" || id == "TT2") return Wanted::kTitle;
  if (id == "TPE1" || id == "TP1") return Wanted::kArtist;
  if (id == "TALB" || id == "TAL") return Wanted::kAlbum;
  if (id == "APIC" || id == "PIC") return Wanted::kPicture;
  return Wanted::kNone;
}

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

bool IsSynchsafe(const unsigned char* p) { return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0; }

std::uint32_t Synchsafe(const unsigned char* p) {
  return std::uint32_t{p[0]} << 21 | std::uint32_t{p[1]} << 14 | std::uint32_t{p[2]} << 7 |
         std::uint32_t{p[3]};
}

// The bytes with the 0x00 that unsynchronisation put after each 0xFF taken out again.
std::vector<unsigned char> Resynchronised(std::span<const unsigned char> bytes) {
  std::vector<unsigned char> out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0x00) ++i;
  }
  return out;
}

// The pieces of `text` between terminators of `width` bytes (1, or 2 for UTF-16, at even
// places only).
std::vector<std::span<const unsigned char>> SplitValues(std::span<const unsigned char> text,
                                                        std::size_t width) {
  std::vector<std::span<const unsigned char>> values;
  std::size_t start = 0;
  for (std::size_t at = 0; at + width <= text.size(); at += width) {
    const bool terminator = text[at] == 0 && (width == 1 || text[at + 1] == 0);
    if (!terminator) continue;
    values.push_back(text.subspan(start, at - start));
    start = at + width;
  }
  if (start < text.size()) values.push_back(text.subspan(start));
  return values;
}

void AppendValue(std::span<const unsigned char> value, unsigned char encoding, std::string& out) {
  switch (encoding) {
    case 0:
      AppendLatin1AsUtf8(value, out);
      break;
    case 1: {
      // Each value starts with its own byte order mark; without one, Windows' order.
      bool bigEndian = false;
      if (value.size() >= 2 &&
          ((value[0] == 0xFE && value[1] == 0xFF) || (value[0] == 0xFF && value[1] == 0xFE))) {
        bigEndian = value[0] == 0xFE;
        value = value.subspan(2);
      }
      AppendUtf16AsUtf8(value, bigEndian, out);
      break;
    }
    case 2:
      AppendUtf16AsUtf8(value, true, out);
      break;
    default:
      AppendUtf8Checked(value, out);
      break;
  }
}

// A text frame's values in UTF-8, joined by " / ".
std::string TextOfFrame(std::span<const unsigned char> content) {
  std::string text;
  if (content.empty()) return text;
  const unsigned char encoding = content[0];
  const std::size_t width = encoding == 1 || encoding == 2 ? 2 : 1;
  for (const auto value : SplitValues(content.subspan(1), width)) {
    std::string piece;
    AppendValue(value, encoding, piece);
    if (piece.empty()) continue;
    if (!text.empty()) text += " / ";
    text += piece;
  }
  return text;
}

bool IsFrameIdByte(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

class FrameReader {
 public:
  FrameReader(SongBytes& bytes, std::uint8_t version, bool unsynchronisedFrames, Id3v2Reading& out)
      : bytes_(bytes), version_(version), unsynchronisedFrames_(unsynchronisedFrames), out_(out) {}

  void ReadFrames(std::uint64_t at, std::uint64_t end) {
    const std::size_t headerBytes = version_ == 2 ? 6 : 10;
    while (at + headerBytes <= end) {
      // A copy: looking ahead for the next frame may read other bytes.
      std::array<unsigned char, 10> header{};
      const auto held = bytes_.At(at, headerBytes);
      if (held.size() < headerBytes || !IsFrameIdByte(held[0])) return;
      std::copy(held.begin(), held.end(), header.begin());
      const std::size_t idBytes = version_ == 2 ? 3 : 4;
      const std::string id(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(idBytes));
      if (!std::all_of(id.begin(), id.end(), [](char c) { return IsFrameIdByte(c); })) return;
      const unsigned char formatFlags = version_ == 2 ? 0 : header[9];
      const std::uint64_t body = at + headerBytes;
      const std::uint64_t size = FrameSize(header, body, end);
      if (size > end - body) return;
      Take(WantedFrame(id), formatFlags, body, size);
      at = body + size;
    }
  }

 private:
  // ID3v2.4 sizes are synchsafe, but some writers put plain ones there: where the
  // synchsafe reading leads to no next frame and the plain one does, the plain one holds.
  std::uint64_t FrameSize(const std::array<unsigned char, 10>& header, std::uint64_t body,
                          std::uint64_t end) {
    if (version_ == 2) return BigEndian(header.data() + 3, 3);
    const std::uint32_t plain = BigEndian(header.data() + 4, 4);
    if (version_ == 3) return plain;
    if (!IsSynchsafe(header.data() + 4)) return plain;
    const std::uint32_t synchsafe = Synchsafe(header.data() + 4);
    if (synchsafe == plain || FrameMayStartAt(body + synchsafe, end)) return synchsafe;
    return FrameMayStartAt(body + plain, end) ? plain : synchsafe;
  }

  bool FrameMayStartAt(std::uint64_t at, std::uint64_t end) {
    if (at == end) return true;
    if (at > end || end - at < 4) return false;
    const auto id = bytes_.At(at, 4);
    return id.size() == 4 && (id[0] == 0 || std::all_of(id.begin(), id.end(), IsFrameIdByte));
  }

  void Take(Wanted wanted, unsigned char formatFlags, std::uint64_t body, std::uint64_t size) {
    if (wanted == Wanted::kNone) return;
    if (wanted == Wanted::kPicture) {
      ++out_.pictureCount;
      out_.largestPictureBytes = std::max<std::uint32_t>(
          out_.largestPictureBytes,
          static_cast<std::uint32_t>(std::min<std::uint64_t>(size, UINT32_MAX)));
      return;
    }
    std::string& field = wanted == Wanted::kTitle    ? out_.title
                         : wanted == Wanted::kArtist ? out_.artist
                                                     : out_.album;
    if (!field.empty()) return;
    std::uint64_t skip = 0;
    bool unsynchronised = false;
    if (version_ == 3) {
      if ((formatFlags & (kCompressed23 | kEncrypted23)) != 0) {
        out_.textsNeedTagLib = true;
        return;
      }
      if ((formatFlags & kGrouped23) != 0) skip += 1;
    } else if (version_ == 4) {
      if ((formatFlags & (kCompressed24 | kEncrypted24)) != 0) {
        out_.textsNeedTagLib = true;
        return;
      }
      if ((formatFlags & kGrouped24) != 0) skip += 1;
      if ((formatFlags & kDataLength24) != 0) skip += 4;
      unsynchronised = unsynchronisedFrames_ || (formatFlags & kUnsynchronised24) != 0;
    }
    if (skip > size) return;
    const auto content = bytes_.At(body + skip, static_cast<std::size_t>(size - skip));
    field = unsynchronised ? TextOfFrame(Resynchronised(content)) : TextOfFrame(content);
  }

  SongBytes& bytes_;
  std::uint8_t version_;
  bool unsynchronisedFrames_;
  Id3v2Reading& out_;
};

// Where the frames start after the extended header, if any; `end` where it is damaged.
std::uint64_t FramesStart(SongBytes& bytes, std::uint64_t body, std::uint64_t end,
                          std::uint8_t version, unsigned char flags) {
  if (version == 2 || (flags & kExtendedHeader) == 0) return body;
  const auto size = bytes.At(body, 4);
  if (size.size() < 4) return end;
  // ID3v2.3 counts the extended header without its size field, ID3v2.4 with it.
  const std::uint64_t skip =
      version == 3 ? 4 + std::uint64_t{BigEndian(size.data(), 4)} : Synchsafe(size.data());
  return skip <= end - body ? body + skip : end;
}

}  // namespace

std::optional<Id3v2Reading> ReadId3v2(SongBytes& bytes, std::uint64_t offset) {
  const auto header = bytes.At(offset, kTagHeaderBytes);
  if (header.size() < kTagHeaderBytes || header[0] != 'I' || header[1] != 'D' || header[2] != '3' ||
      header[3] == 0xFF || header[4] == 0xFF || !IsSynchsafe(&header[6])) {
    return std::nullopt;
  }
  Id3v2Reading reading;
  reading.version = header[3];
  const unsigned char flags = header[5];
  const std::uint64_t size = Synchsafe(&header[6]);
  const bool footer = reading.version == 4 && (flags & kFooter) != 0;
  reading.tagBytes = kTagHeaderBytes + size + (footer ? kTagHeaderBytes : 0);
  if (reading.version < 2 || reading.version > 4) return reading;
  if (reading.version == 2 && (flags & kCompressedTag22) != 0) return reading;

  const std::uint64_t body = offset + kTagHeaderBytes;
  const std::uint64_t end = body + size;
  if ((flags & kUnsynchronisedTag) != 0 && reading.version < 4) {
    // Here the frame headers are unsynchronised too: the whole tag is read and restored.
    std::vector<unsigned char> restored = Resynchronised(bytes.At(body, size));
    MemorySongBytes memory(restored);
    const std::uint64_t framesStart =
        FramesStart(memory, 0, restored.size(), reading.version, flags);
    FrameReader(memory, reading.version, false, reading).ReadFrames(framesStart, restored.size());
    return reading;
  }
  const std::uint64_t framesStart = FramesStart(bytes, body, end, reading.version, flags);
  const bool unsynchronisedFrames = (flags & kUnsynchronisedTag) != 0;
  FrameReader(bytes, reading.version, unsynchronisedFrames, reading).ReadFrames(framesStart, end);
  return reading;
}

}  // namespace tunelot
