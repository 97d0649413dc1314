#include <QScreen>
#include <QtTest>

#include "support/gui/form_fixture.h"
#include "support/gui/form_layout_checks.h"

namespace tunelot::testing {

// The main window maximised on a screen of 1366 by 768, a common laptop's.
class LaptopScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void MaximisedTheListsTakeTheRoomAndTheirColumnsSpanThem() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    fixture.space.space = {123'456'789'012, 999'999'999'999};
    const std::string longPath = "/music/" + std::string(300, 'x') + ".mp3";
    form.AdvListView1->setEnabled(true);
    form.inputList().Append(Entry(longPath));
    form.outputList().Append(Entry(longPath));
    form.SaveTo->setText("/media/stick");
    form.showMaximized();
    QTRY_VERIFY(form.isMaximized());
    QTRY_COMPARE(form.frameGeometry(), form.screen()->availableGeometry());
    QCOMPARE(form.screen()->availableGeometry(), QRect(0, 0, 1366, 768));
    VerifyLayoutHolds(form);
    // Each list takes half of the extra width; its columns all of the list's, the paths
    // keeping two fifths of it.
    QCOMPARE(form.AdvListView1->width(), 426 + (form.centralWidget()->width() - 981) / 2);
    QVERIFY(form.AdvListView1->header()->sectionSize(0) >=
            form.AdvListView1->viewport()->width() * 2 / 5);
    QVERIFY(!static_cast<ElidingLabel*>(form.LabelSize)->IsElided());
    // The selection bar spans the row, as wide as the list.
    form.outputList().SetSelected(0, true);
    const QAbstractItemModel& model = *form.AdvListView2->model();
    const QRect first = form.AdvListView2->visualRect(model.index(0, 0));
    const QRect last = form.AdvListView2->visualRect(model.index(0, model.columnCount() - 1));
    QCOMPARE(first.left(), 0);
    QCOMPARE(last.right() + 1, form.AdvListView2->viewport()->width());
  }
};

}  // namespace tunelot::testing

// Always this screen, whatever platform the environment asks for.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          "offscreen:configfile=" QT_TESTCASE_SOURCEDIR "/support/gui/laptop_screen.json");
  QApplication application(argc, argv);
  tunelot::testing::LaptopScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "laptop_screen_test.moc"
