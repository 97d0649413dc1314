#include <QtTest>

#include "actions/stick_writer.h"
#include "app/form_tunelot.h"
#include "support/gui/fake_dialogs.h"
#include "support/gui/fake_report.h"
#include "support/gui/fake_shell.h"
#include "support/gui/form_fixture.h"
#include "widgets/window_fit.h"

namespace tunelot::testing {

// The main window on a screen of 900 by 450, smaller than the window's designed size.
class SmallScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void TheWindowOpensAsLargeAsTheScreenAllows() {
    FakeDialogs dialogs;
    SystemStickWriter writer;
    FakeSpaceQuery space;
    FakeShell shell;
    DirectReportOutput reportOutput;
    TFormTunelot form(FormServices{&dialogs, &writer, &space, &shell, &reportOutput}, "1.0");
    const QRect screen = form.screen()->availableGeometry();
    QCOMPARE(screen, QRect(0, 0, 900, 450));
    // The width and the height with the title bar to come fill the screen.
    QCOMPARE(form.pos(), QPoint(0, 0));
    QCOMPARE(form.width(), 900);
    QCOMPARE(form.height() + ExpectedFrame(form).top(), 450);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QRect client = form.centralWidget()->rect();
    QVERIFY(client.width() < 981 && client.height() < 472);
    for (const QWidget* control :
         form.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (control->isHidden()) continue;
      QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
    }
    QCOMPARE(form.AdvListView1->width() + form.AdvListView2->width(), 426 + 402 - (981 - 900));
  }
};

}  // namespace tunelot::testing

// Always this screen, whatever platform the environment asks for.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          "offscreen:configfile=" QT_TESTCASE_SOURCEDIR "/support/gui/small_screen.json");
  QApplication application(argc, argv);
  tunelot::testing::SmallScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "small_screen_test.moc"
