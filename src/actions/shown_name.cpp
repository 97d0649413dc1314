#include "actions/shown_name.h"

namespace tunelot {
namespace {

constexpr unsigned char kDelete = 0x7f;

// The control pictures start at U+2400 in the order of the codes they stand for; DEL's is
// U+2421.
std::string PictureOf(unsigned char code) {
  const unsigned picture = code == kDelete ? 0x2421 : 0x2400 + code;
  return {static_cast<char>(0xe0 | (picture >> 12)),
          static_cast<char>(0x80 | ((picture >> 6) & 0x3f)),
          static_cast<char>(0x80 | (picture & 0x3f))};
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string shown;
  shown.reserve(name.size());
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == kDelete) {
      shown += PictureOf(code);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace tunelot
