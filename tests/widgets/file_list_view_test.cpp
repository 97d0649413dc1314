#include <QAccessible>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/gui/qtest_main.h"
#include "widgets/file_list_view.h"

namespace tunelot::testing {
namespace {

constexpr int kRows = 1000;

std::string SongPath(int i) { return "/music/" + std::to_string(10000 + i) + ".mp3"; }

void Fill(FileList& list, int rows) {
  UpdateBracket bracket(list);
  for (int i = 0; i < rows; ++i) list.Append(Entry(SongPath(i)));
}

// The entries in reverse, then every third one moved to the front: a permutation that
// moves every entry.
std::vector<std::size_t> Scrambled(std::size_t count) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = count - 1 - i;
  std::stable_partition(order.begin(), order.end(), [](std::size_t i) { return i % 3 == 0; });
  return order;
}

std::set<std::string> SelectedPaths(const FileList& list) {
  std::set<std::string> paths;
  for (const Entry& entry : list.Entries()) {
    if (entry.selected) paths.insert(entry.path);
  }
  return paths;
}

QString Shown(const FileListView& view, int row) {
  return view.model()->data(view.model()->index(row, 0)).toString();
}

// What the view shows must be the list: its rows, its selected flags, its focused entry.
void VerifyViewShowsList(const FileListView& view, const FileList& list) {
  QCOMPARE(view.model()->rowCount(), static_cast<int>(list.Count()));
  for (int row = 0; row < static_cast<int>(list.Count()); ++row) {
    const Entry& entry = list.At(static_cast<std::size_t>(row));
    QCOMPARE(Shown(view, row), QString::fromStdString(entry.path));
    QCOMPARE(view.selectionModel()->isRowSelected(row, {}), entry.selected);
  }
  const std::ptrdiff_t focused = list.FocusedIndex();
  QCOMPARE(view.currentIndex().row(), focused == kNone ? -1 : static_cast<int>(focused));
}

class ShownList {
 public:
  ShownList() : view(list) {
    view.resize(400, 300);
    Fill(list, kRows);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
  }
  FileList list;
  FileListView view;
};

}  // namespace

class FileListViewTest : public QObject {
  Q_OBJECT

 private slots:
  void AReorderShowsTheNewOrderWithSelectionAndCurrentCarried() {
    ShownList shown;
    FileList& list = shown.list;
    {
      UpdateBracket bracket(list);
      for (int i = 0; i < kRows; i += 7) list.SetSelected(static_cast<std::size_t>(i), true);
      list.SetFocused(500);
    }
    const std::set<std::string> selected = SelectedPaths(list);
    const std::string focused = list.At(500).path;
    QSignalSpy resets(shown.view.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(shown.view.model(), &QAbstractItemModel::dataChanged);

    list.Reorder(Scrambled(list.Count()));

    QCOMPARE(resets.count(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<QModelIndex>(), shown.view.model()->index(0, 0));
    QCOMPARE(changes.at(0).at(1).value<QModelIndex>().row(), kRows - 1);
    QCOMPARE(SelectedPaths(list), selected);
    QCOMPARE(list.At(static_cast<std::size_t>(list.FocusedIndex())).path, focused);
    VerifyViewShowsList(shown.view, list);
    QVERIFY(
        shown.view.viewport()->rect().intersects(shown.view.visualRect(shown.view.currentIndex())));
  }

  void AReorderKeepsTheScrollPositionWithoutAFocusedEntry() {
    ShownList shown;
    shown.list.SetFocused(kNone);
    shown.view.verticalScrollBar()->setValue(400);
    shown.list.SetSelected(3, true);
    QCOMPARE(shown.view.verticalScrollBar()->value(), 400);
    shown.list.Reorder(Scrambled(shown.list.Count()));
    QCOMPARE(shown.view.verticalScrollBar()->value(), 400);
    VerifyViewShowsList(shown.view, shown.list);
  }

  void SelectAllIsOneSelectionChangeOfOneRange() {
    ShownList shown;
    QSignalSpy changes(shown.view.selectionModel(), &QItemSelectionModel::selectionChanged);
    shown.list.SelectAll();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<QItemSelection>().size(), 1);
    VerifyViewShowsList(shown.view, shown.list);
  }

  // The view's listeners hear of the rows whose selection changed, and of no other.
  void ANewScatteredSelectionIsToldAsTheRowsThatChanged() {
    ShownList shown;
    FileList& list = shown.list;
    const auto selectEvery = [&list](std::size_t step) {
      UpdateBracket bracket(list);
      for (std::size_t i = 0; i < list.Count(); ++i) list.SetSelected(i, i % step == 0);
    };
    selectEvery(3);
    QSignalSpy changes(shown.view.selectionModel(), &QItemSelectionModel::selectionChanged);
    selectEvery(5);
    QCOMPARE(changes.count(), 1);
    std::set<int> added;
    std::set<int> removed;
    for (const QModelIndex& index : changes.at(0).at(0).value<QItemSelection>().indexes()) {
      if (index.column() == 0) added.insert(index.row());
    }
    for (const QModelIndex& index : changes.at(0).at(1).value<QItemSelection>().indexes()) {
      if (index.column() == 0) removed.insert(index.row());
    }
    for (int row = 0; row < kRows; ++row) {
      QCOMPARE(added.count(row) == 1, row % 5 == 0 && row % 3 != 0);
      QCOMPARE(removed.count(row) == 1, row % 3 == 0 && row % 5 != 0);
    }
    VerifyViewShowsList(shown.view, list);
    selectEvery(5);
    QCOMPARE(changes.count(), 1);
  }

  // A screen reader holds the rows' accessible objects; after each change they must tell
  // the row's entry and whether it is selected.
  // A cell too narrow for its text shows the whole text as its tool tip, in any column; a
  // cell that shows all of its text keeps the list's own hint.
  void ACutOffCellShowsItsWholeTextAsItsToolTip() {
    FileList list;
    list.AddColumn("Title");
    const std::string longPath = "/music/" + std::string(120, 'a') + "/song.mp3";
    Entry cut(longPath);
    cut.subItems.push_back({"A title far too long for a column of sixty pixels", 0});
    list.Append(cut);
    Entry whole("/a.mp3");
    whole.subItems.push_back({"Hi", 0});
    list.Append(whole);
    list.SetColumnWidth(1, 60);
    FileListView view(list);
    view.setToolTip("Right click for more options");
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    struct Case {
      int row;
      int column;
      QString tip;
    };
    const Case cases[] = {
        {0, 0, QString::fromStdString(longPath)},
        {0, 1, "A title far too long for a column of sixty pixels"},
        {1, 0, "Right click for more options"},
        {1, 1, "Right click for more options"},
    };
    for (const Case& c : cases) {
      QToolTip::hideText();
      QTRY_VERIFY(!QToolTip::isVisible());
      view.scrollTo(view.model()->index(c.row, c.column));
      const QRect cell = view.visualRect(view.model()->index(c.row, c.column));
      const QPoint at = cell.intersected(view.viewport()->rect()).center();
      QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
      QApplication::sendEvent(view.viewport(), &help);
      QTRY_VERIFY(QToolTip::isVisible());
      QCOMPARE(QToolTip::text(), c.tip);
    }
  }

  // The column that spans the list stops at its maximum in a window of the designed size;
  // as much wider as the window is, so much wider may it grow.
  void TheSpanningColumnGrowsWithTheWindow() {
    FileList list;
    Fill(list, 3);
    FileListView view(list);
    view.resize(900, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.header()->sectionSize(0), 500);
    view.SetExtraWindowWidth(300);
    QCOMPARE(view.header()->sectionSize(0), 800);
    view.SetExtraWindowWidth(600);
    QCOMPARE(view.header()->sectionSize(0), view.viewport()->width());
    view.SetExtraWindowWidth(-100);
    QCOMPARE(view.header()->sectionSize(0), 500);
  }

  void HeldAccessibleRowsTellTheirEntriesAfterEachChange() {
    ShownList shown;
    FileList& list = shown.list;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&shown.view);
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    const int columns = shown.view.model()->columnCount();
    std::vector<QAccessibleInterface*> rows;
    for (int row = 0; row < kRows; ++row) rows.push_back(table->child((row + 1) * columns));
    const auto verify = [&] {
      QCOMPARE(table->tableInterface()->rowCount(), static_cast<int>(list.Count()));
      QCOMPARE(table->tableInterface()->selectedRowCount(), static_cast<int>(list.SelectedCount()));
      for (int row = 0; row < kRows; ++row) {
        const Entry& entry = list.At(static_cast<std::size_t>(row));
        QCOMPARE(rows[static_cast<std::size_t>(row)]->text(QAccessible::Name),
                 QString::fromStdString(entry.path));
        QCOMPARE(bool(rows[static_cast<std::size_t>(row)]->state().selected), entry.selected);
      }
    };
    const std::vector<std::function<void()>> changes = {
        [&] {
          list.SetSelected(10, true);
          list.SetSelected(11, true);
        },
        [&] { list.Reorder(Scrambled(list.Count())); },
        [&] { list.SelectAll(); },
        [&] { list.Reorder(Scrambled(list.Count())); },
        [&] { list.ClearSelection(); },
    };
    for (const auto& change : changes) {
      change();
      verify();
      if (QTest::currentTestFailed()) return;
    }
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::FileListViewTest)
#include "file_list_view_test.moc"
