#include "songs/taglib_song_reader.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tfilestream.h>

#include "songs/fact_reading.h"

namespace tunelot {
namespace {

constexpr std::size_t kTagHeaderBytes = 10;
constexpr std::size_t kFrameHeaderBytes23 = 10;

std::string Utf8(const TagLib::String& text) { return text.to8Bit(true); }

// A text frame's values joined as this program's own reading joins them.
std::string Id3v2Text(TagLib::ID3v2::Tag& tag, const char* id) {
  const auto& frames = tag.frameListMap()[id];
  if (frames.isEmpty()) return {};
  const auto* frame = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frames.front());
  if (frame == nullptr) return Utf8(frames.front()->toString());
  std::string text;
  for (const TagLib::String& value : frame->fieldList()) {
    if (value.isEmpty()) continue;
    if (!text.empty()) text += " / ";
    text += Utf8(value);
  }
  return text;
}

// The texts as TagLib reads them: ID3v2 first, then APE and ID3v1.
void TakeTagLibTexts(TagLib::IOStream& stream, SongFacts& facts) {
  TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  if (!file.isValid()) return;
  facts.title.clear();
  facts.artist.clear();
  facts.album.clear();
  if (TagLib::ID3v2::Tag* id3v2 = file.ID3v2Tag(false)) {
    facts.title = Id3v2Text(*id3v2, "TIT2");
    facts.artist = Id3v2Text(*id3v2, "TPE1");
    facts.album = Id3v2Text(*id3v2, "TALB");
  }
  const TagLib::Tag* tags = file.tag();
  if (tags == nullptr) return;
  if (facts.title.empty()) facts.title = Utf8(tags->title());
  if (facts.artist.empty()) facts.artist = Utf8(tags->artist());
  if (facts.album.empty()) facts.album = Utf8(tags->album());
}

std::uint32_t BigEndian32(const TagLib::ByteVector& bytes, unsigned at) {
  return std::uint32_t(static_cast<unsigned char>(bytes[at])) << 24 |
         std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         std::uint32_t(static_cast<unsigned char>(bytes[at + 3]));
}

// An ID3v2.3 tag as TagLib renders it, without the padding it adds; empty without frames.
std::vector<unsigned char> WithoutPadding(const TagLib::ByteVector& tag) {
  if (tag.size() < kTagHeaderBytes) return {};
  std::size_t end = kTagHeaderBytes;
  while (end + kFrameHeaderBytes23 <= tag.size() && tag[end] != 0) {
    const std::size_t next =
        end + kFrameHeaderBytes23 + BigEndian32(tag, static_cast<unsigned>(end + 4));
    if (next > tag.size()) break;
    end = next;
  }
  if (end == kTagHeaderBytes) return {};
  std::vector<unsigned char> bytes(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(end));
  const std::size_t size = end - kTagHeaderBytes;
  for (int i = 0; i < 4; ++i) bytes[9 - i] = static_cast<unsigned char>((size >> (7 * i)) & 0x7F);
  return bytes;
}

TagLib::ByteVector ByteVectorOf(std::span<const unsigned char> bytes) {
  return TagLib::ByteVector(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<unsigned>(bytes.size()));
}

}  // namespace

SongFacts TagLibSongReader::Read(const std::string& path) const {
  FileSongBytes bytes(path);
  if (!bytes.IsOpen()) {
    SongFacts unreadable;
    unreadable.kind = AudioKind::kUnreadable;
    return unreadable;
  }
  FactReading reading = ReadSongFacts(bytes);
  if (reading.textsNeedTagLib && reading.facts.kind != AudioKind::kUnreadable) {
    TagLib::FileStream stream(path.c_str(), true);
    if (stream.isOpen()) TakeTagLibTexts(stream, reading.facts);
  }
  return reading.facts;
}

SongFacts TagLibSongReader::ReadBytes(std::span<const unsigned char> song) const {
  MemorySongBytes bytes(song);
  FactReading reading = ReadSongFacts(bytes);
  if (reading.textsNeedTagLib) {
    TagLib::ByteVector data = ByteVectorOf(song);
    TagLib::ByteVectorStream stream(data);
    TakeTagLibTexts(stream, reading.facts);
  }
  return reading.facts;
}

std::vector<unsigned char> TagLibSongReader::Id3v23Tag(std::span<const unsigned char> tag,
                                                       std::size_t largestFrame) const {
  TagLib::ByteVector data = ByteVectorOf(tag);
  TagLib::ByteVectorStream stream(data);
  TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
  TagLib::ID3v2::Tag* id3v2 = file.isValid() ? file.ID3v2Tag(false) : nullptr;
  if (id3v2 == nullptr) return {};
  // Gathered first: TagLib's lists share their data, and the tag deletes what it removes.
  std::vector<TagLib::ID3v2::Frame*> leftOut;
  for (TagLib::ID3v2::Frame* frame : id3v2->frameList()) {
    if (frame->frameID() == "APIC" || frame->size() > largestFrame) leftOut.push_back(frame);
  }
  for (TagLib::ID3v2::Frame* frame : leftOut) id3v2->removeFrame(frame);
  if (id3v2->frameList().isEmpty()) return {};
  return WithoutPadding(id3v2->render(TagLib::ID3v2::v3));
}

}  // namespace tunelot
