#pragma once

#include <memory>
#include <span>
#include <string>

namespace tunelot {

// A song's loudness as ReplayGain 2.0 measures it: the integrated loudness of EBU R128
// (ITU-R BS.1770, gated) over the whole song, and its sample peak. Plain values, so that a
// cache can keep them.
struct LoudnessMeasurement {
  bool measured = false;
  double integratedLufs = 0;  // LUFS
  double peak = 0;            // the highest sample, 1.0 at full scale; above it clips
  std::string failure{};      // why it could not be measured, where it was not
};

// Measures songs one after the other, keeping its decoder between them. One meter serves
// one thread.
//
// The song is decoded by libmpg123 at its own rate and channels into floats (nothing
// resampled, mixed or skipped, the encoder's delay and padding left out as the Info frame
// gives them) and measured by libebur128. A mono song counts twice, as the same signal on
// two speakers: a car plays it on both, as loud as a stereo song of that signal.
class LoudnessMeter {
 public:
  LoudnessMeter();
  ~LoudnessMeter();
  LoudnessMeter(const LoudnessMeter&) = delete;
  LoudnessMeter& operator=(const LoudnessMeter&) = delete;

  // The song in the file at `path`, which is read and never written. It is decoded from the
  // file as it is read: a long audio book takes no more memory than a song.
  LoudnessMeasurement Measure(const std::string& path);
  // The song in `bytes`, a whole MP3 file's content.
  LoudnessMeasurement MeasureBytes(std::span<const unsigned char> bytes);

 private:
  struct Decoder;
  // Decodes and measures the song that `source` (a SongSource) reads.
  LoudnessMeasurement Decode(void* source);
  std::unique_ptr<Decoder> decoder_;
};

// One song measured with a meter of its own.
LoudnessMeasurement MeasureLoudness(const std::string& path);

}  // namespace tunelot
