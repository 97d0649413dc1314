#include "stick_order/order_check.h"

#include <unordered_set>

#include "platform/folder_entries.h"

namespace tunelot {
namespace {

std::vector<std::string> FirstOccurrences(const std::vector<std::string>& names) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> distinct;
  for (const std::string& name : names) {
    if (seen.insert(name).second) distinct.push_back(name);
  }
  return distinct;
}

constexpr const char* kRemedy =
    "To put it right, copy again and answer Yes when asked whether to remove the files "
    "already in the output folder; move away any subfolder that stands between the files.";

}  // namespace

std::optional<OrderFault> FindOrderFault(const std::vector<std::string>& onDisk,
                                         const std::vector<std::string>& listed) {
  const std::vector<std::string> order = FirstOccurrences(listed);
  const std::unordered_set<std::string> listedNames(order.begin(), order.end());
  std::size_t next = 0;
  for (const std::string& entry : onDisk) {
    if (next == order.size()) break;
    if (entry == order[next]) {
      ++next;
    } else if (next > 0 || listedNames.count(entry) != 0) {
      return OrderFault{entry, order[next]};
    }
  }
  if (next < order.size()) return OrderFault{"", order[next]};
  return std::nullopt;
}

std::string OrderFaultText(const OrderFault& fault) {
  const std::string where = fault.found.empty()
                                ? "\"" + fault.expected + "\" is not in the output folder."
                                : "in the output folder, \"" + fault.found + "\" stands where \"" +
                                      fault.expected + "\" belongs.";
  return "The player will not play the files in the order of your list: " + where + "\n\n" +
         kRemedy;
}

std::optional<std::string> StickOrderProblem(const std::string& folder,
                                             const std::vector<std::string>& listed) {
  std::string error;
  const auto entries = ReadDiskEntries(folder, error);
  if (!entries) {
    return "The order on the stick could not be checked: the output folder " + folder +
           " cannot be read (" + error + ").";
  }
  std::vector<std::string> onDisk;
  onDisk.reserve(entries->size());
  for (const DiskEntry& entry : *entries) onDisk.push_back(entry.name);
  if (const auto fault = FindOrderFault(onDisk, listed)) return OrderFaultText(*fault);
  return std::nullopt;
}

std::string OrderKeptText(std::size_t count) {
  return "The " + std::to_string(count) +
         " file(s) of the output list stand in list order in the output folder.";
}

OrderReport CheckStickOrder(const std::string& folder, const std::vector<std::string>& listed) {
  if (listed.empty()) return {false, "The output list holds no files to check."};
  if (const auto problem = StickOrderProblem(folder, listed)) return {false, *problem};
  return {true, OrderKeptText(FirstOccurrences(listed).size())};
}

}  // namespace tunelot
