#pragma once

#include <string>
#include <vector>

#include "support/frame_bytes.h"

namespace tunelot::testing {

// ID3 tags built in code, frame by frame, for tests that need a tag of a given version,
// text encoding or damage, around the audio of a real song.

enum class TextEncoding { kLatin1 = 0, kUtf16 = 1, kUtf16BigEndian = 2, kUtf8 = 3 };

struct Id3Frame {
  std::string id;  // "TIT2", or "TT2" in an ID3v2.2 tag
  Bytes content;
  unsigned char formatFlags = 0;  // the second flag byte of ID3v2.3 and 2.4
};

// A text frame holding `text` (UTF-8 here) in `encoding`; UTF-16 with a little-endian byte
// order mark. Several values are given as several strings.
Id3Frame TextFrame(const std::string& id, const std::vector<std::string>& values,
                   TextEncoding encoding);
// A picture frame ("APIC", or "PIC" for ID3v2.2) whose content is `bytes` long, a JPEG
// start among 0xFF bytes (which unsynchronisation changes).
Id3Frame PictureFrame(std::size_t bytes, int major);

struct Id3v2Options {
  int major = 3;
  std::size_t padding = 0;
  bool unsynchronised = false;  // the whole tag's flag
  bool extendedHeader = false;
};

// An ID3v2 tag of the frames. ID3v2.4 frame sizes are synchsafe.
Bytes Id3v2TagOf(const std::vector<Id3Frame>& frames, const Id3v2Options& options = {});
// An ID3v1.1 tag of Latin-1 texts (given in UTF-8, cut to 30 bytes).
Bytes Id3v1TagOf(const std::string& title, const std::string& artist, const std::string& album);

// The bytes of the MP3 at `path` between its tags: its audio frames only.
Bytes AudioOf(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace tunelot::testing
