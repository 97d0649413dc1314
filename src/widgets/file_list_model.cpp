#include "widgets/file_list_model.h"

#include <QApplication>
#include <QStyle>

#include "widgets/qt_text.h"

namespace tunelot {

FileListModel::FileListModel(FileList& list, QObject* parent)
    : QAbstractTableModel(parent),
      list_(list),
      shownColumns_(static_cast<int>(list.ColumnCount())) {
  list_.AddObserver(this);
}

FileListModel::~FileListModel() { list_.RemoveObserver(this); }

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(list_.Count());
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownColumns_ + DisplayColumnCount();
}

int FileListModel::DisplayColumnCount() const {
  return displayColumns_ != nullptr ? displayColumns_->Count() : 0;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const std::size_t row = static_cast<std::size_t>(index.row());
  if (row >= list_.Count()) return {};
  const Entry& entry = list_.At(row);
  if (index.column() == 0 && role != Qt::DisplayRole && !marks_.empty()) {
    return MarkData(entry, role);
  }
  if (role != Qt::DisplayRole) return {};
  if (index.column() >= shownColumns_) {
    return displayColumns_ != nullptr
               ? displayColumns_->Text(entry.path, index.column() - shownColumns_)
               : QVariant();
  }
  if (index.column() == 0) return ToQt(entry.path);
  const std::size_t sub = static_cast<std::size_t>(index.column() - 1);
  return sub < entry.subItems.size() ? ToQt(entry.subItems[sub].text) : QString();
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section >= shownColumns_ && section < columnCount()) {
    return displayColumns_->Caption(section - shownColumns_);
  }
  if (section < 0 || static_cast<std::size_t>(section) >= list_.ColumnCount()) return {};
  return ToQt(list_.ColumnAt(static_cast<std::size_t>(section)).caption);
}

void FileListModel::SetMarks(std::unordered_map<std::string, std::string> marks) {
  if (marks.empty() && marks_.empty()) return;
  marks_ = std::move(marks);
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

QVariant FileListModel::MarkData(const Entry& entry, int role) const {
  const auto mark = marks_.find(entry.path);
  if (mark == marks_.end()) return {};
  switch (role) {
    case Qt::DecorationRole:
      return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      return ToQt(mark->second);
    case Qt::AccessibleTextRole:
      return ToQt(entry.path + ", " + mark->second);
    default:
      return {};
  }
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void FileListModel::SetDisplayColumns(const DisplayColumns* columns) {
  beginResetModel();
  displayColumns_ = columns;
  endResetModel();
  emit listSelectionChanged();
  emit columnsChanged();
}

void FileListModel::DisplayTextsChanged() {
  if (rowCount() == 0 || DisplayColumnCount() == 0) return;
  emit dataChanged(index(0, shownColumns_), index(rowCount() - 1, columnCount() - 1),
                   {Qt::DisplayRole});
}

void FileListModel::EntriesChanged() {
  beginResetModel();
  shownColumns_ = static_cast<int>(list_.ColumnCount());
  endResetModel();
  emit listSelectionChanged();
}

void FileListModel::EntriesReordered() {
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  emit rowsReordered();
}

void FileListModel::SelectionChanged() { emit listSelectionChanged(); }

void FileListModel::ColumnsChanged() {
  if (shownColumns_ != static_cast<int>(list_.ColumnCount())) {
    EntriesChanged();
  } else {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  }
  emit columnsChanged();
}

}  // namespace tunelot
