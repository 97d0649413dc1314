#include "platform/errors.h"

#include <filesystem>
#include <system_error>

namespace tunelot {

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  return absolute.lexically_normal().string();
}

}  // namespace tunelot
