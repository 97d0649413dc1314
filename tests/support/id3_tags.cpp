#include "support/id3_tags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <span>

#include "mpeg/frame_header.h"

namespace tunelot::testing {
namespace {

std::vector<std::uint32_t> CodePoints(const std::string& utf8) {
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    std::uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return points;
}

void AppendText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

void AppendUnit(Bytes& out, std::uint32_t unit, bool bigEndian) {
  const auto high = static_cast<unsigned char>(unit >> 8);
  const auto low = static_cast<unsigned char>(unit & 0xFF);
  out.push_back(bigEndian ? high : low);
  out.push_back(bigEndian ? low : high);
}

void AppendEncoded(Bytes& out, const std::string& text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kLatin1:
      for (std::uint32_t point : CodePoints(text)) out.push_back(static_cast<unsigned char>(point));
      return;
    case TextEncoding::kUtf8:
      out.insert(out.end(), text.begin(), text.end());
      return;
    case TextEncoding::kUtf16:
    case TextEncoding::kUtf16BigEndian: {
      const bool bigEndian = encoding == TextEncoding::kUtf16BigEndian;
      if (!bigEndian) AppendUnit(out, 0xFEFF, false);
      for (std::uint32_t point : CodePoints(text)) {
        if (point < 0x10000) {
          AppendUnit(out, point, bigEndian);
        } else {
          AppendUnit(out, 0xD800 + ((point - 0x10000) >> 10), bigEndian);
          AppendUnit(out, 0xDC00 + ((point - 0x10000) & 0x3FF), bigEndian);
        }
      }
      return;
    }
  }
}

void AppendSize(Bytes& out, std::size_t size, int bytes, bool synchsafe) {
  const int shift = synchsafe ? 7 : 8;
  const std::size_t mask = synchsafe ? 0x7F : 0xFF;
  for (int i = bytes - 1; i >= 0; --i)
    out.push_back(static_cast<unsigned char>(size >> (shift * i) & mask));
}

Bytes Unsynchronised(const Bytes& bytes) {
  Bytes out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    const bool next = i + 1 < bytes.size();
    if (bytes[i] == 0xFF && (!next || bytes[i + 1] >= 0xE0 || bytes[i + 1] == 0x00))
      out.push_back(0);
  }
  return out;
}

}  // namespace

Id3Frame TextFrame(const std::string& id, const std::vector<std::string>& values,
                   TextEncoding encoding) {
  Id3Frame frame{id, {static_cast<unsigned char>(encoding)}};
  const std::size_t terminator =
      encoding == TextEncoding::kUtf16 || encoding == TextEncoding::kUtf16BigEndian ? 2 : 1;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) frame.content.insert(frame.content.end(), terminator, 0);
    AppendEncoded(frame.content, values[i], encoding);
  }
  return frame;
}

Id3Frame PictureFrame(std::size_t bytes, int major) {
  Id3Frame frame{major == 2 ? "PIC" : "APIC", {0}};
  if (major == 2) {
    AppendText(frame.content, "JPG");
  } else {
    AppendText(frame.content, "image/jpeg");
    frame.content.push_back(0);
  }
  frame.content.push_back(3);  // front cover
  frame.content.push_back(0);  // no description
  const Bytes jpegStart = {0xFF, 0xD8, 0xFF, 0xE0};
  frame.content.insert(frame.content.end(), jpegStart.begin(), jpegStart.end());
  frame.content.resize(std::max(bytes, frame.content.size()), 0xFF);
  return frame;
}

Bytes Id3v2TagOf(const std::vector<Id3Frame>& frames, const Id3v2Options& options) {
  Bytes body;
  if (options.extendedHeader) {
    // Six bytes after the size in ID3v2.3 (flags and padding size); ID3v2.4 counts its
    // whole header of six bytes.
    if (options.major == 3) {
      AppendSize(body, 6, 4, false);
      body.insert(body.end(), 6, 0);
    } else {
      AppendSize(body, 6, 4, true);
      body.push_back(1);
      body.push_back(0);
    }
  }
  for (const Id3Frame& frame : frames) {
    AppendText(body, frame.id);
    if (options.major == 2) {
      AppendSize(body, frame.content.size(), 3, false);
    } else {
      AppendSize(body, frame.content.size(), 4, options.major == 4);
      body.push_back(0);
      body.push_back(frame.formatFlags);
    }
    body.insert(body.end(), frame.content.begin(), frame.content.end());
  }
  body.insert(body.end(), options.padding, 0);
  if (options.unsynchronised) body = Unsynchronised(body);
  unsigned char flags = 0;
  if (options.unsynchronised) flags |= 0x80;
  if (options.extendedHeader) flags |= 0x40;
  return Concat({Id3v2Header(options.major, flags, body.size()), body});
}

Bytes Id3v1TagOf(const std::string& title, const std::string& artist, const std::string& album) {
  Bytes tag = {'T', 'A', 'G'};
  for (const std::string* text : {&title, &artist, &album}) {
    Bytes field;
    AppendEncoded(field, *text, TextEncoding::kLatin1);
    field.resize(30, 0);
    tag.insert(tag.end(), field.begin(), field.end());
  }
  tag.resize(127, 0);
  tag.push_back(255);
  return tag;
}

Bytes AudioOf(const std::string& path) {
  const Bytes file = FileBytes(path);
  const std::size_t start = std::min(LeadingTagBytes(file), file.size());
  const std::size_t end = std::max(start, TrailingTagsOffset(file));
  return Bytes(file.begin() + static_cast<std::ptrdiff_t>(start),
               file.begin() + static_cast<std::ptrdiff_t>(end));
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace tunelot::testing
