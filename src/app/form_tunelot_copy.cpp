// The copy job, its progress and Stop; the parts take their steps before and after it.
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeySequence>
#include <QShortcut>
#include <thread>

#include "actions/copy_job.h"
#include "app/form_tunelot.h"
#include "platform/file_copy.h"
#include "widgets/dialogs.h"
#include "widgets/qt_text.h"
#include "widgets/screen_cursor.h"

namespace tunelot {
namespace {

// Copies one file on a worker thread while the window goes on handling its events, so it
// repaints during a long copy; the job still waits for each file before the next.
void CopyWhileWindowRuns(CopyJob& job, std::size_t index, FileCopier& copier) {
  QEventLoop loop;
  std::thread worker([&] {
    job.CopyOne(index, copier);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
}

}  // namespace

// The job copies the output list as it stood when the job started: the window stays usable
// between files, and changes made meanwhile apply to the next job. A second click while a
// job runs does nothing, and closing the window lets the current file finish first.
void TFormTunelot::BitBtnCopyClick() {
  if (copyRunning_) return;
  const std::string outputPath = FromQt(SaveTo->text());
  if (const auto refusal = CopyRefusal(outputPath)) {
    services_.dialogs->Information(ToQt(*refusal));
    return;
  }
  const std::vector<FormPart*> parts = Parts();
  for (FormPart* part : parts) {
    if (!part->BeforeCopy(outputPath)) return;
  }
  CopySetup setup;
  for (FormPart* part : parts) part->SetUpCopy(setup);
  CopyJob job(PathsOf(outputList_), outputPath, kNativePathStyle, setup.naming);
  CopyEndMessage end = CopyShowingProgress(job);
  if (closeRequested_) {
    close();
    return;
  }
  for (FormPart* part : parts) part->EndOfCopy(job, end);
  SaveToChange();
  ShowCopyEndMessage(end);
  // The order check still reads the stick before it may be removed.
  for (FormPart* part : parts) part->AfterCopy(job, outputPath, end);
}

CopyEndMessage TFormTunelot::CopyShowingProgress(CopyJob& job) {
  copyRunning_ = true;
  stopRequested_ = false;
  ShowCopyProgress(job);
  for (std::size_t i = 0; i < job.Count() && !closeRequested_ && !stopRequested_; ++i) {
    Label1->setText(ToQt(job.LabelText(i)));
    QApplication::processEvents();
    CopyWhileWindowRuns(job, i, *services_.copier);
    Gauge1->addProgress(1);
  }
  const CopyEndMessage end = job.Finish(*services_.copier);
  HideCopyProgress();
  copyRunning_ = false;
  return end;
}

void TFormTunelot::ShowCopyProgress(const CopyJob& job) {
  SetScreenCursor(CursorShape::Hourglass);
  Gauge1->setMinValue(0);
  Gauge1->setMaxValue(static_cast<int>(job.Count()));
  Gauge1->setProgress(0);
  Label1->show();
  Gauge1->show();
  BitBtnStop->show();
  QApplication::processEvents();
}

void TFormTunelot::HideCopyProgress() {
  Label1->hide();
  Gauge1->hide();
  BitBtnStop->hide();
  SetScreenCursor(CursorShape::Default);
}

void TFormTunelot::ShowCopyEndMessage(const CopyEndMessage& end) {
  if (end.isError) {
    services_.dialogs->Error(ToQt(end.text));
  } else {
    services_.dialogs->Information(ToQt(end.text));
  }
}

// The file being copied is finished and flushed; the job ends before the next one.
void TFormTunelot::BitBtnStopClick() {
  if (copyRunning_) stopRequested_ = true;
}

QPushButton* TFormTunelot::CreateStopButton(QWidget* client) {
  auto* stop = new QPushButton("Stop", client);
  stop->setObjectName("BitBtnStop");
  stop->setToolTip("Stop copying after the current file (Esc)");
  stop->setAccessibleName(stop->text());
  // Beside the progress bar, at its right end.
  stop->setGeometry(934, 421, 43, 23);
  stop->hide();
  connect(stop, &QPushButton::clicked, this, [this] { Run([this] { BitBtnStopClick(); }); });
  // Not the button's own shortcut, which clicks only after a short animation, by when the
  // next file may have started. Bound to the button, it acts only while the button shows.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), stop);
  connect(escape, &QShortcut::activated, this, [this] { Run([this] { BitBtnStopClick(); }); });
  return stop;
}

void TFormTunelot::closeEvent(QCloseEvent* event) {
  if (copyRunning_) {
    closeRequested_ = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace tunelot
