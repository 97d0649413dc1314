// What the main window tells a screen reader unasked: a copy's start, course and end, and
// the status lines and the free space once a command has changed them. Qt sends these
// events only while its accessibility bridge is active, so this runs through
// tools/with-accessibility on an X display (see tests/CMakeLists.txt), as under a screen
// reader; elsewhere it skips. The events are caught before they reach the bridge.
#include <QAccessible>
#include <QElapsedTimer>
#include <QtTest>
#include <filesystem>

#include "actions/copy_job.h"
#include "app/copy_announcements.h"
#include "app/stick_order_part.h"
#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/gui/screen_reader_log.h"
#include "support/gui/watching_writer.h"
#include "support/temp_dir.h"
#include "widgets/announcer.h"
#include "widgets/gauge.h"
#include "widgets/label_announcer.h"

namespace tunelot::testing {
namespace {

// Songs of 2502 bytes named song1.mp3 ... in `dir`.
void WriteSongs(const TempDir& dir, int count) {
  for (int i = 1; i <= count; ++i) {
    WriteFile(dir / ("song" + std::to_string(i) + ".mp3"), std::string(2502, 'x'));
  }
}

}  // namespace

class AccessibilityWindowEventsTest : public QObject {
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

  // The start says what is copied and how to stop it; the progress bar, named after the
  // job, tells each file done; the end says how it ended.
  void ACopyTellsItsStartEachFileDoneAndItsEnd() {
    TempDir dir;
    WriteSongs(dir, 3);
    WatchingWriter watcher;
    FormFixture fixture({.writer = &watcher});
    fixture.space.space = {1'000'000'000, 2'000'000'000};
    TFormTunelot& form = *fixture.form;
    QStringList gaugeNames;
    watcher.window = &form;
    watcher.beforeFile = [&] {
      gaugeNames << QAccessible::queryAccessibleInterface(form.Gauge1)->text(QAccessible::Name);
    };
    for (int i = 1; i <= 3; ++i)
      form.outputList().Append(Entry(dir / ("song" + std::to_string(i) + ".mp3")));
    std::filesystem::create_directory(dir / "stick");
    const QString stick = QString::fromStdString(dir / "stick");
    form.SaveTo->setText(stick);
    ScreenReaderLog log;
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);

    const QString job = "Copying 3 files to " + stick;
    QCOMPARE(log.announcements.mid(0, 2),
             QStringList({job + ". Esc stops.", "Copy completed. 3 file(s) copied."}));
    QCOMPARE(gaugeNames, QStringList({job, job, job}));
    QList<int> done;
    for (const ScreenReaderLog::Value& value : log.values) {
      QCOMPARE(value.maximum, 3);
      done << value.value;
    }
    // The files copied, then the same files read back.
    QCOMPARE(done, QList<int>({0, 1, 2, 3, 0, 1, 2, 3}));
    QCOMPARE(QAccessible::queryAccessibleInterface(form.Gauge1)->text(QAccessible::Name),
             QString("Copy progress"));
  }

  void AStoppedOrFailedCopySaysSo() {
    TempDir dir;
    WriteSongs(dir, 3);
    WatchingWriter watcher;
    FormFixture fixture({.writer = &watcher});
    fixture.space.space = {1'000'000'000, 2'000'000'000};
    TFormTunelot& form = *fixture.form;
    for (int i = 1; i <= 3; ++i)
      form.outputList().Append(Entry(dir / ("song" + std::to_string(i) + ".mp3")));
    std::filesystem::create_directory(dir / "stick");
    form.SaveTo->setText(QString::fromStdString(dir / "stick"));
    watcher.window = &form;
    watcher.beforeFile = [&] { QTest::keyClick(&form, Qt::Key_Escape); };
    ScreenReaderLog log;
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QVERIFY(log.announcements.contains(
        "Copy stopped. 1 file(s) copied; the other 2 file(s) were not copied."));

    log.announcements.clear();
    watcher.beforeFile = nullptr;
    form.SaveTo->setText(QString::fromStdString(dir / "missing"));
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QVERIFY2(log.announcements.contains("Copying ended with errors."),
             qPrintable(log.announcements.join(" | ")));
  }

  // Every few seconds a file: the first with the start, later ones once the pause has passed.
  void ACopyTellsAFileEveryFewSeconds() {
    QWidget window;
    Announcer announcer(&window);
    Gauge gauge(&window);
    auto now = std::chrono::steady_clock::time_point{};
    CopyAnnouncements copy(announcer, gauge, [&] { return now; });
    std::vector<std::string> sources;
    for (int i = 1; i <= 6; ++i) sources.push_back("/music/" + std::to_string(i) + ".mp3");
    const CopyJob job(sources, "/media/stick");
    ScreenReaderLog log;
    const std::chrono::milliseconds afterEachFile[] = {
        std::chrono::seconds(2), std::chrono::seconds(2), std::chrono::seconds(2),
        std::chrono::seconds(6), std::chrono::seconds(1), std::chrono::seconds(0)};
    copy.Started(job, "/media/stick");
    for (std::size_t i = 0; i < sources.size(); ++i) {
      copy.Copying(job, i);
      now += afterEachFile[i];
    }
    copy.Ended({false, "Copy completed. 6 file(s) copied."});
    QCOMPARE(log.announcements,
             QStringList({"Copying 6 files to /media/stick. Esc stops.", "File 4 of 6: 4.mp3",
                          "File 5 of 6: 5.mp3", "Copy completed. 6 file(s) copied."}));
  }

  // Once per command, when it has changed them: not per row, not per letter typed.
  void StatusLinesAndFreeSpaceAreToldOncePerCommand() {
    TempDir dir;
    WriteSongs(dir, 6);
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    ScreenReaderLog log;
    form.ReadFrom->setText(QString::fromStdString(dir.path()));
    QTest::mouseClick(form.BitBtnSelect, Qt::LeftButton);
    QTRY_COMPARE(log.announcements, QStringList{"6 file(s) in source list ( 14.66 KB )"});

    log.announcements.clear();
    form.inputList().SelectAll();
    QTest::mouseClick(form.fcShapeBtnMoveToOutput, Qt::LeftButton);
    QTRY_COMPARE(log.announcements, QStringList{"0 file(s) in source list ( 0.00 bytes ). "
                                                "6 file(s) in output list ( 14.66 KB )"});

    log.announcements.clear();
    QTest::keyClicks(form.SaveTo->lineEdit(), "/media/stick");
    QTRY_VERIFY(!log.announcements.isEmpty());
    QTest::qWait(LabelAnnouncer::kSettleMilliseconds * 2);
    QCOMPARE(log.announcements, QStringList{form.LabelSize->text()});

    // A command that changes nothing tells nothing.
    log.announcements.clear();
    QTest::mouseClick(form.fcShapeBtnMoveToOutput, Qt::LeftButton);
    QTest::qWait(LabelAnnouncer::kSettleMilliseconds * 2);
    QCOMPARE(log.announcements, QStringList());
  }

  void TheStickSettingsTellTheirNewState() {
    FormFixture fixture;
    StickOrderPart& order = fixture.form->stickOrder();
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(fixture.form->Stick1);
    for (int i = 0; i < menu->childCount(); ++i) menu->child(i);
    ScreenReaderLog log;
    order.NumberTheFileNames1->trigger();
    order.NumberTheFileNames1->trigger();
    QCOMPARE(log.checkedChanges,
             QStringList({"Number the file names: checked", "Number the file names: not checked"}));
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::AccessibilityWindowEventsTest)
#include "accessibility_window_events_test.moc"
