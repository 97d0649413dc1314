#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tunelot {

// Where the order on the stick first parts from the list's.
struct OrderFault {
  std::string found;     // the entry standing where `expected` belongs; empty when missing
  std::string expected;  // the list's file that belongs there

  bool operator==(const OrderFault&) const = default;
};

// Compares the folder's entries in disk order with the listed names in list order. The
// listed names must follow each other in list order with nothing between them; entries
// before the first or after the last listed name do not matter. A name listed twice
// counts where it first stands, since the later copy keeps the earlier one's entry.
std::optional<OrderFault> FindOrderFault(const std::vector<std::string>& onDisk,
                                         const std::vector<std::string>& listed);

// The information shown when the order on the stick parts from the list.
std::string OrderFaultText(const OrderFault& fault);

// Reads `folder` in disk order and checks the listed names against it: nullopt when they
// stand in list order, otherwise the text to show (also when the folder cannot be read).
std::optional<std::string> StickOrderProblem(const std::string& folder,
                                             const std::vector<std::string>& listed);

// The answer of the check run on its own when the order holds.
std::string OrderKeptText(std::size_t count);

// What the check run on its own reports: whether the order is kept, and the text.
struct OrderReport {
  bool kept;
  std::string text;

  bool operator==(const OrderReport&) const = default;
};

// The check run on its own, for the names the list's files get in `folder`.
OrderReport CheckStickOrder(const std::string& folder, const std::vector<std::string>& listed);

}  // namespace tunelot
