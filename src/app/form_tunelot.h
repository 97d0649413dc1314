#pragma once

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/copy_job.h"
#include "app/form_part.h"
#include "app/form_services.h"
#include "app/settings_store.h"
#include "lists/file_list.h"
#include "lists/list_order.h"
#include "lists/sorted_addition.h"
#include "lists/sorted_mark.h"
#include "lists/status_line.h"
#include "platform/collation.h"
#include "sticks/chosen_output.h"
#include "widgets/arrow_button.h"
#include "widgets/directory_edit.h"
#include "widgets/file_list_view.h"
#include "widgets/gauge.h"
#include "widgets/report_printer.h"

namespace tunelot {

class Announcer;
class CopyAnnouncements;
class LabelAnnouncer;
class CarCheckPart;
class ListFitPart;
class LoudnessPart;
class PlaylistsAndDropsPart;
class SongsPart;
class StickListPart;
class StickOrderPart;
class StickPlaylistPart;
class WindowSongCache;

// The program's working window: the input list on the left, the output list on the right,
// a path box above each, the arrow buttons between them and the copy progress below. What
// the window offers beyond these comes from its parts (FormPart), each in a file pair of its
// own.
class TFormTunelot : public QMainWindow, private PartHost {
  Q_OBJECT

 public:
  TFormTunelot(FormServices services, const QString& versionString, QWidget* parent = nullptr);
  ~TFormTunelot() override;

  FileList& inputList() { return inputList_; }
  FileList& outputList() { return outputList_; }

  // Controls, named as the program's documents name them.
  DirectoryEdit* ReadFrom;
  QPushButton* BitBtnSelect;
  DirectoryEdit* SaveTo;
  QPushButton* BitBtnCopy;
  QLabel* LabelSize;
  FileListView* AdvListView1;
  ArrowButton* fcShapeBtnMoveToOutput;
  ArrowButton* fcShapeBtnMoveToInput;
  FileListView* AdvListView2;
  ArrowButton* fcShapeBtnUp;
  ArrowButton* fcShapeBtnDown;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label1;
  Gauge* Gauge1;
  QPushButton* BitBtnStop;

  QMenu* File1;
  QAction* Open1;
  QAction* Save1;
  QAction* Play3;
  QAction* Exit1;
  QMenu* Edit1;
  QAction* SelectAll1;
  QAction* Copy1;
  QAction* Paste1;
  // Between Edit and Help; the parts fill it.
  QMenu* Stick1;
  QMenu* Help1;
  QAction* HelpContents1;
  QAction* About1;

  QMenu* PopupMenu1;
  QAction* Selectallfiles1;
  QAction* RemoveSelectedInputList;
  QAction* ClearList1;
  QAction* PrintList1;
  QAction* N1;
  QAction* Play1;
  QAction* RandomizeSelection1;

  QMenu* PopupMenu2;
  QAction* RemoveSelectedOutputList;
  QAction* ClearList2;
  QAction* PrintList2;
  QAction* N3;
  QAction* Loadlistfromfile1;
  QAction* Savelisttofile1;
  QAction* N2;
  QAction* Play2;
  QAction* Randomize1;

  ReportPrinter* PdtPrintDAT1;

  // The parts.
  ListFitPart& listFit() { return *listFit_; }
  StickOrderPart& stickOrder() { return *stickOrder_; }
  StickPlaylistPart& stickPlaylist() { return *stickPlaylist_; }
  CarCheckPart& carCheck() { return *carCheck_; }
  LoudnessPart& loudness() { return *loudness_; }
  StickListPart& stickList() { return *stickList_; }
  PlaylistsAndDropsPart& playlistsAndDrops() { return *playlistsAndDrops_; }

  // Event handlers.
  void FormCreate();
  void FormShow();
  void BitBtnSelectClick();
  void ReadFromKeyPress(int key);
  void SaveToChange();
  void BitBtnCopyClick();
  void BitBtnStopClick();
  void fcShapeBtnMoveToOutputClick();
  void fcShapeBtnMoveToInputClick();
  void fcShapeBtnUpClick();
  void fcShapeBtnDownClick();
  void AdvListView1DblClick();
  void AdvListView2DblClick();
  void AdvListView1MouseDown(FileListView* list, Qt::MouseButton button);
  void AdvListView1MouseUp(Qt::MouseButton button);
  void AdvListView1DragOver(FileListView* source, bool& accept);
  void AdvListView2DragOver(FileListView* source, bool& accept);
  void AdvListView1DragDrop(FileListView* source);
  void AdvListView2DragDrop(FileListView* source);
  void AdvListView1ColumnClick();
  void AdvListView2ColumnClick();
  void PopupMenu1Popup();
  void PopupMenu2Popup();
  void Selectallfiles1Click();
  void RemoveSelectedInputListClick();
  void ClearList1Click();
  void PrintList1Click();
  void Play1Click();
  void RandomizeSelection1Click();
  void RemoveSelectedOutputListClick();
  void ClearList2Click();
  void PrintList2Click();
  void Loadlistfromfile1Click();
  void Savelisttofile1Click();
  void Play2Click();
  void Randomize1Click();
  void Exit1Click();
  void Copy1Click();
  void Paste1Click();
  void HelpContents1Click();
  void About1Click();

  // Operations behind the handlers.
  void GetFiles();
  void MoveSelected(FileListView* giving, FileListView* receiving);
  void RefreshStatusLine(FileListView* list) override;
  void PlaySelected(FileListView* list);
  void PlayFile(const std::string& path);
  // True when an application was started; otherwise `errorText` holds the message.
  bool OpenWithAssociation(const std::string& path, const std::string& argument,
                           QString& errorText);
  void PdtPrintDAT1AfterOptionsLoaded(ReportPrinter& sender, ReportSettings& settings);
  void RefreshLabelSize() override;
  std::string LabelSizeText(const std::string& outputPath);
  void PlaceLabelSize();
  // The lists' columns and the free-space label follow the client area's width.
  void FollowClientWidth();
  // How much wider the window's client area is than its designed width.
  int ExtraClientWidth() const;

  // Appends the MP3 files below a folder path to the found list; tests put a scan of their
  // own in place of ScanFolder here.
  using FolderScan =
      std::function<void(const std::string& folderPath, std::vector<std::string>& found)>;
  void SetFolderScan(FolderScan scan) { folderScan_ = std::move(scan); }
  // Works out, off the window's thread, the found paths that the input list takes and its
  // order with them; tests put a plan of their own in place of PlanSortedAddition here.
  using AdditionPlan = std::function<SortedAddition(
      const FileList& list, std::vector<std::string> found, const Collator& collator)>;
  void SetAdditionPlan(AdditionPlan plan) { additionPlan_ = std::move(plan); }
  // Runs first in each long work off the window's thread; tests hold the work there to
  // watch the window meanwhile.
  void SetBusyHold(std::function<void()> hold) { busyHold_ = std::move(hold); }

  void SetHelpWindow(QDialog* help) { helpWindow_ = help; }
  void SetAboutBox(QDialog* about) { aboutBox_ = about; }
  // The songs' columns and playing times; tests give it a song reader of their own.
  SongsPart& songs() { return *songs_; }
  // The song cache the parts share.
  WindowSongCache& songCache() { return *songCache_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateMenus();
  void CreateContextMenus();
  void CreateParts();
  PartContext ContextForParts(QMenu* menu);
  std::vector<FormPart*> Parts() const;
  void NameForScreenReaders();
  void AnnounceForScreenReaders();
  void SetTabOrder();
  void AnchorControls();
  void PlaceOnScreen();
  void ConnectHandlers();
  void KeepWindowShortcuts();
  // Runs a handler; an error that it does not handle goes to the error report.
  void Run(const std::function<void()>& handler);
  void ReportError(const std::exception& error);
  void SortInputList();
  void RunHandler(const std::function<void()>& handler) override { Run(handler); }
  void RunBusy(const std::function<void()>& work) override;
  bool IsBusy() const override { return busy_; }
  bool InputListSorted() const override { return inputSorted_.Holds(inputList_); }
  const Collator& WordOrder() const override { return collator_; }
  CopySetup CopySetupNow() override;
  std::optional<std::string> ExtinfLineOf(const std::string& path) const override;
  void KeepInputSorted(std::size_t countBefore);
  void PlaceMovedIn(std::size_t countBefore);
  void ShowStatusLine(FileListView* list, const LineRefresh& refresh);
  void AppendFoundPaths(const std::string& folderPath);
  SortedAddition PlanInputAddition(std::vector<std::string> found) const;
  void TakeInputAddition(SortedAddition addition);
  void ScanForSongs(const std::string& folderPath, std::vector<std::string>& found) override;
  void RemoveSelectedAfterConfirmation(FileListView* list);
  void ClearAfterConfirmation(FileListView* list);
  void SortByHeader(FileListView* list, HeaderSortState& state);
  void RefreshStatusLines(FileListView* first, FileListView* second);
  FileListView* FocusedList() const;
  ReportPrinter* CreatePdtPrintDAT1();
  void PrintList(const FileList& list, const QString& emptyMessage);
  void AddToInputList(std::vector<std::string> found) override;
  void RememberOutputFolder(bool fromStickList) override;
  QPushButton* CreateStopButton(QWidget* client);
  std::optional<CopyJob> PrepareJob(const std::string& outputPath, const CopySetup& setup);
  void RunNoted(const std::string& note, const std::function<void()>& work);
  CopyEndMessage CopyShowingProgress(CopyJob& job);
  void ShowCopyProgress(const CopyJob& job);
  void ShowCheckProgress(const CopyJob& job);
  void HideCopyProgress();
  void ShowCopyEndMessage(const CopyEndMessage& end);

  FormServices services_;
  QString versionString_;
  FileList inputList_;
  FileList outputList_;
  Collator collator_;
  SortedMark inputSorted_;
  HeaderSortState inputSort_;
  HeaderSortState outputSort_;
  bool copyRunning_ = false;
  bool busy_ = false;
  FolderScan folderScan_;
  AdditionPlan additionPlan_;
  std::function<void()> busyHold_;
  bool closeRequested_ = false;
  // The folder last chosen on a stick, so that a copy finds out when the stick is gone.
  std::optional<ChosenOutput> chosenOutput_;
  bool stopRequested_ = false;
  SettingsStore settings_;
  QString lastOpenName_;
  QString lastSaveName_;
  QDialog* helpWindow_ = nullptr;
  QDialog* aboutBox_ = nullptr;
  Announcer* announcer_ = nullptr;
  std::unique_ptr<CopyAnnouncements> copyAnnouncements_;
  LabelAnnouncer* labelAnnouncer_ = nullptr;
  // Shared by the parts that read songs; outlives them.
  std::unique_ptr<WindowSongCache> songCache_;
  // After the lists, which the parts observe. In the order they take their steps of a copy.
  std::unique_ptr<ListFitPart> listFit_;
  std::unique_ptr<StickOrderPart> stickOrder_;
  std::unique_ptr<StickPlaylistPart> stickPlaylist_;
  std::unique_ptr<CarCheckPart> carCheck_;
  std::unique_ptr<LoudnessPart> loudness_;
  std::unique_ptr<StickListPart> stickList_;
  std::unique_ptr<PlaylistsAndDropsPart> playlistsAndDrops_;
  std::unique_ptr<SongsPart> songs_;
};

}  // namespace tunelot
