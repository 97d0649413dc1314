// Filling, moving and arranging the two lists, and how the lists react to the mouse.
#include <QApplication>
#include <filesystem>
#include <functional>

#include "app/form_tunelot.h"
#include "lists/collation_less.h"
#include "lists/folder_scan.h"
#include "lists/moving.h"
#include "lists/random_source.h"
#include "lists/shuffle.h"
#include "lists/text_rules.h"
#include "widgets/dialogs.h"
#include "widgets/qt_text.h"
#include "widgets/screen_cursor.h"

namespace tunelot {
namespace {

constexpr int kDragDistance = 100;
constexpr char kInputPathMissing[] = "Input path must be selected";
constexpr char kRemoveQuestion[] = "Remove selected files from List";
constexpr char kClearQuestion[] = "Clear List";
constexpr char kInputFolderMissing[] = "The input folder does not exist:\r\n";
constexpr char kFilesStay[] = " The files themselves stay where they are.";

QString ListName(bool input) { return input ? "the input list" : "the output list"; }

// What Yes to "Remove selected files from List" does.
QString RemoveDetail(std::size_t selected, bool input) {
  const QString entries = selected == 1 ? QString("the selected entry")
                                        : "the " + QString::number(selected) + " selected entries";
  return "Remove " + entries + " from " + ListName(input) + "?" + kFilesStay;
}

// What Yes to "Clear List" does.
QString ClearDetail(std::size_t count, bool input) {
  const QString entries =
      count == 1 ? QString("the one entry") : "all " + QString::number(count) + " entries";
  return "Remove " + entries + " from " + ListName(input) + "?" + kFilesStay;
}

// A path with a NUL byte names no folder: the system would read it only up to that byte.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return path.find('\0') == std::string::npos && std::filesystem::is_directory(path, error);
}

}  // namespace

// A folder that is not there is named once the scan has ended, rather than leaving the
// list as it was without a word.
void TFormTunelot::GetFiles() {
  const std::string boxText = FromQt(ReadFrom->text());
  if (IsBlank(boxText)) {
    services_.dialogs->Information(kInputPathMissing);
    return;
  }
  const std::string folderPath = ScanFolderPath(boxText);
  const bool found = IsFolder(folderPath);
  {
    HourglassCursor hourglass;
    if (found) AppendFoundPaths(folderPath);
    RefreshStatusLine(AdvListView1);
  }
  if (!found) services_.dialogs->Information(kInputFolderMissing + ToQt(boxText));
}

// The walk, the duplicate test and the sort run off the window's thread, which meanwhile
// paints the list as it stands; then the list takes the new entries and its order at once.
void TFormTunelot::AppendFoundPaths(const std::string& folderPath) {
  SortedAddition addition;
  RunBusy([&] {
    std::vector<std::string> found;
    ScanForSongs(folderPath, found);
    addition = PlanInputAddition(std::move(found));
  });
  TakeInputAddition(std::move(addition));
}

// Through the test seam when one is set.
void TFormTunelot::ScanForSongs(const std::string& folderPath, std::vector<std::string>& found) {
  if (folderScan_) {
    folderScan_(folderPath, found);
  } else {
    ScanFolder(folderPath, ".MP3", found);
  }
}

void TFormTunelot::BitBtnSelectClick() {
  GetFiles();
  AdvListView1->setEnabled(true);
}

void TFormTunelot::ReadFromKeyPress(int key) {
  if (key == 13) GetFiles();
}

// Off the window's thread: only reads the input list. Through the test seam when one is set.
SortedAddition TFormTunelot::PlanInputAddition(std::vector<std::string> found) const {
  return additionPlan_ ? additionPlan_(inputList_, std::move(found), collator_)
                       : PlanSortedAddition(inputList_, std::move(found), collator_);
}

void TFormTunelot::TakeInputAddition(SortedAddition addition) {
  TakeSortedAddition(inputList_, std::move(addition));
  inputSorted_.Set(inputList_);
}

// The duplicate test and the sort run off the window's thread, which meanwhile paints the
// list as it stands; then the list takes the new entries and its order at once.
// Songs dropped onto the input list while it was empty make it usable, as Get files does.
void TFormTunelot::AddToInputList(std::vector<std::string> found) {
  SortedAddition addition;
  RunBusy([&] { addition = PlanInputAddition(std::move(found)); });
  TakeInputAddition(std::move(addition));
  if (!inputList_.Empty()) AdvListView1->setEnabled(true);
}

void TFormTunelot::SortInputList() {
  SortByCollation(inputList_, collator_);
  inputSorted_.Set(inputList_);
}

// A move out of the input list or a removal cannot unsort a sorted input list, and
// entries moved into it need only their own places: no sort of the whole list. A list that
// stood in another order before (after a header click) is sorted in full instead.
void TFormTunelot::KeepInputSorted(std::size_t countBefore) {
  if (inputList_.Count() > countBefore) PlaceMovedIn(countBefore);
  inputSorted_.Set(inputList_);
}

// The places are searched off the window's thread, which only reads the list, and taken
// in one reorder.
void TFormTunelot::PlaceMovedIn(std::size_t countBefore) {
  std::vector<std::size_t> order;
  RunBusy([&] {
    CollationLess less(collator_);
    order = OrderWithAppendedPlaced(inputList_, countBefore, std::ref(less));
  });
  inputList_.Reorder(order);
}

void TFormTunelot::RefreshStatusLine(FileListView* list) {
  const bool input = list == AdvListView1;
  std::string text;
  RunBusy([&] { text = StatusLineText(list->list(), input ? ListRole::Input : ListRole::Output); });
  QLabel* label = input ? Label2 : Label3;
  label->setText(ToQt(text));
  label->adjustSize();
}

void TFormTunelot::ShowStatusLine(FileListView* list, const LineRefresh& refresh) {
  if (refresh.error) std::rethrow_exception(refresh.error);
  QLabel* label = list == AdvListView1 ? Label2 : Label3;
  label->setText(ToQt(refresh.text));
  label->adjustSize();
}

// One reading of both lists' files; the lines are set in turn, and a failure of the first
// keeps both old texts, as two refreshes one after the other would.
void TFormTunelot::RefreshStatusLines(FileListView* first, FileListView* second) {
  const auto roleOf = [this](FileListView* list) {
    return list == AdvListView1 ? ListRole::Input : ListRole::Output;
  };
  std::pair<LineRefresh, LineRefresh> lines;
  RunBusy([&] {
    lines = StatusLineTexts({first->list(), roleOf(first)}, {second->list(), roleOf(second)});
  });
  const auto& [firstLine, secondLine] = lines;
  ShowStatusLine(first, firstLine);
  ShowStatusLine(second, secondLine);
}

void TFormTunelot::MoveSelected(FileListView* giving, FileListView* receiving) {
  const bool inputWasSorted = inputSorted_.Holds(inputList_);
  const std::size_t inputCount = inputList_.Count();
  {
    // Both lists redraw once; the view stands in step with its list before the window
    // handles events again while the moved-in entries are placed.
    UpdateBracket givingBracket(giving->list());
    UpdateBracket receivingBracket(receiving->list());
    tunelot::MoveSelected(giving->list(), receiving->list());
    if (!inputWasSorted) SortInputList();
  }
  if (inputWasSorted) KeepInputSorted(inputCount);
  RefreshStatusLines(receiving, giving);
}

void TFormTunelot::fcShapeBtnMoveToOutputClick() {
  if (!inputList_.Empty()) MoveSelected(AdvListView1, AdvListView2);
}

void TFormTunelot::fcShapeBtnMoveToInputClick() {
  if (!outputList_.Empty()) MoveSelected(AdvListView2, AdvListView1);
  AdvListView1->setEnabled(!inputList_.Empty());
}

void TFormTunelot::AdvListView1DblClick() { MoveSelected(AdvListView1, AdvListView2); }

void TFormTunelot::AdvListView2DblClick() { MoveSelected(AdvListView2, AdvListView1); }

void TFormTunelot::fcShapeBtnUpClick() { MoveCurrentUp(outputList_); }

void TFormTunelot::fcShapeBtnDownClick() { MoveCurrentDown(outputList_); }

void TFormTunelot::Randomize1Click() {
  ClockSeededRandom random;
  if (const auto refusal = ShuffleList(outputList_, random)) {
    services_.dialogs->Information(ToQt(*refusal));
  }
}

FileListView* TFormTunelot::FocusedList() const {
  QWidget* focus = QApplication::focusWidget();
  if (focus == AdvListView1 || focus == AdvListView2) return static_cast<FileListView*>(focus);
  return nullptr;
}

void TFormTunelot::Selectallfiles1Click() {
  if (FileListView* list = FocusedList()) list->list().SelectAll();
}

void TFormTunelot::RemoveSelectedAfterConfirmation(FileListView* list) {
  const QString detail = RemoveDetail(list->list().SelectedCount(), list == AdvListView1);
  if (services_.dialogs->Confirm(kRemoveQuestion, detail)) {
    const bool inputWasSorted = inputSorted_.Holds(inputList_);
    list->list().RemoveSelected();
    if (list == AdvListView1 && inputWasSorted) KeepInputSorted(inputList_.Count());
    if (list == AdvListView1 && !inputWasSorted) SortInputList();
  }
  RefreshStatusLine(list);
}

void TFormTunelot::ClearAfterConfirmation(FileListView* list) {
  const QString detail = ClearDetail(list->list().Count(), list == AdvListView1);
  if (services_.dialogs->Confirm(kClearQuestion, detail)) list->list().Clear();
  RefreshStatusLine(list);
}

void TFormTunelot::RemoveSelectedInputListClick() { RemoveSelectedAfterConfirmation(AdvListView1); }

void TFormTunelot::RemoveSelectedOutputListClick() {
  RemoveSelectedAfterConfirmation(AdvListView2);
}

void TFormTunelot::ClearList1Click() { ClearAfterConfirmation(AdvListView1); }

void TFormTunelot::ClearList2Click() { ClearAfterConfirmation(AdvListView2); }

void TFormTunelot::SortByHeader(FileListView* list, HeaderSortState& state) {
  const bool ascending = state.NextClick();
  SortByBytes(list->list(), ascending);
  list->sortHeader()->SetArrow(ascending ? SortHeader::Arrow::Up : SortHeader::Arrow::Down);
}

void TFormTunelot::AdvListView1ColumnClick() { SortByHeader(AdvListView1, inputSort_); }

void TFormTunelot::AdvListView2ColumnClick() { SortByHeader(AdvListView2, outputSort_); }

void TFormTunelot::PopupMenu1Popup() {
  const bool any = !inputList_.Empty();
  const bool selected = any && inputList_.SelectedCount() >= 1;
  Selectallfiles1->setEnabled(any);
  RemoveSelectedInputList->setEnabled(selected);
  ClearList1->setEnabled(any);
  PrintList1->setEnabled(any);
  Play1->setEnabled(selected);
  RandomizeSelection1->setEnabled(any);
}

void TFormTunelot::PopupMenu2Popup() {
  const std::size_t count = outputList_.Count();
  const bool selected = count >= 1 && outputList_.SelectedCount() >= 1;
  RemoveSelectedOutputList->setEnabled(selected);
  ClearList2->setEnabled(count >= 1);
  PrintList2->setEnabled(count >= 1);
  Savelisttofile1->setEnabled(count >= 2);
  Play2->setEnabled(selected);
  Randomize1->setEnabled(count >= 2);
}

void TFormTunelot::AdvListView1MouseDown(FileListView* list, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  SetScreenCursor(CursorShape::Drag);
  list->ArmDrag(kDragDistance);
}

void TFormTunelot::AdvListView1MouseUp(Qt::MouseButton) { SetScreenCursor(CursorShape::Arrow); }

void TFormTunelot::AdvListView1DragOver(FileListView* source, bool& accept) {
  accept = source == AdvListView1 || source == AdvListView2;
}

void TFormTunelot::AdvListView2DragOver(FileListView* source, bool& accept) {
  accept = source == AdvListView1 || source == AdvListView2;
}

void TFormTunelot::AdvListView1DragDrop(FileListView*) { MoveSelected(AdvListView2, AdvListView1); }

void TFormTunelot::AdvListView2DragDrop(FileListView*) { MoveSelected(AdvListView1, AdvListView2); }

}  // namespace tunelot
