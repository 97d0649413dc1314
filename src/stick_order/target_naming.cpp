#include "stick_order/target_naming.h"

namespace tunelot {

std::string NumberedName(const std::string& name, std::size_t position, std::size_t count) {
  std::string number = std::to_string(position);
  const std::size_t width = std::to_string(count).size();
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return number + " " + name;
}

std::int64_t ListOrderTime(std::size_t index, std::size_t count, std::int64_t endSeconds) {
  const auto stepsBeforeEnd = static_cast<std::int64_t>(count - 1 - index);
  return endSeconds - 2 * stepsBeforeEnd;
}

}  // namespace tunelot
