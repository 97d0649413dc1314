// The copy job, the questions before it, its progress and Stop; the parts take their steps
// before and after it.
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>

#include "actions/copy_job.h"
#include "actions/copy_start.h"
#include "actions/stick_writer.h"
#include "app/copy_announcements.h"
#include "app/form_tunelot.h"
#include "platform/number_format.h"
#include "sticks/chosen_output.h"
#include "widgets/dialogs.h"
#include "widgets/off_thread.h"
#include "widgets/qt_text.h"
#include "widgets/screen_cursor.h"

namespace tunelot {
namespace {

// The window's boxes for the questions before a copy; the long steps run as the window
// runs long work, painting meanwhile.
class WindowCopyQuestions : public CopyQuestions {
 public:
  using LongRunner = std::function<void(const std::string&, const std::function<void()>&)>;

  WindowCopyQuestions(Dialogs& dialogs, LongRunner runLong)
      : dialogs_(dialogs), runLong_(std::move(runLong)) {}

  bool Confirm(const std::string& question) override { return dialogs_.Confirm(ToQt(question)); }
  void Inform(const std::string& text) override { dialogs_.Information(ToQt(text)); }
  void Warn(const std::string& error) override { dialogs_.Error(ToQt(error)); }
  void RunLong(const std::string& note, const std::function<void()>& work) override {
    runLong_(note, work);
  }

 private:
  Dialogs& dialogs_;
  LongRunner runLong_;
};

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
  std::optional<CopyJob> job = PrepareJob(outputPath, CopySetupNow());
  if (!job) return;
  CopyEndMessage end = CopyShowingProgress(*job);
  if (closeRequested_) {
    close();
    return;
  }
  for (FormPart* part : parts) part->EndOfCopy(*job, end);
  SaveToChange();
  ShowCopyEndMessage(end);
  // The order check still reads the stick before it may be removed.
  for (FormPart* part : parts) part->AfterCopy(*job, outputPath, end);
}

CopySetup TFormTunelot::CopySetupNow() {
  CopySetup setup;
  for (FormPart* part : Parts()) part->SetUpCopy(setup);
  return setup;
}

std::optional<CopyJob> TFormTunelot::PrepareJob(const std::string& outputPath,
                                                const CopySetup& setup) {
  WindowCopyQuestions questions(
      *services_.dialogs,
      [this](const std::string& note, const std::function<void()>& work) { RunNoted(note, work); });
  const CopyStartSettings settings{setup.naming, chosenOutput_, setup.content};
  return PrepareCopy(PathsOf(outputList_), outputPath, settings, *services_.spaceQuery,
                     UserNumberSeparators(), questions);
}

void TFormTunelot::RememberOutputFolder(bool fromStickList) {
  chosenOutput_ = RememberChosenOutput(FromQt(SaveTo->text()), fromStickList);
}

// The note shows where the copy's progress will, and is heard, while the work runs.
void TFormTunelot::RunNoted(const std::string& note, const std::function<void()>& work) {
  Label1->setText(ToQt(note));
  Label1->show();
  copyAnnouncements_->StepStarted(ToQt(note));
  SetScreenCursor(CursorShape::Hourglass);
  const auto done = [this] {
    copyAnnouncements_->StepEnded();
    Label1->hide();
    SetScreenCursor(CursorShape::Default);
  };
  try {
    RunBusy(work);
  } catch (...) {
    done();
    throw;
  }
  done();
}

// Every file, then the read-back of them all, each step on a worker thread while the
// window goes on handling its events, so it repaints; Stop ends the copying, not the
// read-back of what was copied.
CopyEndMessage TFormTunelot::CopyShowingProgress(CopyJob& job) {
  StickWriter& writer = *services_.writer;
  copyRunning_ = true;
  stopRequested_ = false;
  ShowCopyProgress(job);
  for (std::size_t i = 0; i < job.Count() && !closeRequested_ && !stopRequested_; ++i) {
    Label1->setText(ToQt(job.LabelText(i)));
    copyAnnouncements_->Copying(job, i);
    QApplication::processEvents();
    RunOffThread([&] { job.CopyOne(i, writer); });
    Gauge1->addProgress(1);
  }
  RunOffThread([&] { job.FinishWriting(writer); });
  ShowCheckProgress(job);
  for (std::size_t i = 0; i < job.CheckCount() && !closeRequested_; ++i) {
    RunOffThread([&] { job.CheckOne(i, writer); });
    Gauge1->addProgress(1);
  }
  const CopyEndMessage end = job.End(writer);
  HideCopyProgress();
  copyAnnouncements_->Ended(end);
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
  copyAnnouncements_->Started(job, SaveTo->text());
  QApplication::processEvents();
}

void TFormTunelot::ShowCheckProgress(const CopyJob& job) {
  BitBtnStop->hide();
  Label1->setText(kCheckingLabel);
  Gauge1->setProgress(0);
  Gauge1->setMaxValue(static_cast<int>(job.CheckCount()));
  copyAnnouncements_->Checking(kCheckingLabel);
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
