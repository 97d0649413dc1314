#pragma once

#include <optional>
#include <string>

namespace tunelot::testing {

// A song for a test, made by sox (the signal) and lame (the MP3), both from Debian.
struct SongRecipe {
  enum class Signal { kTone, kNoise, kPinkNoise, kSilence };
  enum class Mode { kStereo, kJointStereo, kMono };

  Signal signal = Signal::kTone;
  double toneHz = 440;          // the left channel's
  double rightToneRatio = 1.5;  // the right channel's tone, as a multiple of the left one's
  double peakDb = -6;           // the signal's peak in dBFS
  double seconds = 2;
  int sampleRate = 44100;  // 32/44.1/48 kHz make MPEG-1, 16/22.05/24 MPEG-2, 8/11.025/12 MPEG-2.5
  Mode mode = Mode::kJointStereo;
  bool crc = false;
  int bitRateKbps = 128;            // constant bit rate, with an Info frame before the audio
  std::optional<int> vbrQuality{};  // lame -V: variable bit rate with a Xing frame instead
  bool infoFrame = true;            // false: no Xing/Info frame at all (lame -t)
  bool id3v2 = false;               // an ID3v2 tag before the audio
  bool id3v1 = false;               // an ID3v1 tag after it
  std::string title = "Test Song";
  std::string artist = "Test Artist";
  std::string album = "Test Album";
  std::string picturePath{};  // a JPEG, PNG or GIF put in the ID3v2 tag
};

// Makes the song at `path`; on failure adds a test failure naming the command and returns
// false.
bool MakeSong(const std::string& path, const SongRecipe& recipe);

// What `mpg123 -t` (decoding without output) says of the song's errors: empty where it
// decodes cleanly, otherwise its complaints or its exit status.
std::string DecodeErrors(const std::string& path);

// Runs `command` through the shell and gives its standard output; nothing where it exits
// with a failure.
std::optional<std::string> CommandOutput(const std::string& command);

// `text` quoted for the shell.
std::string ShellQuoted(const std::string& text);

}  // namespace tunelot::testing
