#include "platform/errors.h"

#include <system_error>

namespace tunelot {

std::string SystemErrorText(int code) {
  std::string text = std::generic_category().message(code);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '.' || text.back() == '\n' || text.back() == '\r')) {
    text.pop_back();
  }
  return text;
}

}  // namespace tunelot
