#include "platform/version_record.h"

namespace tunelot {

std::string FormatFileVersion(std::uint32_t fileVersionMS, std::uint32_t fileVersionLS) {
  return std::to_string(fileVersionMS >> 16) + "." + std::to_string(fileVersionMS & 0xFFFFu) + "." +
         std::to_string(fileVersionLS >> 16) + "." + std::to_string(fileVersionLS & 0xFFFFu);
}

}  // namespace tunelot
