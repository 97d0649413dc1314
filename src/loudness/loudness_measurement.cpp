#include "loudness/loudness_measurement.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#include <ebur128.h>
#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mpeg/frame_header.h"
#include "platform/errors.h"

namespace tunelot {
namespace {

LoudnessMeasurement Failure(std::string reason) {
  LoudnessMeasurement m;
  m.failure = std::move(reason);
  return m;
}

// How much of a song is read to find its first frame after the ID3v2 tags: libmpg123 gives
// up on far less junk before it.
constexpr std::size_t kHeadBytes = 64 * 1024;

std::string FileFailure(const char* what, const std::string& path, int code) {
  return std::string(what) + " \"" + AbsolutePath(path) + "\". " + SystemErrorText(code);
}

// The song's file open for reading, or -1 and the reason. O_NONBLOCK: a FIFO named like a
// song must not wait for a writer.
int OpenSong(const std::string& path, std::string& failure) {
  if (path.find('\0') != std::string::npos) {
    failure = FileFailure("Cannot open file", path, EINVAL);
    return -1;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    failure = FileFailure("Cannot open file", path, errno);
    return -1;
  }
  struct stat info {};
  int error = 0;
  if (fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  }
  if (error == 0) return fd;
  close(fd);
  failure = FileFailure("Cannot read file", path, error);
  return -1;
}

// Up to `size` bytes from `offset`, fewer at the file's end; -1 with errno on failure.
ssize_t ReadAt(int fd, unsigned char* out, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, out + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// The bytes after the song's leading ID3v2 tags, up to kHeadBytes of them, where its first
// frame must lie. Tags larger than that are stepped over one read at a time.
bool ReadHead(int fd, std::vector<unsigned char>& head) {
  off_t offset = 0;
  for (;;) {
    head.resize(kHeadBytes);
    const ssize_t n = ReadAt(fd, head.data(), head.size(), offset);
    if (n < 0) return false;
    head.resize(static_cast<std::size_t>(n));
    const std::size_t tags = LeadingTagBytes(head);
    if (tags <= head.size()) return true;
    offset += static_cast<off_t>(tags);
  }
}

// libmpg123 reads the song through these, from memory or from the song's file.
struct SongSource {
  std::span<const unsigned char> bytes{};
  std::size_t position = 0;
  int fd = -1;
};

mpg123_ssize_t ReadSource(void* handle, void* out, size_t count) {
  auto* source = static_cast<SongSource*>(handle);
  if (source->fd >= 0) {
    for (;;) {
      const ssize_t n = read(source->fd, out, count);
      if (n >= 0 || errno != EINTR) return n;
    }
  }
  const std::size_t n = std::min(count, source->bytes.size() - source->position);
  std::memcpy(out, source->bytes.data() + source->position, n);
  source->position += n;
  return static_cast<mpg123_ssize_t>(n);
}

off_t SeekSource(void* handle, off_t offset, int whence) {
  auto* source = static_cast<SongSource*>(handle);
  if (source->fd >= 0) return lseek(source->fd, offset, whence);
  const off_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<off_t>(source->position)
                                          : static_cast<off_t>(source->bytes.size());
  const off_t target = base + offset;
  if (target < 0 || target > static_cast<off_t>(source->bytes.size())) return -1;
  source->position = static_cast<std::size_t>(target);
  return target;
}

// The reason a song whose first bytes after the tags are `head` cannot be measured, if any.
std::string NotMp3(std::span<const unsigned char> head) {
  const auto first = FindFirstFrame(head);
  if (!first) return "This is not MPEG audio.";
  if (first->header.layer == 3) return {};
  return "This is MPEG Layer " + std::string(first->header.layer == 1 ? "I" : "II") +
         " audio, not MP3.";
}

struct LoudnessStateDeleter {
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using LoudnessState = std::unique_ptr<ebur128_state, LoudnessStateDeleter>;

// The format libmpg123 decodes to: floats at the song's own rate and channels.
void AskForFloatsAtTheSongsRate(mpg123_handle* handle) {
  mpg123_param(handle, MPG123_ADD_FLAGS,
               MPG123_FORCE_FLOAT | MPG123_QUIET | MPG123_SKIP_ID3V2 | MPG123_GAPLESS, 0);
  mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0);
  mpg123_format_none(handle);
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i) {
    mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
}

// Starts or restarts the measurement for the format libmpg123 announced.
bool StartMeasuring(mpg123_handle* handle, LoudnessState& state, int& channels,
                    std::string& failure) {
  long rate = 0;
  int encoding = 0;
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK ||
      encoding != MPG123_ENC_FLOAT_32) {
    failure = "The song cannot be decoded to floating point.";
    return false;
  }
  const auto ebuRate = static_cast<unsigned long>(rate);
  const auto ebuChannels = static_cast<unsigned>(channels);
  if (!state) {
    state.reset(ebur128_init(ebuChannels, ebuRate, EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK));
  } else if (ebur128_change_parameters(state.get(), ebuChannels, ebuRate) == EBUR128_ERROR_NOMEM) {
    state.reset();
  }
  if (!state) {
    failure = "There is not enough memory to measure the song.";
    return false;
  }
  if (channels == 1) ebur128_set_channel(state.get(), 0, EBUR128_DUAL_MONO);
  return true;
}

LoudnessMeasurement Result(ebur128_state* state, int channels) {
  double lufs = -HUGE_VAL;
  if (state == nullptr || ebur128_loudness_global(state, &lufs) != EBUR128_SUCCESS ||
      !std::isfinite(lufs)) {
    return Failure("The song is silent or too short to measure.");
  }
  LoudnessMeasurement m;
  m.measured = true;
  m.integratedLufs = lufs;
  for (int ch = 0; ch < channels; ++ch) {
    double peak = 0;
    ebur128_sample_peak(state, static_cast<unsigned>(ch), &peak);
    m.peak = std::max(m.peak, peak);
  }
  return m;
}

}  // namespace

struct LoudnessMeter::Decoder {
  mpg123_handle* handle = nullptr;
};

LoudnessMeter::LoudnessMeter() : decoder_(std::make_unique<Decoder>()) {
  static std::once_flag initialized;
  std::call_once(initialized, [] { mpg123_init(); });
  decoder_->handle = mpg123_new(nullptr, nullptr);
  if (decoder_->handle == nullptr) return;
  AskForFloatsAtTheSongsRate(decoder_->handle);
  mpg123_replace_reader_handle(decoder_->handle, ReadSource, SeekSource, nullptr);
}

LoudnessMeter::~LoudnessMeter() {
  if (decoder_->handle != nullptr) mpg123_delete(decoder_->handle);
}

LoudnessMeasurement LoudnessMeter::Measure(const std::string& path) {
  std::string failure;
  const int fd = OpenSong(path, failure);
  if (fd < 0) return Failure(failure);
  std::vector<unsigned char> head;
  if (!ReadHead(fd, head)) {
    failure = FileFailure("Cannot read file", path, errno);
  } else {
    failure = NotMp3(head);
  }
  LoudnessMeasurement measurement = Failure(failure);
  if (failure.empty()) {
    SongSource source{.fd = fd};
    measurement = Decode(&source);
  }
  close(fd);
  return measurement;
}

LoudnessMeasurement LoudnessMeter::MeasureBytes(std::span<const unsigned char> bytes) {
  const std::string notMp3 = NotMp3(bytes.subspan(std::min(LeadingTagBytes(bytes), bytes.size())));
  if (!notMp3.empty()) return Failure(notMp3);
  SongSource source{.bytes = bytes};
  return Decode(&source);
}

LoudnessMeasurement LoudnessMeter::Decode(void* source) {
  mpg123_handle* handle = decoder_->handle;
  if (handle == nullptr) return Failure("The MP3 decoder could not be started.");
  if (mpg123_open_handle(handle, source) != MPG123_OK) {
    return Failure(std::string("The song cannot be decoded: ") + mpg123_strerror(handle));
  }
  LoudnessState state;
  int channels = 0;
  std::string failure;
  // A handle that decoded a song of the same format before announces no new one.
  if (!StartMeasuring(handle, state, channels, failure)) {
    mpg123_close(handle);
    return Failure(failure);
  }
  for (;;) {
    off_t frame = 0;
    unsigned char* audio = nullptr;
    std::size_t size = 0;
    const int result = mpg123_decode_frame(handle, &frame, &audio, &size);
    if (result == MPG123_NEW_FORMAT && !StartMeasuring(handle, state, channels, failure)) break;
    if (size > 0) {
      ebur128_add_frames_float(state.get(), reinterpret_cast<const float*>(audio),
                               size / (sizeof(float) * static_cast<std::size_t>(channels)));
    }
    if (result == MPG123_DONE) break;
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
      failure = std::string("The song cannot be decoded: ") + mpg123_strerror(handle);
      break;
    }
  }
  mpg123_close(handle);
  if (!failure.empty()) return Failure(failure);
  return Result(state.get(), channels);
}

LoudnessMeasurement MeasureLoudness(const std::string& path) {
  LoudnessMeter meter;
  return meter.Measure(path);
}

}  // namespace tunelot
