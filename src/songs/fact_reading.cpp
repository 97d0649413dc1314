#include "songs/fact_reading.h"

#include <algorithm>
#include <limits>

#include "mpeg/vbr_header.h"
#include "songs/container_sniffing.h"
#include "songs/id3v1.h"
#include "songs/id3v2_reading.h"

namespace tunelot {
namespace {

// The audio searched for its first frame: where the tags were short, up to the end of the
// bytes read first; then, where junk lies before the first frame, further on.
constexpr std::size_t kLeastAudioWindow = 4 * 1024;
constexpr std::size_t kWideAudioWindow = 1024 * 1024;
// Frames looked at for changing bit rates where no header tells the stream's kind.
constexpr std::size_t kFramesCompared = 32;

std::uint32_t Clamped32(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, UINT32_MAX));
}

void TakeTexts(const std::string& title, const std::string& artist, const std::string& album,
               SongFacts& facts) {
  if (facts.title.empty()) facts.title = title;
  if (facts.artist.empty()) facts.artist = artist;
  if (facts.album.empty()) facts.album = album;
}

bool TextsMissing(const SongFacts& facts) {
  return facts.title.empty() || facts.artist.empty() || facts.album.empty();
}

// Reads the ID3v2 tags at the start; the offset where they end.
std::uint64_t ReadLeadingTags(SongBytes& bytes, FactReading& reading) {
  std::uint64_t at = 0;
  while (at < bytes.Size()) {
    const auto tag = ReadId3v2(bytes, at);
    if (!tag) break;
    SongFacts& facts = reading.facts;
    if (facts.id3v2Version == 0) facts.id3v2Version = tag->version;
    TakeTexts(tag->title, tag->artist, tag->album, facts);
    facts.pictureCount = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(facts.pictureCount + tag->pictureCount, UINT16_MAX));
    facts.largestPictureBytes = std::max(facts.largestPictureBytes, tag->largestPictureBytes);
    reading.textsNeedTagLib = reading.textsNeedTagLib || tag->textsNeedTagLib;
    at += tag->tagBytes;
  }
  reading.facts.id3v2Bytes = Clamped32(at);
  return at;
}

struct StreamRun {
  bool variable = false;
  double kbps = 0;  // the average over the frames seen
};

// The frames that follow the first one inside `window`: a stream whose bit rate changes is
// of variable bit rate even without a header saying so.
StreamRun CompareFrames(std::span<const unsigned char> window, const FrameLocation& first) {
  StreamRun run;
  std::uint64_t bytes = 0;
  double seconds = 0;
  std::size_t at = first.offset;
  for (std::size_t seen = 0; seen < kFramesCompared && at < window.size(); ++seen) {
    const auto header = ParseFrameHeader(window.subspan(at));
    if (!header || !SameStream(*header, first.header)) break;
    run.variable = run.variable || header->bitRateKbps != first.header.bitRateKbps;
    bytes += header->frameBytes;
    seconds += double(header->samplesPerFrame) / header->sampleRate;
    at += header->frameBytes;
  }
  run.kbps = seconds > 0 ? double(bytes) * 8 / 1000 / seconds : first.header.bitRateKbps;
  return run;
}

void TakeStream(std::span<const unsigned char> window, const FrameLocation& first,
                std::uint64_t audioStart, std::uint64_t audioEnd, SongFacts& facts) {
  const FrameHeader& header = first.header;
  facts.kind = header.layer == 3 ? AudioKind::kMpegLayer3 : AudioKind::kMpegOtherLayer;
  facts.mpegVersion = header.version;
  facts.layer = static_cast<std::uint8_t>(header.layer);
  facts.channelMode = header.channelMode;
  facts.sampleRate = static_cast<std::uint32_t>(header.sampleRate);
  facts.firstFrameOffset = Clamped32(audioStart + first.offset);
  const std::uint64_t streamBytes =
      audioEnd > audioStart + first.offset ? audioEnd - audioStart - first.offset : 0;

  const auto vbr = ReadVbrHeader(window.subspan(first.offset), header);
  double kbps = header.bitRateKbps;
  double seconds = 0;
  if (vbr && vbr->frames > 0) {
    facts.bitRateMode = vbr->variable ? BitRateMode::kVariable : BitRateMode::kConstant;
    seconds = double(vbr->frames) * header.samplesPerFrame / header.sampleRate;
    // The counts leave out the header's own frame, the byte count does not.
    const std::uint64_t bytes = vbr->bytes > 0 ? vbr->bytes : streamBytes;
    const std::uint64_t audioBytes = bytes > header.frameBytes ? bytes - header.frameBytes : 0;
    if (vbr->variable) kbps = double(audioBytes) * 8 / 1000 / seconds;
  } else {
    const StreamRun run = CompareFrames(window, first);
    facts.bitRateMode = run.variable ? BitRateMode::kVariable : BitRateMode::kConstant;
    kbps = run.kbps;
    seconds = double(streamBytes) * 8 / 1000 / kbps;
  }
  facts.lengthMs = Clamped32(static_cast<std::uint64_t>(seconds * 1000 + 0.5));
  facts.bitRateKbps = static_cast<std::uint16_t>(std::clamp(kbps + 0.5, 0.0, 65535.0));
}

// What the audio after the tags is: a container of another kind, the first MPEG audio
// frame, or a stream that ends inside its first frame.
void ReadAudio(SongBytes& bytes, std::uint64_t audioStart, std::uint64_t audioEnd,
               SongFacts& facts) {
  const std::size_t firstWindow = std::max<std::size_t>(
      kLeastAudioWindow, audioStart < kSongHeadBytes ? kSongHeadBytes - audioStart : 0);
  auto window = bytes.At(audioStart, firstWindow);
  if (window.empty()) {
    facts.kind = AudioKind::kCutShort;
    return;
  }
  if (const auto kind = SniffContainer(window)) {
    facts.kind = *kind;
    return;
  }
  auto first = FindFirstFrame(window);
  if (!first && bytes.Size() - audioStart > window.size()) {
    window = bytes.At(audioStart, kWideAudioWindow);
    first = FindFirstFrame(window);
  }
  if (first) {
    TakeStream(window, *first, audioStart, audioEnd, facts);
    return;
  }
  const auto lone = ParseFrameHeader(window);
  const bool endsInFirstFrames = lone && window.size() < lone->frameBytes + kFrameHeaderBytes &&
                                 window.size() == bytes.Size() - audioStart;
  facts.kind = endsInFirstFrames ? AudioKind::kCutShort : AudioKind::kUnknown;
}

// The tags at the end; where the audio ends.
std::uint64_t ReadTrailingTags(SongBytes& bytes, std::uint64_t audioStart, FactReading& reading) {
  const std::uint64_t size = bytes.Size();
  const std::uint64_t tailStart = size - std::min<std::uint64_t>(size, kSongTailBytes);
  const auto tail = bytes.At(tailStart, kSongTailBytes);
  if (tail.size() != size - tailStart) return size;
  const std::uint64_t audioEnd = std::max(audioStart, tailStart + TrailingTagsOffset(tail));
  bool id3v1 = false;
  if (size - audioStart >= kId3v1Bytes) {
    if (const auto texts = ReadId3v1(tail.last(kId3v1Bytes))) {
      id3v1 = true;
      reading.facts.hasId3v1 = true;
      TakeTexts(texts->title, texts->artist, texts->album, reading.facts);
    }
  }
  // An APE tag (or Lyrics3) before it: the tag library reads APE texts.
  const bool otherTags = audioEnd < size - (id3v1 ? kId3v1Bytes : 0);
  if (otherTags && TextsMissing(reading.facts)) reading.textsNeedTagLib = true;
  return audioEnd;
}

}  // namespace

FactReading ReadSongFacts(SongBytes& bytes) {
  FactReading reading;
  SongFacts& facts = reading.facts;
  if (bytes.Size() == 0) {
    facts.kind = AudioKind::kEmpty;
    return reading;
  }
  const std::uint64_t audioStart = ReadLeadingTags(bytes, reading);
  if (audioStart > bytes.Size()) {
    facts.kind = AudioKind::kCutShort;
  } else {
    const std::uint64_t audioEnd = ReadTrailingTags(bytes, audioStart, reading);
    ReadAudio(bytes, audioStart, audioEnd, facts);
  }
  if (bytes.Failed()) {
    facts = SongFacts{};
    facts.kind = AudioKind::kUnreadable;
  }
  return reading;
}

}  // namespace tunelot
