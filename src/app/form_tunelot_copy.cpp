// The copy job and the order check on its own.
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeySequence>
#include <QShortcut>
#include <thread>

#include "actions/copy_job.h"
#include "app/form_tunelot.h"
#include "platform/file_copy.h"
#include "stick_order/folder_emptying.h"
#include "stick_order/order_check.h"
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
  if (!ConfirmCopyFits(outputPath)) return;
  OfferToEmptyOutputFolder(outputPath);
  CopyJob job(PathsOf(outputList_), outputPath, kNativePathStyle, copyNaming_);
  CopyEndMessage end = CopyShowingProgress(job);
  if (closeRequested_) {
    close();
    return;
  }
  WritePlaylistOnStick(job, end);
  SaveToChange();
  ShowCopyEndMessage(end);
  CheckOrderAfterCopy(job);
  // Last: the order check still reads the stick.
  OfferSafeRemoval(outputPath, end.isError);
}

// Only asked when there is something to copy: the files already there would stand
// between the new ones or keep places ahead of them. The list's own songs never go, also
// when the output folder is where they come from.
void TFormTunelot::OfferToEmptyOutputFolder(const std::string& outputPath) {
  if (outputList_.Count() == 0) return;
  const std::string folder = CopyTargetFolder(outputPath);
  const FolderFiles files = FilesInFolder(folder, PathsOf(outputList_));
  if (files.names.empty()) return;
  if (!services_.dialogs->Confirm(ToQt(EmptyingQuestion(files)))) return;
  if (const auto error = EmptyFolder(folder, files)) services_.dialogs->Error(ToQt(*error));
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

void TFormTunelot::CheckOrderAfterCopy(const CopyJob& job) {
  const std::vector<std::string> copied = job.CopiedNames();
  if (copied.empty()) return;
  if (const auto problem = StickOrderProblem(job.TargetFolder(), copied)) {
    services_.dialogs->Information(ToQt(*problem));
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

// Checks the names the output list's files get in the output folder, as a copy would
// name them now, without copying.
void TFormTunelot::CheckOrderOnTheStick1Click() {
  const std::string outputPath = FromQt(SaveTo->text());
  if (const auto refusal = CopyRefusal(outputPath)) {
    services_.dialogs->Information(ToQt(*refusal));
    return;
  }
  const CopyJob job(PathsOf(outputList_), outputPath, kNativePathStyle, copyNaming_);
  services_.dialogs->Information(ToQt(CheckStickOrder(job.TargetFolder(), job.TargetNames()).text));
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
