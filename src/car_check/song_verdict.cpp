#include "car_check/song_verdict.h"

#include <cstdio>

#include "platform/number_format.h"

namespace tunelot {
namespace {

constexpr std::uint64_t kKibibyte = 1024;
constexpr std::uint64_t kMebibyte = 1024 * 1024;

std::string WithDecimal(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  const std::size_t point = result.find('.');
  if (point == std::string::npos) return result;
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') {
    result.pop_back();
    return result;
  }
  return result.replace(point, 1, UserNumberSeparators().decimal);
}

std::optional<std::string> FileFault(AudioKind kind) {
  switch (kind) {
    case AudioKind::kEmpty:
      return "the file is empty";
    case AudioKind::kCutShort:
      return "the file is cut short";
    case AudioKind::kUnreadable:
      return "the file cannot be read";
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ContainerFault(AudioKind kind) {
  switch (kind) {
    case AudioKind::kMp4:
      return "not MP3 audio: AAC in an MP4 file";
    case AudioKind::kAdts:
      return "not MP3 audio: AAC in ADTS frames";
    case AudioKind::kWav:
      return "not MP3 audio: a WAV file";
    case AudioKind::kAsf:
      return "not MP3 audio: WMA in an ASF file";
    case AudioKind::kOgg:
      return "not MP3 audio: an Ogg file";
    case AudioKind::kFlac:
      return "not MP3 audio: a FLAC file";
    case AudioKind::kUnknown:
      return "not MP3 audio: no MPEG audio frames found";
    default:
      return std::nullopt;
  }
}

std::string VersionText(MpegVersion version) {
  switch (version) {
    case MpegVersion::kMpeg1:
      return "MPEG-1";
    case MpegVersion::kMpeg2:
      return "MPEG-2";
    case MpegVersion::kMpeg25:
      return "MPEG-2.5";
  }
  return {};
}

std::string LayerText(int layer) {
  return layer == 1 ? "Layer I" : layer == 2 ? "Layer II" : "Layer III";
}

std::optional<std::string> AudioFault(const SongFacts& facts, const CarProfile& profile) {
  if (profile.layer3Only && facts.layer != 3) {
    return "not MP3 audio: " + VersionText(facts.mpegVersion) + " " + LayerText(facts.layer);
  }
  if (profile.mpeg1Only && facts.mpegVersion != MpegVersion::kMpeg1) {
    return VersionText(facts.mpegVersion) + " audio: this player plays only MPEG-1";
  }
  if (!profile.mpeg25Played && facts.mpegVersion == MpegVersion::kMpeg25) {
    return "MPEG-2.5 audio: this player plays only MPEG-1 and MPEG-2";
  }
  const bool tooLow = profile.lowestRate != 0 && facts.sampleRate < profile.lowestRate;
  const bool tooHigh = profile.highestRate != 0 && facts.sampleRate > profile.highestRate;
  if (tooLow || tooHigh) {
    const std::string played =
        profile.lowestRate == profile.highestRate
            ? RateText(profile.lowestRate)
            : WithDecimal(profile.lowestRate / 1000.0, 3) + " to " + RateText(profile.highestRate);
    return RateText(facts.sampleRate) + ": this player plays only " + played;
  }
  return std::nullopt;
}

std::optional<std::string> TagFault(const SongFacts& facts, const CarProfile& profile) {
  if (facts.id3v2Version == 0) return std::nullopt;
  const std::string version = "ID3v2." + std::to_string(facts.id3v2Version);
  if (!profile.id3v2Read) return version + " tag: this player plays only songs without one";
  if (facts.id3v2Version > profile.newestId3v2) {
    return version + " tag: this player reads ID3v2 tags up to version 2." +
           std::to_string(profile.newestId3v2);
  }
  if (profile.largestTagBytes == 0 || facts.id3v2Bytes <= profile.largestTagBytes) {
    return std::nullopt;
  }
  if (facts.pictureCount == 1) {
    return "cover picture of " + ShortSizeText(facts.largestPictureBytes) + " in the tag";
  }
  if (facts.pictureCount > 1) {
    return std::to_string(facts.pictureCount) + " pictures in a tag of " +
           ShortSizeText(facts.id3v2Bytes);
  }
  return "ID3v2 tag of " + ShortSizeText(facts.id3v2Bytes) + ": this player reads tags up to " +
         ShortSizeText(profile.largestTagBytes);
}

// Counts characters, not bytes: a byte that is not part of UTF-8 counts as one.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace

std::optional<std::string> SongSkipReason(const SongFacts& facts, const CarProfile& profile,
                                          bool carSafeCopies) {
  if (auto fault = FileFault(facts.kind)) return fault;
  if (auto fault = ContainerFault(facts.kind)) return fault;
  if (auto fault = AudioFault(facts, profile)) return fault;
  if (carSafeCopies) return std::nullopt;
  return TagFault(facts, profile);
}

std::optional<std::string> PlaceSkipReason(std::size_t position, const std::string& targetName,
                                           const CarProfile& profile) {
  if (profile.mostFilesInFolder != 0 && position > profile.mostFilesInFolder) {
    return "file " + std::to_string(position) + " of its folder: this player reads at most " +
           std::to_string(profile.mostFilesInFolder) + " files in a folder";
  }
  const std::size_t characters = CharacterCount(targetName);
  if (profile.longestName != 0 && characters > profile.longestName) {
    return "a name of " + std::to_string(characters) +
           " characters: this player reads names of at most " + std::to_string(profile.longestName);
  }
  return std::nullopt;
}

std::string RateText(std::uint32_t hertz) { return WithDecimal(hertz / 1000.0, 3) + " kHz"; }

std::string ShortSizeText(std::uint64_t bytes) {
  if (bytes < kKibibyte) return std::to_string(bytes) + " bytes";
  const std::uint64_t kibibytes = (bytes + kKibibyte / 2) / kKibibyte;
  if (kibibytes < kKibibyte) return std::to_string(kibibytes) + " KB";
  return WithDecimal(double(bytes) / kMebibyte, 1) + " MB";
}

}  // namespace tunelot
