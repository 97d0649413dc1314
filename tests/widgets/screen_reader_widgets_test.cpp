// What screen readers see of the program's own widgets and of its menus, through Qt's
// accessibility interfaces.
#include <QAccessible>
#include <QActionGroup>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "support/gui/menu_of_every_kind.h"
#include "support/gui/qtest_main.h"
#include "widgets/accessible_interfaces.h"
#include "widgets/announcer.h"
#include "widgets/gauge.h"
#include "widgets/link_label.h"
#include "widgets/menu_accessible.h"

namespace tunelot::testing {
namespace {

QAccessibleInterface* Accessible(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class ScreenReaderWidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { UseOwnAccessibleInterfaces(); }

  void CheckableItemsReadAsSettingsAndCommandsAsMenuItems() {
    MenuOfEveryKind f;
    struct Case {
      QAction* action;
      QAccessible::Role role;
      const char* name;
      bool checkable;
    };
    const Case cases[] = {
        {f.command, QAccessible::MenuItem, "Check order on the stick", false},
        {f.setting, QAccessible::CheckBox, "Number the file names", true},
        {f.separator, QAccessible::Separator, "", false},
        {f.submenu->menuAction(), QAccessible::MenuItem, "Playlist style", false},
        {f.styles[0], QAccessible::RadioButton, "M3U8 (UTF-8)", true},
        {f.styles[1], QAccessible::RadioButton, "Car M3U", true},
        {f.nonExclusive, QAccessible::CheckBox, "Rock & Roll", true},
    };
    for (const Case& c : cases) {
      QAccessibleInterface* item = Accessible(c.action);
      QVERIFY2(item != nullptr, c.name);
      QCOMPARE(item->role(), c.role);
      QCOMPARE(item->text(QAccessible::Name), QString(c.name));
      QCOMPARE(bool(item->state().checkable), c.checkable);
      QCOMPARE(bool(item->state().checked), c.action->isChecked());
      // Each item is found where its menu says it is, and leads back to its menu.
      QAccessibleInterface* menu = item->parent();
      QVERIFY(menu != nullptr);
      QCOMPARE(menu->child(menu->indexOfChild(item)), item);
    }
    QCOMPARE(Accessible(f.command)->text(QAccessible::Accelerator),
             QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText));
    QCOMPARE(Accessible(f.setting)->text(QAccessible::Accelerator),
             QKeySequence(Qt::ALT | Qt::Key_N).toString(QKeySequence::NativeText));
    // The submenu hangs below the item that opens it.
    QAccessibleInterface* opener = Accessible(f.submenu->menuAction());
    QCOMPARE(opener->childCount(), 1);
    QCOMPARE(opener->child(0), Accessible(f.submenu));
    QCOMPARE(Accessible(f.submenu)->parent(), opener);
    QCOMPARE(opener->parent(), Accessible(f.menu));
    QCOMPARE(Accessible(f.menu)->parent(), Accessible(f.menu->menuAction()));
    QCOMPARE(Accessible(f.menu->menuAction())->parent(), Accessible(f.window.menuBar()));
  }

  void ItemsOfAnOpenMenuTellFocusAndPlace() {
    MenuOfEveryKind f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.menu->popup(f.window.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(f.menu));
    f.menu->setActiveAction(f.setting);
    QAccessibleInterface* setting = Accessible(f.setting);
    QVERIFY(setting->state().focused);
    QVERIFY(!setting->state().invisible);
    QVERIFY(!Accessible(f.command)->state().focused);
    QCOMPARE(setting->rect(), f.menu->actionGeometry(f.setting).translated(f.menu->pos()));
    QCOMPARE(
        Accessible(f.menu)->childAt(setting->rect().center().x(), setting->rect().center().y()),
        setting);
    f.menu->hide();
    QVERIFY(setting->state().invisible);
  }

  void AScreenReaderTogglesASettingAsTheMenuDoes() {
    MenuOfEveryKind f;
    QAccessibleInterface* setting = Accessible(f.setting);
    QAccessibleActionInterface* actions = setting->actionInterface();
    QVERIFY(actions != nullptr);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(f.setting->isChecked());
    QVERIFY(setting->state().checked);
    Accessible(f.styles[0])
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(Accessible(f.styles[0])->state().checked);
    QVERIFY(!Accessible(f.styles[1])->state().checked);
    // A disabled setting stays as it is.
    f.setting->setEnabled(false);
    actions->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(f.setting->isChecked());
    QVERIFY(setting->state().disabled);
    QCOMPARE(Accessible(f.command)->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    QCOMPARE(Accessible(f.submenu->menuAction())->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::showMenuAction()});
  }

  void TheGaugeIsAProgressBarWithAValue() {
    Gauge gauge;
    gauge.setAccessibleName("Copy progress");
    QAccessibleInterface* bar = Accessible(&gauge);
    QCOMPARE(bar->role(), QAccessible::ProgressBar);
    QCOMPARE(bar->text(QAccessible::Name), QString("Copy progress"));
    QVERIFY(bar->state().readOnly);
    QAccessibleValueInterface* value = bar->valueInterface();
    QVERIFY(value != nullptr);
    struct Case {
      int min, max, progress;
      const char* shown;
    };
    for (const Case& c : {Case{0, 40, 4, "10%"}, Case{0, 3, 3, "100%"}, Case{5, 5, 5, "0%"}}) {
      gauge.setMinValue(c.min);
      gauge.setMaxValue(c.max);
      gauge.setProgress(c.progress);
      QCOMPARE(value->minimumValue().toInt(), c.min);
      QCOMPARE(value->maximumValue().toInt(), c.max);
      QCOMPARE(value->currentValue().toInt(), c.progress);
      QCOMPARE(bar->text(QAccessible::Value), QString(c.shown));
    }
  }

  void EachMessageStaysOnANotificationOfItsOwn() {
    QWidget window;
    Announcer announcer(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList messages = {"Copying 3 files to /media/stick. Esc stops.",
                                  "File 2 of 3: b.mp3", "Copy completed. 3 file(s) copied."};
    for (const QString& message : messages) announcer.Announce(message);
    QStringList kept;
    for (QWidget* notice : window.findChildren<Notice*>()) {
      QAccessibleInterface* accessible = Accessible(notice);
      QCOMPARE(accessible->role(), QAccessible::Notification);
      QVERIFY(!accessible->state().invisible);
      QVERIFY(!accessible->state().focusable);
      QVERIFY(!notice->focusPolicy());
      if (!accessible->text(QAccessible::Name).isEmpty()) {
        kept << accessible->text(QAccessible::Name);
      }
    }
    QCOMPARE(kept, messages);
  }

  void TheLinkIsReachedByTabAndOpenedByEnterOrSpace() {
    QWidget window;
    auto* before = new QPushButton("OK", &window);
    auto* link = new LinkLabel("https://example.org/", &window);
    window.setTabOrder(before, link);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), link);
    QSignalSpy clicked(link, &LinkLabel::clicked);
    QTest::keyClick(link, Qt::Key_Return);
    QTest::keyClick(link, Qt::Key_Enter);
    QTest::keyClick(link, Qt::Key_Space);
    QTest::keyClick(link, Qt::Key_A);
    QTest::keyClick(link, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicked.size(), 3);
    QAccessibleInterface* accessible = Accessible(link);
    QCOMPARE(accessible->role(), QAccessible::Link);
    QCOMPARE(accessible->text(QAccessible::Name), QString("https://example.org/"));
    QVERIFY(accessible->state().focusable && accessible->state().linked);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), 4);
  }

  void AccessMarksLeaveTheCaption() {
    const std::pair<const char*, const char*> cases[] = {
        {"&File", "File"},          {"E&xit", "Exit"},         {"Rock && Roll", "Rock & Roll"},
        {"&&Co &Save", "&Co Save"}, {"Trailing&", "Trailing"}, {"", ""},
    };
    for (const auto& [caption, shown] : cases) {
      QCOMPARE(WithoutAccessMarks(caption), QString(shown));
    }
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::ScreenReaderWidgetsTest)
#include "screen_reader_widgets_test.moc"
