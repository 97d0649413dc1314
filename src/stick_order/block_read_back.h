#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/target_writing.h"
#include "stick_order/content_hash.h"
#include "stick_order/read_back.h"

namespace tunelot {

// A copy is read back twice: right after it is flushed, and once more after the whole job,
// when a stick that fakes its size or fails has had the chance to overwrite it with later
// files. Reading every byte back even once costs a third of the writing on a common stick
// (30 MB/s reading, 10 MB/s writing), more than the whole read-back may cost. So each
// check reads blocks of its own, and both the first and the last block and the file's end:
// the first check every fourth block, to find a write that did not land, and the second
// every eighth block between those, since what a stick that fakes its size overwrites
// spans megabytes. Together they read three eighths of every file.
enum class ReadBackPass { AfterWriting, AfterTheJob };

inline constexpr std::uint64_t kReadBackBlock = std::uint64_t{64} << 10;

// Whether the check `pass` reads block `block` of a file of `blocks` blocks.
bool ReadsBlock(ReadBackPass pass, std::uint64_t block, std::uint64_t blocks);

// What was written into one file: its size and the hash of each block.
struct WrittenBlocks {
  std::uint64_t size = 0;
  std::vector<std::uint64_t> hashes;
};

// Hashes the bytes of one copy block by block as they are written; after the flush it
// reads the first check's blocks back.
class BlockWatch : public CopyWatch {
 public:
  explicit BlockWatch(ReadBackDevice& device) : device_(device) {}

  void Wrote(const char* data, std::size_t size) override;
  bool Confirm(int targetFd) override;

  // What was written, once the last byte was.
  const WrittenBlocks& Written();

 private:
  void EndBlock();

  ReadBackDevice& device_;
  ContentHash block_;
  WrittenBlocks written_;
};

// True when the file behind `fd`, its cached pages dropped, holds in the blocks of `pass`
// what was written, and ends where the written file ended.
bool ReadsBackAs(int fd, const WrittenBlocks& written, ReadBackPass pass, ReadBackDevice& device);

}  // namespace tunelot
