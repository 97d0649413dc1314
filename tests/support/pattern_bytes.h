#pragma once

#include <cstddef>
#include <string>

namespace tunelot::testing {

// Bytes that differ from place to place, so that a shifted, cut or mixed-up copy shows; the
// same seed gives the same bytes.
inline std::string PatternBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned state = seed;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 16);
  }
  return bytes;
}

}  // namespace tunelot::testing
