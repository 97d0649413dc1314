#include "app/list_fit_part.h"

#include <QLabel>

#include "actions/copy_job.h"
#include "lists/file_list.h"
#include "lists/list_watch.h"
#include "platform/number_format.h"
#include "sticks/copy_check.h"
#include "widgets/directory_edit.h"
#include "widgets/file_list_view.h"
#include "widgets/qt_text.h"

namespace tunelot {

ListFitPart::ListFitPart(const PartContext& context, QLabel* labelSize)
    : FormPart(context), labelSize_(labelSize) {
  labelSizeTimer_.setSingleShot(true);
  labelSizeTimer_.setInterval(0);
  connect(&labelSizeTimer_, &QTimer::timeout, this, &ListFitPart::LabelSizeTimeout);
  connect(context.outputPathBox, &DirectoryEdit::changed, this, [this] {
    if (context_.host.IsBusy()) labelSizeStale_ = true;
  });
  ListWatch::Callbacks output;
  output.entriesChanged = [this] {
    if (!labelSize_->text().isEmpty()) RequestLabelSize();
  };
  outputWatch_ = std::make_unique<ListWatch>(context.outputView->list(), std::move(output));
}

ListFitPart::~ListFitPart() = default;

std::string ListFitPart::FitText(const std::string& outputPath, const VolumeSpace& volume) {
  const FileList& outputList = context_.outputView->list();
  if (outputList.Empty() || volume.free < 0) return {};
  const NumberSeparators separators = UserNumberSeparators();
  // Under the names a copy gives the songs now, which tell the files it writes over, and
  // at the size of what it writes.
  const CopySetup setup = context_.host.CopySetupNow();
  CopySettings settings;
  settings.naming = setup.naming;
  settings.fileSystem = volume.fileSystem;
  const std::vector<std::string> sources = PathsOf(outputList);
  const CopyJob job(sources, outputPath, settings);
  std::string fit;
  context_.host.RunBusy([&] {
    const std::vector<SizedFile> files = PlannedFiles(sources, job.TargetNames(), *setup.content);
    fit = ListFitText(ListFitOfCopy(files, outputPath, volume), separators);
  });
  return ", " + fit;
}

// The label is worked out once the handler that changed the output list has ended, so
// that the window handles its events during the reading only with its lists and views in
// step; work running then puts it off until the work has ended. A timer rather than a
// queued call: work started from a queued call waits without the window's pending repaint.
void ListFitPart::RequestLabelSize() {
  if (labelSizeTimer_.isActive()) return;
  labelSizeTimer_.start();
}

void ListFitPart::LabelSizeTimeout() {
  if (context_.host.IsBusy()) {
    labelSizeStale_ = true;
    return;
  }
  context_.host.RunHandler([this] { context_.host.RefreshLabelSize(); });
}

// The output path box takes typing during long work, which refuses its handler.
void ListFitPart::WorkEnded() {
  if (!labelSizeStale_) return;
  labelSizeStale_ = false;
  RequestLabelSize();
}

}  // namespace tunelot
