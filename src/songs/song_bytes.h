#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tunelot {

// A file's first read: enough for the tags of most songs without a picture and the first
// frames after them. Its second: ID3v1, an APE footer and a Lyrics3 end, with room to spare.
inline constexpr std::size_t kSongHeadBytes = 16 * 1024;
inline constexpr std::size_t kSongTailBytes = 4 * 1024;

// The bytes of one song, read at the places the reading asks for: a file opened for
// reading only, or a song in memory.
class SongBytes {
 public:
  virtual ~SongBytes() = default;
  virtual std::uint64_t Size() const = 0;
  // Up to `count` bytes from `offset`, fewer where the song ends first; valid until the
  // next call. A failed read gives fewer bytes too, and makes Failed() true.
  virtual std::span<const unsigned char> At(std::uint64_t offset, std::size_t count) = 0;
  virtual bool Failed() const = 0;
};

class MemorySongBytes : public SongBytes {
 public:
  explicit MemorySongBytes(std::span<const unsigned char> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::span<const unsigned char> At(std::uint64_t offset, std::size_t count) override;
  bool Failed() const override { return false; }

 private:
  std::span<const unsigned char> bytes_;
};

// A regular file, opened for reading only. Its first bytes, where tags and the first
// frames lie, and its last ones, where the closing tags lie, are each read once, so that
// reading the facts of a common song takes two reads.
class FileSongBytes : public SongBytes {
 public:
  // Opens `path`; a path that is missing, not a regular file or not readable gives
  // IsOpen() false. A FIFO or device is never waited on.
  explicit FileSongBytes(const std::string& path);
  ~FileSongBytes() override;
  FileSongBytes(const FileSongBytes&) = delete;
  FileSongBytes& operator=(const FileSongBytes&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  std::uint64_t Size() const override { return size_; }
  std::span<const unsigned char> At(std::uint64_t offset, std::size_t count) override;
  bool Failed() const override { return failed_; }

 private:
  struct Window {
    std::uint64_t offset = 0;
    std::vector<unsigned char> bytes;
    bool Holds(std::uint64_t from, std::uint64_t to) const {
      return from >= offset && to <= offset + bytes.size();
    }
  };
  void Fill(Window& window, std::uint64_t offset, std::size_t count);

  int fd_ = -1;
  std::uint64_t size_ = 0;
  bool failed_ = false;
  Window head_;
  Window tail_;
  Window other_;
};

}  // namespace tunelot
