#pragma once

#include <QAccessible>
#include <QImage>
#include <QPoint>
#include <QTreeView>
#include <vector>

#include "widgets/file_list_model.h"
#include "widgets/sort_header.h"

namespace tunelot {

// A file list shown as rows under a header. It keeps the view's selection and the
// entries' selected flags in step both ways, and runs its own drags between lists, started
// from plain mouse events, so that a drag begins only after a set distance. A cell too
// narrow for its text shows the whole text as its tool tip.
class FileListView : public QTreeView {
  Q_OBJECT

 public:
  explicit FileListView(FileList& list, QWidget* parent = nullptr);
  ~FileListView() override;

  FileList& list() { return model_.list(); }
  FileListModel& fileListModel() { return model_; }
  SortHeader* sortHeader() const { return header_; }

  // How much wider than designed the list's window is. A column that spans the list is kept
  // within its width range at the designed size; a wider window widens the range as much,
  // so the column keeps spanning a list that grows with its window.
  void SetExtraWindowWidth(int extra);
  // Puts the widths the list's columns show into the list, within each column's limits, so
  // a list file keeps them as the user sees them.
  void KeepShownWidths();

  // Arms a drag that begins once the mouse, button held, is `distance` pixels away from
  // where the button went down, horizontally or vertically.
  void ArmDrag(int distance);
  bool Dragging() const { return dragging_; }

  static constexpr int kRowHeight = 13;

  // The list's frame as the style draws it round a square `side` pixels wide.
  QImage FrameSample(int side) const;

 signals:
  void mouseDown(Qt::MouseButton button);
  void mouseUp(Qt::MouseButton button);
  void doubleClicked();
  // The header of one of the list's own columns was clicked.
  void headerClicked();
  // The header of a display column was clicked; `column` counts the display columns.
  void displayHeaderClicked(int column);
  void contextMenuWanted(const QPoint& globalPos);
  // Asked while a drag moves over this list; set `accept` to take it.
  void dragOver(FileListView* source, bool& accept);
  void dropped(FileListView* source);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void childEvent(QChildEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override;

 private:
  void ShowListSelection();
  QItemSelection RowRuns(const std::vector<char>& marked) const;
  std::vector<char> ShownRows() const;
  void ShowReorderedSelection();
  void TellSelectionToScreenReaders(const QItemSelection& changed, QAccessible::Event kind);
  void TakeViewSelection(const QItemSelection& selected, const QItemSelection& deselected);
  void TakeViewCurrent(const QModelIndex& current);
  void ApplyColumnWidths();
  std::vector<SideColumnRoom> DisplayColumnRooms() const;
  FileListView* DropTargetAt(const QPoint& globalPos) const;
  bool Accepts(FileListView* target) const;
  void EndDrag();
  QPoint KeyboardMenuPosition() const;
  bool IsCutOff(const QModelIndex& index) const;

  // First, so it is set before any child comes.
  QWidget* frameOnTop_ = nullptr;
  FileListModel model_;
  SortHeader* header_;
  bool syncing_ = false;
  bool armed_ = false;
  bool dragging_ = false;
  int dragDistance_ = 0;
  int extraWindowWidth_ = 0;
  QPoint pressPos_;
};

}  // namespace tunelot
