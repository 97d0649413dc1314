#include "widgets/error_report.h"

#include <QApplication>
#include <QClipboard>
#include <QSysInfo>

namespace tunelot {

ErrorReportBox::ErrorReportBox(const QString& message, ErrorContext context, QWidget* owner)
    : QMessageBox(QMessageBox::Critical, QObject::tr("Error"), message, QMessageBox::NoButton,
                  owner),
      message_(message),
      context_(std::move(context)) {
  setInformativeText(QObject::tr("The operation was stopped. What it had done so far stays done."));
  continueButton = addButton(QObject::tr("&Continue"), QMessageBox::AcceptRole);
  closeButton = addButton(QObject::tr("C&lose Tunelot"), QMessageBox::DestructiveRole);
  copyButton = addButton(QObject::tr("Copy &details"), QMessageBox::ActionRole);
  // Copying leaves the box open: the button's own link to the box would close it.
  copyButton->disconnect();
  connect(copyButton, &QPushButton::clicked, this, &ErrorReportBox::CopyDetails);
  setDefaultButton(continueButton);
  setEscapeButton(continueButton);
}

QString ErrorReportBox::Details() const {
  const QString operation =
      context_.operation.isEmpty() ? QObject::tr("not known") : context_.operation;
  return "Tunelot " + context_.version + "\n" + QObject::tr("Operation: ") + operation + "\n" +
         QObject::tr("System: ") + QSysInfo::prettyProductName() + ", Qt " + qVersion() + "\n" +
         QObject::tr("Error: ") + message_ + "\n";
}

// The button says that it has done its work; a screen reader, on the button, hears it.
void ErrorReportBox::CopyDetails() {
  QApplication::clipboard()->setText(Details());
  copyButton->setText(QObject::tr("Details copied"));
}

}  // namespace tunelot
