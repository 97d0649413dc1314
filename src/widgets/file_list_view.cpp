#include "widgets/file_list_view.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <vector>

#include "widgets/screen_cursor.h"

namespace tunelot {
namespace {

std::vector<FileListView*>& AllViews() {
  static std::vector<FileListView*> views;
  return views;
}

class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(FileListView::kRowHeight);
    return size;
  }
};

// The list's frame once more, over the rows, the header and the scroll bars, at a
// fractional scale (1.25, 1.5). There a child's edge does not fall on a whole pixel: the
// rows and the header, children drawn after the frame, cover the pixels of its lines, and
// a line drawn again at the list's very edge falls on a pixel outside what the list may
// paint. Bands one unit wide, in the colours the style gives the frame's lines, cover the
// whole pixels at the edge instead.
class FrameOnTop : public QWidget {
 public:
  explicit FrameOnTop(FileListView* list) : QWidget(list), list_(list) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const qreal ratio = devicePixelRatioF();
    if (ratio == std::round(ratio)) return;
    const int lines = list_->frameWidth();
    const QImage sample = list_->FrameSample(2 * lines + 2);
    const int last = sample.width() - 1;
    const int middle = sample.width() / 2;
    const QRect edge = rect();
    QPainter painter(this);
    for (int i = 0; i < lines; ++i) {
      painter.fillRect(QRect(i, i, 1, edge.height() - 2 * i), sample.pixelColor(i, middle));
      painter.fillRect(QRect(i, i, edge.width() - 2 * i, 1), sample.pixelColor(middle, i));
      painter.fillRect(QRect(edge.width() - 1 - i, i, 1, edge.height() - 2 * i),
                       sample.pixelColor(last - i, middle));
      painter.fillRect(QRect(i, edge.height() - 1 - i, edge.width() - 2 * i, 1),
                       sample.pixelColor(middle, last - i));
    }
  }

 private:
  FileListView* list_;
};
}  // namespace

FileListView::FileListView(FileList& list, QWidget* parent)
    : QTreeView(parent), model_(list), header_(new SortHeader(this)) {
  setHeader(header_);
  setModel(&model_);
  setItemDelegate(new RowDelegate(this));
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header_->setFixedHeight(kRowHeight + 4);
  header_->setSectionsClickable(true);  // the tree view turns it off with sorting off

  connect(&model_, &FileListModel::listSelectionChanged, this, &FileListView::ShowListSelection);
  connect(&model_, &FileListModel::rowsReordered, this, &FileListView::ShowReorderedSelection);
  connect(&model_, &FileListModel::columnsChanged, this, &FileListView::ApplyColumnWidths);
  connect(&model_, &QAbstractItemModel::modelReset, this, &FileListView::ApplyColumnWidths);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FileListView::TakeViewSelection);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          &FileListView::TakeViewCurrent);
  connect(header_, &QHeaderView::sectionClicked, this, [this](int section) {
    const int listColumns = model_.ListColumnCount();
    if (section < listColumns) {
      emit headerClicked();
    } else {
      emit displayHeaderClicked(section - listColumns);
    }
  });
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &FileListView::ApplyColumnWidths);
  AllViews().push_back(this);
  ApplyColumnWidths();
  frameOnTop_ = new FrameOnTop(this);
  frameOnTop_->setGeometry(rect());
}

FileListView::~FileListView() {
  auto& views = AllViews();
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void FileListView::ArmDrag(int distance) {
  armed_ = true;
  dragging_ = false;
  dragDistance_ = distance;
}

// The marked rows, as ranges over all columns.
QItemSelection FileListView::RowRuns(const std::vector<char>& marked) const {
  QItemSelection runs;
  const int lastColumn = std::max(0, model_.columnCount() - 1);
  std::size_t row = 0;
  while (row < marked.size()) {
    if (marked[row] == 0) {
      ++row;
      continue;
    }
    const std::size_t first = row;
    while (row < marked.size() && marked[row] != 0) ++row;
    runs.append(QItemSelectionRange(model_.index(static_cast<int>(first), 0),
                                    model_.index(static_cast<int>(row - 1), lastColumn)));
  }
  return runs;
}

std::vector<char> FileListView::ShownRows() const {
  std::vector<char> shown(model_.list().Count());
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    const int end = std::min(range.bottom() + 1, static_cast<int>(shown.size()));
    for (int row = std::max(range.top(), 0); row < end; ++row) {
      shown[static_cast<std::size_t>(row)] = 1;
    }
  }
  return shown;
}

// Qt's selection model finds what a new selection changed by comparing its ranges with the
// old one's, pair by pair, which grows with the product of their counts (60 ms from one
// random selection of 1,700 rows among 100,000 to the next). The changed rows are found
// here in one pass over the list instead; the selection model takes the new selection
// quietly after a clear, which it compares with nothing, and then tells its listeners, the
// view among them, of the rows that changed.
void FileListView::ShowListSelection() {
  if (syncing_) return;
  syncing_ = true;
  const std::vector<Entry>& entries = model_.list().Entries();
  const std::vector<char> shown = ShownRows();
  std::vector<char> wanted(entries.size());
  std::vector<char> added(entries.size());
  std::vector<char> removed(entries.size());
  bool changed = false;
  std::ptrdiff_t focused = kNone;
  for (std::size_t row = 0; row < entries.size(); ++row) {
    const Entry& entry = entries[row];
    wanted[row] = entry.selected;
    added[row] = entry.selected && shown[row] == 0;
    removed[row] = !entry.selected && shown[row] != 0;
    changed = changed || added[row] != 0 || removed[row] != 0;
    if (entry.focused && focused == kNone) focused = static_cast<std::ptrdiff_t>(row);
  }
  if (changed) {
    {
      const QSignalBlocker quiet(selectionModel());
      selectionModel()->clearSelection();
      selectionModel()->select(RowRuns(wanted), QItemSelectionModel::Select);
    }
    emit selectionModel()->selectionChanged(RowRuns(added), RowRuns(removed));
  }
  selectionModel()->setCurrentIndex(
      focused == kNone ? QModelIndex() : model_.index(static_cast<int>(focused), 0),
      QItemSelectionModel::NoUpdate);
  syncing_ = false;
}

// The rows now hold other entries, so their selection and current row are dropped without
// a signal, as a reset drops them, and shown afresh: the current row is set anew, which
// brings it into sight as after a reset.
void FileListView::ShowReorderedSelection() {
  selectionModel()->reset();
  ShowListSelection();
}

// The tree view measures each changed row again and asks for each one's place to find what
// to repaint, 100,000 rows for a reordered list. Every row here keeps its height, so the
// visible rows are repainted, and screen readers are told as the tree view tells them.
void FileListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>&) {
  viewport()->update();
  if (!QAccessible::isActive()) return;
  executeDelayedItemsLayout();
  QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
  event.setFirstRow(topLeft.row());
  event.setFirstColumn(topLeft.column());
  event.setLastRow(bottomRight.row());
  event.setLastColumn(bottomRight.column());
  QAccessible::updateAccessibility(&event);
}

// The tree view's own version lists every selected cell to name the first one in its event
// (100,000 for a select all); this one tells screen readers the same from the first range.
// They are told before the repaint is worked out: that work leaves the view's search for a
// row at the change's last row, from where the first row, which they ask about, would be
// searched for through the whole change.
void FileListView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
  if (QAccessible::isActive()) {
    TellSelectionToScreenReaders(selected, QAccessible::SelectionAdd);
    TellSelectionToScreenReaders(deselected, QAccessible::SelectionRemove);
  }
  QAbstractItemView::selectionChanged(selected, deselected);
}

// Every cell can be selected and rows are neither nested nor hidden, so the first cell of
// a change is its first range's top left, and a row's place among the view's rows is its
// number. The child number counts the header's row as the tree view does. Screen readers
// find rows among the laid-out ones, so rows added since the last layout are laid out first.
void FileListView::TellSelectionToScreenReaders(const QItemSelection& changed,
                                                QAccessible::Event kind) {
  const auto range = std::find_if(changed.begin(), changed.end(),
                                  [](const QItemSelectionRange& r) { return r.isValid(); });
  if (range == changed.end()) return;
  executeDelayedItemsLayout();
  QAccessibleEvent event(this, kind);
  event.setChild((range->top() + 1) * model_.columnCount() + range->left());
  QAccessible::updateAccessibility(&event);
}

void FileListView::TakeViewSelection(const QItemSelection& selected,
                                     const QItemSelection& deselected) {
  if (syncing_) return;
  syncing_ = true;
  FileList& entries = model_.list();
  {
    UpdateBracket bracket(entries);
    for (const QItemSelectionRange& range : deselected) {
      for (int row = range.top(); row <= range.bottom(); ++row) {
        entries.SetSelected(static_cast<std::size_t>(row), false);
      }
    }
    for (const QItemSelectionRange& range : selected) {
      for (int row = range.top(); row <= range.bottom(); ++row) {
        entries.SetSelected(static_cast<std::size_t>(row), true);
      }
    }
  }
  syncing_ = false;
}

void FileListView::TakeViewCurrent(const QModelIndex& current) {
  if (syncing_) return;
  syncing_ = true;
  model_.list().SetFocused(current.isValid() ? current.row() : kNone);
  syncing_ = false;
}

void FileListView::SetExtraWindowWidth(int extra) {
  if (extra == extraWindowWidth_) return;
  extraWindowWidth_ = extra;
  ApplyColumnWidths();
}

// The display columns share the list's width with the column that spans it, so that they
// are in sight beside the paths rather than past the list's edge.
void FileListView::ApplyColumnWidths() {
  const FileList& entries = model_.list();
  const std::vector<SideColumnRoom> side = DisplayColumnRooms();
  std::vector<int> sideWidths;
  for (const SideColumnRoom& room : side) sideWidths.push_back(room.preferred);
  const std::size_t listColumns =
      std::min(entries.ColumnCount(), std::size_t(model_.ListColumnCount()));
  for (std::size_t i = 0; i < listColumns; ++i) {
    const Column& column = entries.ColumnAt(i);
    int width = column.width;
    if (column.autoSize) {
      const int widest = column.maxWidth + std::max(0, extraWindowWidth_);
      const ColumnShare share =
          ShareListWidth(viewport()->width(), {column.minWidth, widest}, side);
      width = share.spanning;
      sideWidths = share.side;
    }
    header_->resizeSection(static_cast<int>(i), std::max(width, 0));
  }
  const int first = model_.ListColumnCount();
  for (std::size_t column = 0; column < sideWidths.size(); ++column) {
    const int section = first + static_cast<int>(column);
    header_->setSectionHidden(section, sideWidths[column] == 0);
    if (sideWidths[column] > 0) header_->resizeSection(section, sideWidths[column]);
  }
}

std::vector<SideColumnRoom> FileListView::DisplayColumnRooms() const {
  std::vector<SideColumnRoom> rooms;
  const DisplayColumns* columns = model_.displayColumns();
  if (columns == nullptr) return rooms;
  for (int column = 0; column < columns->Count(); ++column) rooms.push_back(columns->Room(column));
  return rooms;
}

void FileListView::KeepShownWidths() {
  FileList& entries = model_.list();
  const std::size_t shown = std::min(entries.ColumnCount(), std::size_t(model_.ListColumnCount()));
  for (std::size_t i = 0; i < shown; ++i) {
    const Column& column = entries.ColumnAt(i);
    const int width =
        std::clamp(header_->sectionSize(static_cast<int>(i)), column.minWidth, column.maxWidth);
    if (width != column.width) entries.SetColumnWidth(i, width);
  }
}

void FileListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  frameOnTop_->setGeometry(rect());
  ApplyColumnWidths();
}

QImage FileListView::FrameSample(int side) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  option.rect = QRect(0, 0, side, side);
  QImage sample(side, side, QImage::Format_ARGB32_Premultiplied);
  sample.fill(palette().color(QPalette::Base));
  QPainter painter(&sample);
  style()->drawControl(QStyle::CE_ShapedFrame, &option, &painter, this);
  return sample;
}

// Scroll bars come as children later; the frame stays over them.
void FileListView::childEvent(QChildEvent* event) {
  QTreeView::childEvent(event);
  if (event->type() == QEvent::ChildAdded && frameOnTop_ != nullptr) frameOnTop_->raise();
}

bool FileListView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && IsCutOff(index)) {
      QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(),
                         visualRect(index));
      return true;
    }
  }
  return QTreeView::viewportEvent(event);
}

// Whether the cell's text needs more room than the cell shows of it, in the list's width.
bool FileListView::IsCutOff(const QModelIndex& index) const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QRect cell = visualRect(index);
  option.rect = cell;
  const int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
  return needed > cell.intersected(viewport()->rect()).width();
}

void FileListView::mousePressEvent(QMouseEvent* event) {
  armed_ = false;
  dragging_ = false;
  pressPos_ = event->globalPosition().toPoint();
  QTreeView::mousePressEvent(event);
  emit mouseDown(event->button());
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
  if (!armed_ || !(event->buttons() & Qt::LeftButton)) {
    if (!(event->buttons() & Qt::LeftButton)) QTreeView::mouseMoveEvent(event);
    return;
  }
  const QPoint moved = event->globalPosition().toPoint() - pressPos_;
  if (!dragging_ &&
      (std::abs(moved.x()) >= dragDistance_ || std::abs(moved.y()) >= dragDistance_)) {
    dragging_ = true;
  }
  if (dragging_) {
    FileListView* target = DropTargetAt(event->globalPosition().toPoint());
    SetScreenCursor(target != nullptr && Accepts(target) ? CursorShape::Drag : CursorShape::NoDrop);
  }
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
  const bool wasDragging = dragging_;
  EndDrag();
  if (wasDragging) {
    // A finished drag is not a click: the view's own release would select at the drop point.
    FileListView* target = DropTargetAt(event->globalPosition().toPoint());
    if (target != nullptr && Accepts(target)) emit target->dropped(this);
  } else {
    QTreeView::mouseReleaseEvent(event);
  }
  emit mouseUp(event->button());
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  emit doubleClicked();
}

void FileListView::contextMenuEvent(QContextMenuEvent* event) {
  const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
  emit contextMenuWanted(fromKeyboard ? KeyboardMenuPosition() : event->globalPos());
  event->accept();
}

// The Menu key and Shift+F10 open the context menu on every platform, not only where the
// window system turns them into a context menu request.
void FileListView::keyPressEvent(QKeyEvent* event) {
  const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (!menuKey && !shiftF10) {
    QTreeView::keyPressEvent(event);
    return;
  }
  emit contextMenuWanted(KeyboardMenuPosition());
  event->accept();
}

// Below the current row, or at the top of the rows when there is none in sight.
QPoint FileListView::KeyboardMenuPosition() const {
  const QRect row = visualRect(currentIndex());
  const QPoint local =
      row.isValid() && viewport()->rect().intersects(row) ? row.bottomLeft() : QPoint(0, 0);
  return viewport()->mapToGlobal(local);
}

FileListView* FileListView::DropTargetAt(const QPoint& globalPos) const {
  for (FileListView* view : AllViews()) {
    if (!view->isVisible() || !view->isEnabled() || view->window() != window()) continue;
    if (view->rect().contains(view->mapFromGlobal(globalPos))) return view;
  }
  return nullptr;
}

bool FileListView::Accepts(FileListView* target) const {
  bool accept = false;
  emit target->dragOver(const_cast<FileListView*>(this), accept);
  return accept;
}

void FileListView::EndDrag() {
  armed_ = false;
  dragging_ = false;
}

}  // namespace tunelot
