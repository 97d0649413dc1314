#pragma once

#include <QTimer>
#include <memory>
#include <string>

#include "app/form_part.h"
#include "platform/volume_space.h"

class QLabel;

namespace tunelot {

class FileListObserver;

// How much of the output list fits on the output volume, counted as the volume counts it:
// told in the free-space label, kept up to date as the list changes, and asked about before
// a copy that does not fit.
class ListFitPart : public FormPart {
 public:
  ListFitPart(const PartContext& context, QLabel* labelSize);
  ~ListFitPart() override;

  // What the free-space label adds once the output list has entries: ", " and the fit, or
  // nothing. The sizes are read off the window's thread.
  std::string FitText(const std::string& outputPath, const VolumeSpace& volume);

  // False when the user declines a copy that does not fit or passes a file system's limit.
  void WorkEnded() override;

 private:
  void RequestLabelSize();
  void LabelSizeTimeout();

  QLabel* labelSize_;
  QTimer labelSizeTimer_;
  bool labelSizeStale_ = false;
  std::unique_ptr<FileListObserver> outputWatch_;
};

}  // namespace tunelot
