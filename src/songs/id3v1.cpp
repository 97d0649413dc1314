#include "songs/id3v1.h"

#include <algorithm>

#include "songs/text_encoding.h"

namespace tunelot {
namespace {

constexpr std::size_t kFieldBytes = 30;
constexpr std::size_t kTitleAt = 3;
constexpr std::size_t kArtistAt = kTitleAt + kFieldBytes;
constexpr std::size_t kAlbumAt = kArtistAt + kFieldBytes;
constexpr std::size_t kGenreAt = kId3v1Bytes - 1;
constexpr unsigned char kNoGenre = 255;

bool IsId3v1(std::span<const unsigned char> tag) {
  return tag.size() == kId3v1Bytes && tag[0] == 'T' && tag[1] == 'A' && tag[2] == 'G';
}

// A field up to its first NUL, without the blanks that pad it.
std::string FieldText(std::span<const unsigned char> field) {
  auto end = std::find(field.begin(), field.end(), 0);
  while (end != field.begin() && *(end - 1) == ' ') --end;
  std::string text;
  AppendLatin1AsUtf8(field.first(static_cast<std::size_t>(end - field.begin())), text);
  return text;
}

void PutField(const std::string& text, std::size_t at,
              std::array<unsigned char, kId3v1Bytes>& tag) {
  const std::string latin1 = Utf8ToLatin1(text);
  std::fill_n(tag.begin() + static_cast<std::ptrdiff_t>(at), kFieldBytes, 0);
  std::copy_n(latin1.begin(), std::min(latin1.size(), kFieldBytes),
              tag.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::optional<Id3v1Texts> ReadId3v1(std::span<const unsigned char> tag) {
  if (!IsId3v1(tag)) return std::nullopt;
  return Id3v1Texts{FieldText(tag.subspan(kTitleAt, kFieldBytes)),
                    FieldText(tag.subspan(kArtistAt, kFieldBytes)),
                    FieldText(tag.subspan(kAlbumAt, kFieldBytes))};
}

std::array<unsigned char, kId3v1Bytes> MakeId3v1(const Id3v1Texts& texts,
                                                 std::span<const unsigned char> previous) {
  std::array<unsigned char, kId3v1Bytes> tag{};
  if (IsId3v1(previous)) {
    std::copy(previous.begin(), previous.end(), tag.begin());
  } else {
    tag[0] = 'T';
    tag[1] = 'A';
    tag[2] = 'G';
    tag[kGenreAt] = kNoGenre;
  }
  PutField(texts.title, kTitleAt, tag);
  PutField(texts.artist, kArtistAt, tag);
  PutField(texts.album, kAlbumAt, tag);
  return tag;
}

}  // namespace tunelot
