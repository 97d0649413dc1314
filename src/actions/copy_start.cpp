#include "actions/copy_start.h"

#include "stick_order/folder_emptying.h"
#include "sticks/copy_check.h"

namespace tunelot {
namespace {

CopySettings JobSettings(const CopyStartSettings& settings, const std::string& outputPath,
                         FileSystemKind fileSystem) {
  CopySettings job;
  job.naming = settings.naming;
  job.fileSystem = fileSystem;
  job.stickDevice = ChosenStickDevice(settings.chosen, outputPath);
  job.content = settings.content;
  return job;
}

const StickContent& ContentOf(const CopyStartSettings& settings) {
  static const StickContent plain;
  return settings.content ? *settings.content : plain;
}

// False when the copy must not go on: the folder was replaced while the box was open.
bool OfferToEmpty(const CopyJob& job, const std::vector<std::string>& sources, NameRules rules,
                  CopyQuestions& questions) {
  std::optional<FolderEmptying> emptying;
  questions.RunLong(kListingNote, [&] {
    emptying = FolderEmptying::Prepare(job.TargetFolder(), sources, job.TargetNames(), rules);
  });
  if (emptying->Notice()) questions.Inform(*emptying->Notice());
  if (!emptying->Question() || !questions.Confirm(*emptying->Question())) return true;
  FolderEmptying::Result result;
  questions.RunLong(kEmptyingNote, [&] { result = emptying->Empty(); });
  if (result.error) questions.Warn(*result.error);
  return !result.folderReplaced;
}

}  // namespace

std::optional<CopyJob> PrepareCopy(const std::vector<std::string>& sources,
                                   const std::string& outputPath, const CopyStartSettings& settings,
                                   SpaceQuery& space, const NumberSeparators& separators,
                                   CopyQuestions& questions) {
  if (const auto refusal = CopyRefusal(outputPath)) {
    questions.Inform(*refusal);
    return std::nullopt;
  }
  if (const auto refusal = GoneStickRefusal(settings.chosen, outputPath)) {
    questions.Warn(*refusal);
    return std::nullopt;
  }
  const FileSystemKind fileSystem = space.Query(outputPath).fileSystem;
  CopyJob job(sources, outputPath, JobSettings(settings, outputPath, fileSystem));
  if (!sources.empty() && !OfferToEmpty(job, sources, NameRulesOf(fileSystem), questions)) {
    return std::nullopt;
  }
  // Asked about the space as it is now, after any emptying.
  const VolumeSpace volume = space.Query(outputPath);
  std::optional<std::string> fit;
  questions.RunLong(kSizingNote, [&] {
    fit = CopyQuestion(PlannedFiles(sources, job.TargetNames(), ContentOf(settings)), outputPath,
                       volume, separators);
  });
  if (fit && !questions.Confirm(*fit)) return std::nullopt;
  return job;
}

}  // namespace tunelot
