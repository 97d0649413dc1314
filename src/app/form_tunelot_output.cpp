// Playing a file, printing a list, and the help and About windows.
#include <QDialog>
#include <QListWidget>
#include <memory>

#include "actions/play_rules.h"
#include "app/form_tunelot.h"
#include "app/songs_part.h"
#include "exchange/print_lines.h"
#include "lists/text_rules.h"
#include "widgets/dialogs.h"
#include "widgets/qt_text.h"
#include "widgets/screen_cursor.h"
#include "widgets/shell.h"

namespace tunelot {
namespace {

// Given as the ReportId of the printer that CreatePdtPrintDAT1 makes.
constexpr char kReportId[] = "(418.662)";

// Collects each row's text in row order, so the print gets the rows as the hidden list box holds
// them; a list with no rows gives an empty list.
QStringList ItemTexts(const QListWidget& list) {
  QStringList texts;
  texts.reserve(list.count());
  for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
  return texts;
}

// The component keeps no rows of a print once it is over, also when an error ends it.
class RowsOfThisPrint {
 public:
  // Moves both lists into the printer's public fields, which stay filled for exactly this object's
  // lifetime, so it must be created just before Print.
  RowsOfThisPrint(ReportPrinter& printer, QStringList rows, QStringList details)
      : printer_(printer) {
    printer_.ObjectToPrint = std::move(rows);
    printer_.DetailsToPrint = std::move(details);
  }
  ~RowsOfThisPrint() {
    printer_.ObjectToPrint.clear();
    printer_.DetailsToPrint.clear();
  }
  RowsOfThisPrint(const RowsOfThisPrint&) = delete;
  RowsOfThisPrint& operator=(const RowsOfThisPrint&) = delete;

 private:
  // Held by reference, so the printer must outlive this object; copying is deleted so the clearing
  // runs once.
  ReportPrinter& printer_;
};

}  // namespace

// ChoosePlayTarget either refuses, and its reason is shown as information with nothing played, or
// gives a path that goes on to PlayFile.
void TFormTunelot::PlaySelected(FileListView* list) {
  const PlayChoice choice = ChoosePlayTarget(list->list());
  if (choice.refusal) {
    services_.dialogs->Information(ToQt(*choice.refusal));
    return;
  }
  PlayFile(choice.path);
}

// A blank path gets the no-file message and never reaches the shell; a start that succeeds returns
// with no message.
void TFormTunelot::PlayFile(const std::string& path) {
  if (IsBlank(path)) {
    services_.dialogs->Information(kNoFileSelectedMessage);
    return;
  }
  QString errorText;
  if (OpenWithAssociation(path, {}, errorText)) return;
  // An empty error box would tell the user nothing.
  services_.dialogs->Error(errorText.isEmpty() ? ToQt(ShellErrorText(0)) : errorText);
}

// The argument is used only when the file has an association; otherwise the chooser opens the file
// without it.
bool TFormTunelot::OpenWithAssociation(const std::string& path, const std::string& argument,
                                       QString& errorText) {
  Shell& shell = *services_.shell;
  // The chooser path returns at once, so only a start through an association resets the cursor,
  // and it does so whether or not the start succeeded.
  if (!shell.HasAssociation(path)) return shell.OpenWithChooser(path, errorText);
  const bool started = shell.OpenWithAssociation(path, argument, errorText);
  SetScreenCursor(CursorShape::Default);
  return started;
}

// The two play commands differ only in the list view they read the choice from.
void TFormTunelot::Play1Click() { PlaySelected(AdvListView1); }

void TFormTunelot::Play2Click() { PlaySelected(AdvListView2); }

// The printer is parented to the window, so Qt deletes it with the window; its options hook
// captures this and calls back into the window to fill in the title.
ReportPrinter* TFormTunelot::CreatePdtPrintDAT1() {
  auto* printer = new ReportPrinter(this);
  printer->setObjectName("PdtPrintDAT1");
  printer->ReportId = kReportId;
  printer->SetInteraction(services_.reportInteraction);
  printer->AfterOptionsLoaded = [this](ReportPrinter& sender, ReportSettings& settings) {
    PdtPrintDAT1AfterOptionsLoaded(sender, settings);
  };
  return printer;
}

// An empty list shows the given message and prints nothing.
void TFormTunelot::PrintList(const FileList& list, const QString& emptyMessage) {
  if (list.Empty()) {
    services_.dialogs->Information(emptyMessage);
    return;
  }
  // A hidden list box, owned by the unique_ptr and so deleted on return, holds the lines only for
  // the length of this print.
  const auto LListBox = std::make_unique<QListWidget>(this);
  LListBox->setObjectName("LListBox");
  LListBox->hide();
  for (const std::string& line : PrintLines(list)) LListBox->addItem(ToQt(line));
  // Declared before Print so the rows are in place during it and are cleared when the function
  // ends, even if Print throws.
  const RowsOfThisPrint rows(*PdtPrintDAT1, ItemTexts(*LListBox), songs_->PrintDetails(list));
  PdtPrintDAT1->Print();
}

void TFormTunelot::PrintList1Click() {
  PrintList(inputList_, "There are no files in the input list to print");
}

void TFormTunelot::PrintList2Click() {
  PrintList(outputList_, "There are no files in the output list to print");
}

// The title memo takes SaveTo's text as it is when the options load, so each print shows the
// current output path.
void TFormTunelot::PdtPrintDAT1AfterOptionsLoaded(ReportPrinter&, ReportSettings& settings) {
  settings.memos[kReportTitle].text = SaveTo->text();
}

// With no help window set, the command does nothing; otherwise the window opens modally.
void TFormTunelot::HelpContents1Click() {
  if (helpWindow_ != nullptr) helpWindow_->exec();
}

void TFormTunelot::About1Click() {
  if (aboutBox_ != nullptr) aboutBox_->exec();
}

}  // namespace tunelot
