#include "stick_order/block_read_back.h"

#include <memory>
#include <new>

namespace tunelot {

bool ReadsBlock(ReadBackPass pass, std::uint64_t block, std::uint64_t blocks) {
  if (block == 0 || block + 1 == blocks) return true;
  return pass == ReadBackPass::AfterWriting ? block % 4 == 0 : block % 8 == 2;
}

void BlockWatch::Wrote(const char* data, std::size_t size) {
  while (size > 0) {
    const std::uint64_t room = kReadBackBlock - block_.Size();
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(room, size));
    block_.Add(data, piece);
    written_.size += piece;
    data += piece;
    size -= piece;
    if (block_.Size() == kReadBackBlock) EndBlock();
  }
}

void BlockWatch::EndBlock() {
  written_.hashes.push_back(block_.Value());
  block_ = ContentHash();
}

const WrittenBlocks& BlockWatch::Written() {
  if (block_.Size() > 0) EndBlock();
  return written_;
}

bool BlockWatch::Confirm(int targetFd) {
  return ReadsBackAs(targetFd, Written(), ReadBackPass::AfterWriting, device_);
}

bool ReadsBackAs(int fd, const WrittenBlocks& written, ReadBackPass pass, ReadBackDevice& device) {
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReadBackBlock]);
  if (!buffer) return false;
  device.DropCache(fd);
  const std::uint64_t blocks = written.hashes.size();
  for (std::uint64_t block = 0; block < blocks; ++block) {
    if (!ReadsBlock(pass, block, blocks)) continue;
    const std::uint64_t offset = block * kReadBackBlock;
    const std::uint64_t length = std::min(kReadBackBlock, written.size - offset);
    ContentHash read;
    while (read.Size() < length) {
      const long count =
          device.ReadAt(fd, buffer.get(), length - read.Size(), offset + read.Size());
      if (count <= 0) return false;
      read.Add(buffer.get(), static_cast<std::size_t>(count));
    }
    if (read.Value() != written.hashes[block]) return false;
  }
  // A device that returns bytes past the copy's end is no better than a wrong one.
  char past = 0;
  return device.ReadAt(fd, &past, 1, written.size) == 0;
}

}  // namespace tunelot
