// Lines of /proc/self/mountinfo as the kernel could write them, through the reading that
// tells a FUSE stick's file system by its mount's type: a type is found only on a line of
// the device asked about, and only FAT and exFAT drivers give those kinds.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "platform/volume_space.h"

namespace tunelot::fuzz {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const unsigned major = input.ConsumeIntegralInRange(0u, 300u);
  const unsigned minor = input.ConsumeIntegralInRange(0u, 300u);
  const std::string line = input.ConsumeRemainingBytesAsString();
  if (const auto type = MountTypeOfLine(line, major, minor)) {
    Require(line.find(std::to_string(major) + ":" + std::to_string(minor)) != std::string::npos,
            "a type comes from the line of the device asked about");
    Require(line.find(*type) != std::string::npos, "the type is a field of the line");
    const FileSystemKind kind = KindOfFuseMountType(*type);
    Require(kind == FileSystemKind::Other || type->find('.') != std::string::npos,
            "only a driver after the dot names a kind");
  }
  return 0;
}

}  // namespace tunelot::fuzz
