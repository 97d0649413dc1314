#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tunelot {

// An output folder the user chose on a stick, with the device it lay on then. A stick
// pulled out or unmounted leaves its mount folder behind, empty, on the computer's own
// disk: a copy there would fill that disk and report success.
struct ChosenOutput {
  std::string path;
  std::uint64_t device = 0;

  bool operator==(const ChosenOutput&) const = default;
};

// What to remember of a folder the user just chose: one chosen from the stick list, or
// one on another device than the system's top folder "/" (a stick's folder chosen in the
// folder dialog, at any depth); nullopt for a folder of the system's own disk, which no
// stick can take away, or one that cannot be looked at.
std::optional<ChosenOutput> RememberChosenOutput(const std::string& path, bool fromStickList);

// The device the stick of `outputPath` was chosen on, when the output path is still the
// folder chosen; nullopt otherwise.
std::optional<std::uint64_t> ChosenStickDevice(const std::optional<ChosenOutput>& chosen,
                                               const std::string& outputPath);

// The refusal of a copy into `outputPath` when it is the folder chosen on a stick and no
// longer lies on that stick's device; nullopt otherwise.
std::optional<std::string> GoneStickRefusal(const std::optional<ChosenOutput>& chosen,
                                            const std::string& outputPath);

}  // namespace tunelot
