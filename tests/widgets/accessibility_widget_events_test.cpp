// What the program's own widgets tell screen readers unasked. Qt sends these events only
// while its accessibility bridge is active, so this runs through tools/with-accessibility on
// an X display (see tests/CMakeLists.txt), as under a screen reader; elsewhere it skips. The
// events are caught by an update handler before they reach the bridge.
#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest>

#include "support/gui/menu_of_every_kind.h"
#include "support/gui/qtest_main.h"
#include "support/gui/screen_reader_log.h"
#include "widgets/accessible_interfaces.h"
#include "widgets/announcer.h"
#include "widgets/gauge.h"
#include "widgets/label_announcer.h"

namespace tunelot::testing {

class AccessibilityWidgetEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    UseOwnAccessibleInterfaces();
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 10000) QTest::qWait(50);
    if (!QAccessible::isActive()) {
      QSKIP("Qt's accessibility bridge is not active: run through tools/with-accessibility");
    }
  }

  void ASettingTellsEachNewState() {
    MenuOfEveryKind f;
    // Screen readers meet the items as the menus list them.
    for (QMenu* shown : {f.menu, f.submenu}) {
      QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(shown);
      for (int i = 0; i < menu->childCount(); ++i) menu->child(i);
    }
    ScreenReaderLog log;
    f.setting->setChecked(true);
    f.setting->setChecked(true);
    f.setting->trigger();
    f.styles[0]->trigger();
    QCOMPARE(log.checkedChanges,
             QStringList({"Number the file names: checked", "Number the file names: not checked",
                          "Car M3U: not checked", "M3U8 (UTF-8): checked"}));
  }

  void TheGaugeTellsEachChangeOfItsValue() {
    Gauge gauge;
    gauge.setAccessibleName("Copy progress");
    ScreenReaderLog log;
    gauge.setMaxValue(40);
    gauge.setProgress(3);
    gauge.setProgress(3);
    gauge.addProgress(1);
    gauge.setMaxValue(40);
    QCOMPARE(log.values.size(), std::size_t(3));
    const std::pair<int, int> told[] = {{0, 40}, {3, 40}, {4, 40}};
    for (std::size_t i = 0; i < 3; ++i) {
      QCOMPARE(log.values[i].value, told[i].first);
      QCOMPARE(log.values[i].maximum, told[i].second);
      QCOMPARE(log.values[i].name, QString("Copy progress"));
    }
  }

  void EachMessageAppearsAsANotification() {
    QWidget window;
    Announcer announcer(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ScreenReaderLog log;
    // More messages than notices: each is heard as it was, when it appears.
    QStringList messages;
    for (int i = 1; i <= 6; ++i) messages << "File " + QString::number(i) + " of 6";
    for (const QString& message : messages) announcer.Announce(message);
    QCOMPARE(log.announcements, messages);
  }

  void ChangedLabelsAreToldOnceWhenTheyHaveSettled() {
    QWidget window;
    Announcer announcer(&window);
    auto* first = new QLabel("0 file(s) in input list ( 0 bytes )", &window);
    auto* second = new QLabel("0 file(s) in output list ( 0 bytes )", &window);
    auto* space = new QLabel(&window);
    bool working = false;
    LabelAnnouncer labels(announcer, {first, second, space}, [&] { return !working; });
    ScreenReaderLog log;

    // Two commands in quick succession: one message with both new texts.
    first->setText("5 file(s) in source list ( 12.22 KB )");
    labels.CommandEnded();
    second->setText("1 file(s) in output list ( 2.44 KB )");
    labels.CommandEnded();
    QTest::qWait(LabelAnnouncer::kSettleMilliseconds / 2);
    QVERIFY(log.announcements.isEmpty());
    QTRY_COMPARE(log.announcements, QStringList{"5 file(s) in source list ( 12.22 KB ). "
                                                "1 file(s) in output list ( 2.44 KB )"});

    // A text set again as it was is not news; one typed letter by letter is told once.
    log.announcements.clear();
    first->setText("5 file(s) in source list ( 12.22 KB )");
    labels.CommandEnded();
    for (const char* text : {"Free", "Free: 1", "Free: 1.2 GB"}) {
      space->setText(text);
      labels.CommandEnded();
    }
    QTRY_COMPARE(log.announcements, QStringList{"Free: 1.2 GB"});

    // While work is under way, the news waits for the command's end.
    log.announcements.clear();
    working = true;
    second->setText("2 file(s) in output list ( 4.88 KB )");
    labels.CommandEnded();
    QTest::qWait(LabelAnnouncer::kSettleMilliseconds * 2);
    QVERIFY(log.announcements.isEmpty());
    working = false;
    labels.CommandEnded();
    QTRY_COMPARE(log.announcements, QStringList{"2 file(s) in output list ( 4.88 KB )"});
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::AccessibilityWidgetEventsTest)
#include "accessibility_widget_events_test.moc"
