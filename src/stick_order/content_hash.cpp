#include "stick_order/content_hash.h"

#include <bit>
#include <cstring>

namespace tunelot {
namespace {

constexpr std::uint64_t kPrime1 = 0x9e3779b185ebca87u;
constexpr std::uint64_t kPrime2 = 0xc2b2ae3d27d4eb4fu;
constexpr std::uint64_t kPrime3 = 0x165667b19e3779f9u;

std::uint64_t Word(const unsigned char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word) {
  return std::rotl(lane + word * kPrime2, 31) * kPrime1;
}

std::uint64_t Mix(std::uint64_t value) {
  value ^= value >> 33;
  value *= kPrime2;
  value ^= value >> 29;
  value *= kPrime3;
  return value ^ (value >> 32);
}

}  // namespace

void ContentHash::AddStripe(const unsigned char* stripe) {
  for (std::size_t i = 0; i < lanes_.size(); ++i)
    lanes_[i] = Round(lanes_[i], Word(stripe + 8 * i));
}

void ContentHash::Add(const char* data, std::size_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  total_ += size;
  if (pendingSize_ > 0) {
    const std::size_t taken = std::min(size, kStripe - pendingSize_);
    std::memcpy(pending_.data() + pendingSize_, bytes, taken);
    pendingSize_ += taken;
    bytes += taken;
    size -= taken;
    if (pendingSize_ < kStripe) return;
    AddStripe(pending_.data());
    pendingSize_ = 0;
  }
  for (; size >= kStripe; bytes += kStripe, size -= kStripe) AddStripe(bytes);
  std::memcpy(pending_.data(), bytes, size);
  pendingSize_ = size;
}

std::uint64_t ContentHash::Value() const {
  std::uint64_t value = total_ * kPrime3;
  for (std::size_t i = 0; i < lanes_.size(); ++i)
    value = Round(value, std::rotl(lanes_[i], 7 * (int(i) + 1)));
  for (std::size_t i = 0; i < pendingSize_; ++i)
    value = Round(value, pending_[i] + (std::uint64_t{i} << 8));
  return Mix(value);
}

}  // namespace tunelot
