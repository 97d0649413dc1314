#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>

namespace tunelot {

class CommandWatch;

// How the user answered the error report.
enum class ErrorReportChoice { Continue, CloseProgram };

// What a file dialog shows and proposes.
struct FileDialogRequest {
  QString filter;        // "Text Files|*.txt|All Files|*.*"
  QString proposedName;  // the name last confirmed in this dialog
  bool confirmOverwrite = false;
  // When set, receives the name of the filter the user chose ("Text Files").
  QString* chosenFilter = nullptr;
};

// Every modal box and dialog of the program, so tests can answer them from a script.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void Information(const QString& text) = 0;
  virtual void Error(const QString& text) = 0;
  // True for Yes. `detail`, when given, shows below the question and says what Yes does.
  virtual bool Confirm(const QString& text, const QString& detail = {}) = 0;
  virtual std::optional<QString> OpenFile(const FileDialogRequest& request) = 0;
  virtual std::optional<QString> SaveFile(const FileDialogRequest& request) = 0;
  // Opens at `startFolder`, placed by `anchor` (the box's rectangle on the screen).
  virtual std::optional<QString> PickFolder(const QString& startFolder, const QRect& anchor) = 0;
  // The application-wide report of an error that no operation handles.
  virtual ErrorReportChoice ReportError(const QString& message) = 0;
};

// The real boxes: QMessageBox and QFileDialog with the program's titles and buttons.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }
  // What the error report tells besides the message: the program's version, and the last
  // command as `commands` saw it.
  void SetErrorContext(const QString& version, const CommandWatch* commands) {
    version_ = version;
    commands_ = commands;
  }

  void Information(const QString& text) override;
  void Error(const QString& text) override;
  bool Confirm(const QString& text, const QString& detail = {}) override;
  std::optional<QString> OpenFile(const FileDialogRequest& request) override;
  std::optional<QString> SaveFile(const FileDialogRequest& request) override;
  std::optional<QString> PickFolder(const QString& startFolder, const QRect& anchor) override;
  ErrorReportChoice ReportError(const QString& message) override;

 private:
  QWidget* owner_;
  QString version_;
  const CommandWatch* commands_ = nullptr;
};

// "Text Files|*.txt|All Files|*.*" as Qt writes filters: "Text Files (*.txt);;All Files (*)".
QString QtFileFilter(const QString& filter);

// Where the folder picker goes, as its own rectangle without the frame `frame` round it:
// the frame just below the box, from the box's left edge; moved left by its width where it
// would pass the screen's right edge, above the box where it would pass the bottom; never
// larger than the screen and never off it.
QRect FolderPickerPlace(const QRect& anchor, const QSize& size, const QMargins& frame,
                        const QRect& screen);

}  // namespace tunelot
