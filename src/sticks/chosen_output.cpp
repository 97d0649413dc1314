#include "sticks/chosen_output.h"

#include "actions/shown_name.h"
#include "platform/file_identity.h"

namespace tunelot {

std::optional<ChosenOutput> RememberChosenOutput(const std::string& path, bool fromStickList) {
  const std::optional<FileIdentity> folder = IdentityOf(path);
  if (!folder) return std::nullopt;
  const std::optional<FileIdentity> system = IdentityOf("/");
  if (!fromStickList && system && system->device == folder->device) return std::nullopt;
  return ChosenOutput{path, folder->device};
}

std::optional<std::uint64_t> ChosenStickDevice(const std::optional<ChosenOutput>& chosen,
                                               const std::string& outputPath) {
  if (!chosen || chosen->path != outputPath) return std::nullopt;
  return chosen->device;
}

std::optional<std::string> GoneStickRefusal(const std::optional<ChosenOutput>& chosen,
                                            const std::string& outputPath) {
  const std::optional<std::uint64_t> device = ChosenStickDevice(chosen, outputPath);
  if (!device) return std::nullopt;
  const std::optional<FileIdentity> folder = IdentityOf(outputPath);
  if (folder && folder->device == *device) return std::nullopt;
  return "The stick is no longer there: the output folder \"" + ShownName(outputPath) +
         "\" is not on the stick it was chosen on any more. A stick that was pulled out or "
         "unmounted leaves its empty folder behind on the computer's own disk, and copying "
         "there would fill that disk instead of the stick. Nothing was copied. Plug the stick "
         "in again and choose it as the output folder again.";
}

}  // namespace tunelot
