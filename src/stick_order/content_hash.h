#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tunelot {

// A fast 64-bit hash of a byte stream fed in pieces of any size; the same bytes give the
// same value however they are cut. It catches a device's mistakes, not an attacker's.
class ContentHash {
 public:
  void Add(const char* data, std::size_t size);
  std::uint64_t Value() const;
  std::uint64_t Size() const { return total_; }

 private:
  static constexpr std::size_t kStripe = 32;
  void AddStripe(const unsigned char* stripe);

  std::array<std::uint64_t, 4> lanes_{0x60ea27eeadc0b5d6u, 0xc2b2ae3d27d4eb4fu, 0,
                                      0x61c8864e7a143579u};
  std::array<unsigned char, kStripe> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace tunelot
