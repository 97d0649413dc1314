#include "app/copy_announcements.h"

#include "actions/copy_job.h"
#include "widgets/announcer.h"
#include "widgets/gauge.h"
#include "widgets/qt_text.h"

namespace tunelot {
namespace {

QString Files(std::size_t count) {
  return QString::number(count) + (count == 1 ? " file" : " files");
}

}  // namespace

CopyAnnouncements::CopyAnnouncements(Announcer& announcer, Gauge& gauge, Clock clock)
    : announcer_(announcer), gauge_(gauge), clock_(std::move(clock)) {
  longStep_.setSingleShot(true);
  longStep_.setInterval(kLongStep);
  QObject::connect(&longStep_, &QTimer::timeout, &longStep_, [this] { Announce(stepNote_); });
}

void CopyAnnouncements::StepStarted(const QString& note) {
  stepNote_ = note;
  longStep_.start();
}

void CopyAnnouncements::StepEnded() { longStep_.stop(); }

void CopyAnnouncements::Started(const CopyJob& job, const QString& outputPath) {
  const QString what = "Copying " + Files(job.Count()) + " to " + outputPath;
  gauge_.setAccessibleName(what);
  Announce(what + ". Esc stops.");
}

// The first file is told with the start.
void CopyAnnouncements::Copying(const CopyJob& job, std::size_t index) {
  if (index == 0 || clock_() - last_ < kPause) return;
  Announce("File " + QString::number(index + 1) + " of " + QString::number(job.Count()) + ": " +
           ToQt(job.TargetName(index)));
}

void CopyAnnouncements::Checking(const QString& label) {
  gauge_.setAccessibleName(label);
  StepStarted(label);
}

// A list of failed files is read out from the message box that follows.
void CopyAnnouncements::Ended(const CopyEndMessage& end) {
  StepEnded();
  gauge_.setAccessibleName(kGaugeName);
  Announce(end.isError ? QString("Copying ended with errors.") : ToQt(end.text));
}

void CopyAnnouncements::Announce(const QString& message) {
  last_ = clock_();
  announcer_.Announce(message);
}

}  // namespace tunelot
