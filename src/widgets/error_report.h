#pragma once

#include <QMessageBox>
#include <QPushButton>
#include <QString>

namespace tunelot {

// What a bug report needs besides an error's message.
struct ErrorContext {
  QString version;    // the program's version string
  QString operation;  // the command the user gave last; empty when not known
};

// The report of an error that no operation handled: the message, a note that the operation
// stopped, and Continue, "Close Tunelot" and "Copy details", which puts the message, the
// program's version and the operation on the clipboard for a bug report and leaves the box
// open.
class ErrorReportBox : public QMessageBox {
  Q_OBJECT

 public:
  ErrorReportBox(const QString& message, ErrorContext context, QWidget* owner = nullptr);

  // The text "Copy details" puts on the clipboard.
  QString Details() const;
  void CopyDetails();
  // Whether the user closed the box with "Close Tunelot".
  bool ClosesTheProgram() const { return clickedButton() == closeButton; }

  QPushButton* continueButton;
  QPushButton* closeButton;
  QPushButton* copyButton;

 private:
  QString message_;
  ErrorContext context_;
};

}  // namespace tunelot
