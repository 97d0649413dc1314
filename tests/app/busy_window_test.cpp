#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/gui/form_fixture.h"
#include "support/gui/paint_counter.h"
#include "support/gui/qtest_main.h"
#include "support/list_builders.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

// Waits until the test lets the work go on, as work on a big list would keep going; gives
// up after a while so that a window that stops handling its events fails the test instead
// of hanging it.
void WaitForRelease(const std::atomic<bool>& released) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!released && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A folder scan held as a walk of a big tree.
struct HeldScan {
  void operator()(const std::string&, std::vector<std::string>& found) {
    ++started;
    WaitForRelease(released);
    if (fail) throw std::runtime_error("the scan broke off");
    found = paths;
    ++finished;
  }
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::atomic<bool> released{false};
  std::atomic<bool> fail{false};
  std::vector<std::string> paths;
};

// The duplicate test and sort of the found paths, held as on a big list.
struct HeldPlan {
  SortedAddition operator()(const FileList& list, std::vector<std::string> found,
                            const Collator& collator) {
    ++started;
    WaitForRelease(released);
    SortedAddition addition = PlanSortedAddition(list, std::move(found), collator);
    ++finished;
    return addition;
  }
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::atomic<bool> released{false};
};

// The window, with its folder scan (and, when given, the plan of what the scan adds) held.
struct ScanFixture : FormFixture {
  explicit ScanFixture(HeldScan& scan, HeldPlan* plan = nullptr) {
    form->SetFolderScan([&scan](const std::string& folder, std::vector<std::string>& found) {
      scan(folder, found);
    });
    if (plan != nullptr) {
      form->SetAdditionPlan(
          [plan](const FileList& list, std::vector<std::string> found, const Collator& collator) {
            return (*plan)(list, std::move(found), collator);
          });
    }
  }
};

}  // namespace

class BusyWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // While the scan runs, a timer fires, the window paints, and a second "Get files" is
  // refused; the found files arrive once the scan ends.
  void WindowRunsItsEventsDuringTheScan() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "abc");
    HeldScan scan;
    scan.paths = {dir / "a.mp3"};
    ScanFixture fixture(scan);
    fixture.form->ReadFrom->setText(QString::fromStdString(dir.path()));
    PaintCounter counter;
    fixture.form->AdvListView1->viewport()->installEventFilter(&counter);
    bool timerRanDuringScan = false;
    bool paintedDuringScan = false;
    int paintsBefore = 0;
    QTimer watch;
    // Lets the scan end once the list has been painted again after the update below.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (counter.paints == paintsBefore) return;
      paintedDuringScan = scan.finished == 0;
      scan.released = true;
      watch.stop();
    });
    QTimer::singleShot(0, fixture.form.get(), [&] {
      // The scan cannot end before the watch lets it go on (or gives up after a while).
      timerRanDuringScan = scan.finished == 0;
      QTest::mouseClick(fixture.form->BitBtnSelect, Qt::LeftButton);
      paintsBefore = counter.paints;
      fixture.form->AdvListView1->viewport()->update();
      watch.start(5);
    });
    QTest::mouseClick(fixture.form->BitBtnSelect, Qt::LeftButton);
    QVERIFY(timerRanDuringScan);
    QVERIFY(paintedDuringScan);
    QCOMPARE(scan.started.load(), 1);
    QCOMPARE(fixture.form->inputList().Count(), std::size_t{1});
    QCOMPARE(fixture.form->Label2->text(), QString("1 file(s) in source list ( 3.00 bytes )"));
    QVERIFY(fixture.dialogs.Log().isEmpty());
  }

  // While the found paths are tested for duplicates and sorted, a timer fires, the list
  // paints as it stood, and a second "Get files" is refused; then the list takes the new
  // entries in order, with one change.
  void WindowRunsItsEventsWhileTheFoundPathsAreSorted() {
    TempDir dir;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) WriteFile(dir / name, "abc");
    HeldScan scan;
    scan.released = true;
    scan.paths = {dir / "c.mp3"};
    HeldPlan plan;
    plan.released = true;
    ScanFixture fixture(scan, &plan);
    fixture.form->ReadFrom->setText(QString::fromStdString(dir.path()));
    QTest::mouseClick(fixture.form->BitBtnSelect, Qt::LeftButton);
    QCOMPARE(fixture.form->inputList().Count(), std::size_t{1});
    scan.paths = {dir / "b.mp3", dir / "c.mp3", dir / "a.mp3"};
    plan.released = false;
    PaintCounter counter;
    fixture.form->AdvListView1->viewport()->installEventFilter(&counter);
    CountingObserver seen;
    fixture.form->inputList().AddObserver(&seen);
    bool timerRanDuringPlan = false;
    bool paintedDuringPlan = false;
    std::size_t countDuringPlan = 0;
    int paintsBefore = 0;
    QTimer watch;
    // Lets the plan end once the list has been painted again after the update below.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (counter.paints == paintsBefore) return;
      paintedDuringPlan = plan.finished == 1;
      countDuringPlan = fixture.form->inputList().Count();
      plan.released = true;
      watch.stop();
    });
    QTimer watchStart;
    // Clicks again and asks for a paint once the plan has started.
    QObject::connect(&watchStart, &QTimer::timeout, [&] {
      if (plan.started < 2) return;
      timerRanDuringPlan = plan.finished == 1;
      QTest::mouseClick(fixture.form->BitBtnSelect, Qt::LeftButton);
      paintsBefore = counter.paints;
      fixture.form->AdvListView1->viewport()->update();
      watch.start(5);
      watchStart.stop();
    });
    watchStart.start(5);
    QTest::mouseClick(fixture.form->BitBtnSelect, Qt::LeftButton);
    fixture.form->inputList().RemoveObserver(&seen);
    QVERIFY(timerRanDuringPlan);
    QVERIFY(paintedDuringPlan);
    QCOMPARE(countDuringPlan, std::size_t{1});
    QCOMPARE(scan.started.load(), 2);
    QCOMPARE(plan.finished.load(), 2);
    QCOMPARE(PathsOf(fixture.form->inputList()),
             (std::vector<std::string>{dir / "a.mp3", dir / "b.mp3", dir / "c.mp3"}));
    QCOMPARE(seen.entries, 1);
    QCOMPARE(fixture.form->Label2->text(), QString("3 file(s) in source list ( 9.00 bytes )"));
    QVERIFY(fixture.dialogs.Log().isEmpty());
  }

  // A scan that fails reaches the error report, and the window takes commands again.
  void AFailedScanLeavesTheWindowUsable() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "abc");
    HeldScan scan;
    scan.paths = {dir / "a.mp3"};
    scan.released = true;
    scan.fail = true;
    ScanFixture fixture(scan);
    fixture.form->ReadFrom->setText(QString::fromStdString(dir.path()));
    QTest::mouseClick(fixture.form->BitBtnSelect, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.Log(), QStringList({"report: the scan broke off"}));
    QCOMPARE(fixture.form->Label2->text(), QString("0 file(s) in input list ( 0 bytes )"));
    scan.fail = false;
    QTest::mouseClick(fixture.form->BitBtnSelect, Qt::LeftButton);
    QCOMPARE(scan.started.load(), 2);
    QCOMPARE(fixture.form->inputList().Count(), std::size_t{1});
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::BusyWindowTest)
#include "busy_window_test.moc"
