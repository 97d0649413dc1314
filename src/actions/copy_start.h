#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/copy_job.h"
#include "actions/stick_content.h"
#include "platform/number_format.h"
#include "platform/volume_space.h"
#include "stick_order/target_naming.h"
#include "sticks/chosen_output.h"

namespace tunelot {

// What the steps before a copy need of the window: its boxes, and a way to run work that
// reads or writes the stick, which may take long, while the window keeps painting.
class CopyQuestions {
 public:
  virtual ~CopyQuestions() = default;
  virtual bool Confirm(const std::string& question) = 0;
  virtual void Inform(const std::string& text) = 0;
  virtual void Warn(const std::string& error) = 0;
  // Runs `work` to its end; `note` says what it does, for the window to show while it
  // takes long.
  virtual void RunLong(const std::string& note, const std::function<void()>& work) = 0;
};

// What the window knows of a copy beyond the list and the output path.
struct CopyStartSettings {
  CopyNaming naming;
  // The folder the user chose on a stick, if any.
  std::optional<ChosenOutput> chosen;
  // What the stick holds for each source; none for plain copies.
  std::shared_ptr<const StickContent> content;
};

inline constexpr char kListingNote[] = "Reading the output folder...";
inline constexpr char kEmptyingNote[] = "Removing the files from the output folder...";
inline constexpr char kSizingNote[] = "Counting what the list takes on the stick...";

// The steps before "Copy files" copies, in the order a user answers them naturally: a
// blank output path or a stick that is no longer there is refused; then, when the output
// folder holds files in the way, the offer to empty it; then, with the space as it is
// after that answer, the question whether the list fits. The job to run, or nullopt when a
// refusal or an answer ended it.
std::optional<CopyJob> PrepareCopy(const std::vector<std::string>& sources,
                                   const std::string& outputPath, const CopyStartSettings& settings,
                                   SpaceQuery& space, const NumberSeparators& separators,
                                   CopyQuestions& questions);

}  // namespace tunelot
