#pragma once

#include <QAbstractTableModel>
#include <string>
#include <unordered_map>

#include "lists/column_share.h"
#include "lists/file_list.h"

namespace tunelot {

// Columns shown after the list's own whose texts the list does not hold, so that they are
// neither saved nor copied with it: a display layer asked for a cell's text as it is painted.
class DisplayColumns {
 public:
  virtual int Count() const = 0;
  virtual QString Caption(int column) const = 0;
  // How wide the column is shown, and how it gives way in a narrow list.
  virtual SideColumnRoom Room(int column) const = 0;
  virtual QString Text(const std::string& path, int column) const = 0;

 protected:
  ~DisplayColumns() = default;
};

// Presents a core FileList to a view. An update bracket of the list becomes one model
// reset, so a change of 100,000 rows redraws once. A reorder becomes one change of the
// data of every row instead, so that the rows' accessible objects, which a screen reader
// holds, are kept rather than all thrown away and made again.
class FileListModel : public QAbstractTableModel, private FileListObserver {
  Q_OBJECT

 public:
  explicit FileListModel(FileList& list, QObject* parent = nullptr);
  ~FileListModel() override;

  FileList& list() { return list_; }
  const FileList& list() const { return list_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Shows `columns` (or none, with null) after the list's own columns.
  void SetDisplayColumns(const DisplayColumns* columns);
  // The display columns' texts may differ from those shown.
  void DisplayTextsChanged();
  // The columns of the list itself; those after them are display columns.
  int ListColumnCount() const { return shownColumns_; }
  const DisplayColumns* displayColumns() const { return displayColumns_; }
  // Marks the entries of these paths with a warning: an icon before the path, and the
  // text in the tooltip and in what a screen reader reads of the path. Replaces the marks
  // before; marks follow their path as the list changes.
  void SetMarks(std::unordered_map<std::string, std::string> marks);

 signals:
  // The entries' selected flags or focus mark may differ from the view's.
  void listSelectionChanged();
  // The rows show other entries: the view's selection no longer belongs to its rows.
  void rowsReordered();
  // Column captions or widths changed without a change of the column count.
  void columnsChanged();

 private:
  void EntriesChanged() override;
  void EntriesReordered() override;
  void SelectionChanged() override;
  void ColumnsChanged() override;
  QVariant MarkData(const Entry& entry, int role) const;

  int DisplayColumnCount() const;

  FileList& list_;
  std::unordered_map<std::string, std::string> marks_;
  int shownColumns_;
  const DisplayColumns* displayColumns_ = nullptr;
};

}  // namespace tunelot
