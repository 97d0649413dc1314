#include "widgets/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "widgets/command_watch.h"
#include "widgets/error_report.h"
#include "widgets/window_fit.h"

namespace tunelot {
namespace {

// Longer messages show in a scrolling text: a label that tall takes seconds to lay out and
// pushes the box's buttons below the screen.
constexpr int kMostLabelLines = 25;
constexpr int kMostLabelCharacters = 3000;
// The share of the screen a box with a scrolling text may take at most.
constexpr double kLongBoxScreenShare = 0.8;
constexpr QSize kLongBoxSize(640, 480);

void MoveToScreenCentre(QWidget& box) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
}

void CentreOnScreen(QWidget& box) {
  box.adjustSize();
  MoveToScreenCentre(box);
}

// The program's messages end their lines with CR LF; the box wants plain line breaks.
QString ShownText(const QString& text) {
  QString shown = text;
  return shown.replace("\r\n", "\n");
}

bool IsLong(const QString& text) {
  return text.size() > kMostLabelCharacters || text.count('\n') >= kMostLabelLines;
}

// The box's buttons: Yes and No for a question, else OK. Returns the one that counts as yes.
QPushButton* AddButtons(QDialogButtonBox& buttons, bool question) {
  if (!question) {
    QPushButton* ok = buttons.addButton(QObject::tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    return ok;
  }
  QPushButton* yes = buttons.addButton(QObject::tr("&Yes"), QDialogButtonBox::YesRole);
  buttons.addButton(QObject::tr("&No"), QDialogButtonBox::NoRole);
  yes->setDefault(true);
  return yes;
}

QPixmap IconPicture(QMessageBox::Icon icon, const QStyle& style) {
  const QStyle::StandardPixmap picture =
      icon == QMessageBox::Critical   ? QStyle::SP_MessageBoxCritical
      : icon == QMessageBox::Warning  ? QStyle::SP_MessageBoxWarning
      : icon == QMessageBox::Question ? QStyle::SP_MessageBoxQuestion
                                      : QStyle::SP_MessageBoxInformation;
  const int size = style.pixelMetric(QStyle::PM_MessageBoxIconSize);
  return style.standardIcon(picture).pixmap(size, size);
}

// A message box for a long text: the icon beside the whole text in a read-only scrolling
// view, the buttons below, the box within the screen. Escape answers No or OK.
int ShowLongBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
                bool question) {
  QDialog box(owner);
  box.setWindowTitle(title);
  auto* picture = new QLabel(&box);
  picture->setPixmap(IconPicture(icon, *box.style()));
  picture->setAccessibleName(title);
  auto* view = new QPlainTextEdit(&box);
  view->setReadOnly(true);
  view->setPlainText(text);
  view->setAccessibleName(QObject::tr("Message"));
  auto* buttons = new QDialogButtonBox(&box);
  QPushButton* yes = AddButtons(*buttons, question);
  QPushButton* clicked = nullptr;
  QObject::connect(buttons, &QDialogButtonBox::clicked, &box, [&](QAbstractButton* button) {
    clicked = static_cast<QPushButton*>(button);
    box.accept();
  });
  auto* layout = new QGridLayout(&box);
  layout->addWidget(picture, 0, 0, Qt::AlignTop);
  layout->addWidget(view, 0, 1);
  layout->addWidget(buttons, 1, 0, 1, 2);
  QSize size = kLongBoxSize;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    size = size.boundedTo(screen->availableGeometry().size() * kLongBoxScreenShare);
  }
  box.resize(size);
  MoveToScreenCentre(box);
  view->setFocus();
  box.exec();
  return clicked == yes ? 1 : 0;
}

int ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
            bool question, const QString& detail = {}) {
  if (IsLong(ShownText(text))) {
    const QString whole = detail.isEmpty() ? text : text + "\n\n" + detail;
    return ShowLongBox(owner, icon, title, ShownText(whole), question);
  }
  QMessageBox box(icon, title, ShownText(text), QMessageBox::NoButton, owner);
  box.setInformativeText(detail);
  if (question) {
    QPushButton* yes = box.addButton(QObject::tr("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QObject::tr("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    CentreOnScreen(box);
    box.exec();
    return box.clickedButton() == yes ? 1 : 0;
  }
  QPushButton* ok = box.addButton(QObject::tr("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  CentreOnScreen(box);
  box.exec();
  return 1;
}

}  // namespace

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList choices;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    if (pattern == "*.*") pattern = "*";
    choices << parts[i] + " (" + pattern + ")";
  }
  return choices.join(";;");
}

QRect FolderPickerPlace(const QRect& anchor, const QSize& size, const QMargins& frame,
                        const QRect& screen) {
  const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
  QRect outer(QPoint(anchor.left(), anchor.bottom() + 1),
              (size + frameExtra).boundedTo(screen.size()));
  if (outer.right() > screen.right()) outer.moveLeft(anchor.left() - outer.width());
  if (outer.bottom() > screen.bottom()) outer.moveBottom(anchor.top() - 1);
  outer.moveLeft(std::clamp(outer.left(), screen.left(), screen.right() + 1 - outer.width()));
  outer.moveTop(std::clamp(outer.top(), screen.top(), screen.bottom() + 1 - outer.height()));
  return outer.marginsRemoved(frame);
}

void QtDialogs::Information(const QString& text) {
  ShowBox(owner_, QMessageBox::Information, QObject::tr("Information"), text, false);
}

void QtDialogs::Error(const QString& text) {
  ShowBox(owner_, QMessageBox::Critical, QObject::tr("Error"), text, false);
}

bool QtDialogs::Confirm(const QString& text, const QString& detail) {
  return ShowBox(owner_, QMessageBox::Question, QObject::tr("Confirm"), text, true, detail) == 1;
}

std::optional<QString> QtDialogs::OpenFile(const FileDialogRequest& request) {
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QtFileFilter(request.filter));
  dialog.setSizeGripEnabled(true);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

std::optional<QString> QtDialogs::SaveFile(const FileDialogRequest& request) {
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QtFileFilter(request.filter));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  dialog.setSizeGripEnabled(true);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  if (request.chosenFilter != nullptr) {
    *request.chosenFilter = dialog.selectedNameFilter().section(" (", 0, 0);
  }
  return dialog.selectedFiles().first();
}

std::optional<QString> QtDialogs::PickFolder(const QString& startFolder, const QRect& anchor) {
  QFileDialog dialog(owner_, QObject::tr("Select Directory"), startFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setLabelText(QFileDialog::LookIn, QObject::tr("Select Directory"));
  dialog.adjustSize();
  const QScreen* screen = QGuiApplication::screenAt(anchor.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    dialog.setGeometry(FolderPickerPlace(anchor, dialog.size(), ExpectedFrame(dialog),
                                         screen->availableGeometry()));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

ErrorReportChoice QtDialogs::ReportError(const QString& message) {
  const QString operation = commands_ != nullptr ? commands_->LastCommand() : QString();
  ErrorReportBox box(ShownText(message), {version_, operation}, owner_);
  CentreOnScreen(box);
  box.exec();
  return box.ClosesTheProgram() ? ErrorReportChoice::CloseProgram : ErrorReportChoice::Continue;
}

}  // namespace tunelot
