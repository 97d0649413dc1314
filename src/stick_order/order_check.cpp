#include "stick_order/order_check.h"

#include <unordered_set>

#include "actions/shown_name.h"
#include "platform/folder_entries.h"

namespace tunelot {
namespace {

std::vector<std::string> Keys(const std::vector<std::string>& names, NameRules rules) {
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const std::string& name : names) keys.push_back(StickNameKey(name, rules));
  return keys;
}

// The listed names where each first stands, with their keys.
struct Listed {
  std::vector<std::string> names;
  std::vector<std::string> keys;
};

Listed FirstOccurrences(const std::vector<std::string>& names, NameRules rules) {
  std::unordered_set<std::string> seen;
  Listed distinct;
  for (const std::string& name : names) {
    std::string key = StickNameKey(name, rules);
    if (!seen.insert(key).second) continue;
    distinct.names.push_back(name);
    distinct.keys.push_back(std::move(key));
  }
  return distinct;
}

std::optional<std::string> ProblemOf(const std::string& folder,
                                     const std::vector<std::string>& listed, NameRules rules) {
  std::string error;
  const auto entries = ReadDiskEntries(folder, error);
  if (!entries) {
    return "The order on the stick could not be checked: the output folder " + ShownName(folder) +
           " cannot be read (" + error + ").";
  }
  std::vector<std::string> onDisk;
  onDisk.reserve(entries->size());
  for (const DiskEntry& entry : *entries) onDisk.push_back(entry.name);
  if (const auto fault = FindOrderFault(onDisk, listed, rules)) return OrderFaultText(*fault);
  return std::nullopt;
}

constexpr const char* kRemedy =
    "To put it right, copy again and answer Yes when asked whether to remove the files "
    "already in the output folder; move away any subfolder that stands between the files.";

}  // namespace

std::optional<OrderFault> FindOrderFault(const std::vector<std::string>& onDisk,
                                         const std::vector<std::string>& listed, NameRules rules) {
  const Listed order = FirstOccurrences(listed, rules);
  const std::unordered_set<std::string> listedKeys(order.keys.begin(), order.keys.end());
  const std::vector<std::string> diskKeys = Keys(onDisk, rules);
  std::size_t next = 0;
  for (std::size_t i = 0; i < onDisk.size() && next < order.keys.size(); ++i) {
    if (diskKeys[i] == order.keys[next]) {
      ++next;
    } else if (next > 0 || listedKeys.count(diskKeys[i]) != 0) {
      return OrderFault{onDisk[i], order.names[next]};
    }
  }
  if (next < order.names.size()) return OrderFault{"", order.names[next]};
  return std::nullopt;
}

std::string OrderFaultText(const OrderFault& fault) {
  const std::string expected = ShownName(fault.expected);
  const std::string where = fault.found.empty()
                                ? "\"" + expected + "\" is not in the output folder."
                                : "in the output folder, \"" + ShownName(fault.found) +
                                      "\" stands where \"" + expected + "\" belongs.";
  return "The player will not play the files in the order of your list: " + where + "\n\n" +
         kRemedy;
}

std::optional<std::string> StickOrderProblem(const std::string& folder,
                                             const std::vector<std::string>& listed,
                                             FileSystemKind fileSystem) {
  if (!PlaysInWritingOrder(fileSystem)) return std::nullopt;
  return ProblemOf(folder, listed, NameRulesOf(fileSystem));
}

std::string OrderKeptText(std::size_t count) {
  return "The " + std::to_string(count) +
         " file(s) of the output list stand in list order in the output folder.";
}

OrderReport CheckStickOrder(const std::string& folder, const std::vector<std::string>& listed,
                            FileSystemKind fileSystem) {
  if (listed.empty()) return {false, "The output list holds no files to check."};
  if (!PlaysInWritingOrder(fileSystem)) return {false, kNoWritingOrderText};
  const NameRules rules = NameRulesOf(fileSystem);
  if (const auto problem = ProblemOf(folder, listed, rules)) return {false, *problem};
  return {true, OrderKeptText(FirstOccurrences(listed, rules).names.size())};
}

}  // namespace tunelot
