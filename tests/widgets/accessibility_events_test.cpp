// Runs with Qt's accessibility bridge active, as under a screen reader: through
// tools/with-accessibility on an X display (see tests/CMakeLists.txt). Elsewhere it skips.
#include <QAccessible>
#include <QElapsedTimer>
#include <QtTest>
#include <functional>
#include <string>
#include <vector>

#include "support/gui/qtest_main.h"
#include "widgets/file_list_view.h"

namespace tunelot::testing {
namespace {

constexpr int kRows = 20000;

struct Heard {
  QAccessible::Event type;
  int child;
  int modelChange;  // -1 unless a table model change
  QString name;     // of the child the event is about
};

std::vector<Heard>* heardEvents = nullptr;
QObject* listened = nullptr;

void Listen(QAccessibleEvent* event) {
  if (heardEvents == nullptr || event->object() != listened) return;
  int modelChange = -1;
  if (event->type() == QAccessible::TableModelChanged) {
    modelChange = static_cast<QAccessibleTableModelChangeEvent*>(event)->modelChangeType();
  }
  QString name;
  if (event->child() >= 0) {
    const QAccessibleInterface* child = event->accessibleInterface();
    name = child != nullptr ? child->text(QAccessible::Name) : QString("(no row)");
  }
  heardEvents->push_back({event->type(), event->child(), modelChange, name});
}

int Count(const std::vector<Heard>& heard, QAccessible::Event type, int modelChange = -1) {
  int count = 0;
  for (const Heard& event : heard) {
    if (event.type == type && event.modelChange == modelChange) ++count;
  }
  return count;
}

std::vector<std::size_t> Reversed(std::size_t count) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = count - 1 - i;
  return order;
}

}  // namespace

class AccessibilityEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 10000) QTest::qWait(50);
    if (!QAccessible::isActive()) {
      QSKIP("Qt's accessibility bridge is not active: run through tools/with-accessibility");
    }
  }

  void init() {
    heard.clear();
    heardEvents = &heard;
    previousHandler = QAccessible::installUpdateHandler(Listen);
  }

  void cleanup() {
    QAccessible::installUpdateHandler(previousHandler);
    heardEvents = nullptr;
    listened = nullptr;
  }

  // One event of the change's kind for a whole list, never one for each row.
  void EachOperationIsOneEventOfItsKind() {
    FileList list;
    FileListView view(list);
    listened = &view;
    view.resize(400, 300);
    {
      UpdateBracket bracket(list);
      for (int i = 0; i < kRows; ++i) list.Append(Entry("/music/" + std::to_string(i) + ".mp3"));
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int columns = view.model()->columnCount();
    struct Case {
      const char* name;
      std::function<void()> change;
      QAccessible::Event type;
      int modelChange;
      int firstChild;
    };
    const std::vector<Case> cases = {
        {"select all", [&] { list.SelectAll(); }, QAccessible::SelectionAdd, -1, columns},
        {"reorder", [&] { list.Reorder(Reversed(list.Count())); }, QAccessible::TableModelChanged,
         QAccessibleTableModelChangeEvent::DataChanged, -1},
        {"deselect from row 5",
         [&] {
           UpdateBracket bracket(list);
           for (std::size_t i = 5; i < list.Count(); ++i) list.SetSelected(i, false);
         },
         QAccessible::SelectionRemove, -1, 6 * columns},
        {"remove", [&] { list.RemoveSelected(); }, QAccessible::TableModelChanged,
         QAccessibleTableModelChangeEvent::ModelReset, -1},
    };
    for (const Case& c : cases) {
      heard.clear();
      c.change();
      QCOMPARE(Count(heard, c.type, c.modelChange), 1);
      QVERIFY2(heard.size() <= 3, c.name);
      if (c.firstChild >= 0) {
        for (const Heard& event : heard) {
          if (event.type == c.type) QCOMPARE(event.child, c.firstChild);
        }
      }
      QCOMPARE(Count(heard, QAccessible::TableModelChanged,
                     QAccessibleTableModelChangeEvent::ModelReset),
               c.modelChange == QAccessibleTableModelChangeEvent::ModelReset ? 1 : 0);
    }
  }

  // Rows just added are laid out before screen readers are told of them.
  void AnEventNamesARowAddedJustBefore() {
    FileList list;
    FileListView view(list);
    listened = &view;
    for (int i = 0; i < 100; ++i) list.Append(Entry("/music/" + std::to_string(i) + ".mp3"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    heard.clear();
    list.Append(Entry("/music/added.mp3"));
    list.SetSelected(100, true);
    list.Reorder(Reversed(list.Count()));
    list.SetSelected(1, true);
    QStringList named;
    for (const Heard& event : heard) {
      if (event.type == QAccessible::SelectionAdd) named.append(event.name);
    }
    QCOMPARE(named, QStringList({"/music/added.mp3", "/music/added.mp3", "/music/99.mp3"}));
  }

  // The rows' accessible objects that a screen reader holds outlive a reorder and tell the
  // entries now in their rows.
  void HeldRowsOutliveAReorder() {
    FileList list;
    FileListView view(list);
    listened = &view;
    for (int i = 0; i < 100; ++i) list.Append(Entry("/music/" + std::to_string(i) + ".mp3"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&view);
    const int columns = view.model()->columnCount();
    std::vector<QAccessible::Id> held;
    for (int row = 0; row < 100; ++row) {
      held.push_back(QAccessible::uniqueId(table->child((row + 1) * columns)));
    }
    list.Reorder(Reversed(list.Count()));
    for (int row = 0; row < 100; ++row) {
      QAccessibleInterface* cell = QAccessible::accessibleInterface(held[std::size_t(row)]);
      QVERIFY(cell != nullptr);
      QCOMPARE(cell->text(QAccessible::Name),
               QString::fromStdString(list.At(std::size_t(row)).path));
    }
  }

 private:
  std::vector<Heard> heard;
  QAccessible::UpdateHandler previousHandler = nullptr;
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::AccessibilityEventsTest)
#include "accessibility_events_test.moc"
