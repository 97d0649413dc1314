#include "widgets/error_report.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "support/gui/qtest_main.h"
#include "widgets/command_watch.h"
#include "widgets/dialogs.h"

namespace tunelot::testing {
namespace {

constexpr char kMessage[] = "Cannot open file \"/media/stick/a.mp3\". Permission denied";

// A window with a menu bar, a context menu, a button, a box and a list, and a watch over
// the application's input.
struct Commands {
  Commands() {
    QApplication::instance()->installEventFilter(&watch);
    QMenu* file = window.menuBar()->addMenu("&File");
    save = file->addAction("&Save");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QMenu* stick = window.menuBar()->addMenu("&Stick");
    QMenu* styles = stick->addMenu("Playlist st&yle");
    carM3u = styles->addAction("Car M3U");
    context = new QMenu(&window);
    context->setAccessibleName("Output list menu");
    clear = context->addAction("&Clear List");
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    button = new QPushButton("Get files", client);
    button->setGeometry(10, 10, 80, 25);
    box = new QLineEdit(client);
    box->setAccessibleName("Input path");
    box->setGeometry(10, 40, 200, 21);
    list = new QTreeWidget(client);
    list->setAccessibleName("Output list");
    list->setGeometry(10, 70, 200, 100);
    window.resize(300, 220);
    window.show();
    QApplication::setActiveWindow(&window);
    [[maybe_unused]] const bool shown = QTest::qWaitForWindowExposed(&window);
  }
  ~Commands() { QApplication::instance()->removeEventFilter(&watch); }

  CommandWatch watch;
  QMainWindow window;
  QAction* save;
  QAction* carM3u;
  QMenu* context;
  QAction* clear;
  QPushButton* button;
  QLineEdit* box;
  QTreeWidget* list;
};

}  // namespace

class ErrorReportTest : public QObject {
  Q_OBJECT

 private slots:
  void TheDetailsHoldTheMessageTheVersionAndTheOperation() {
    ErrorReportBox box(kMessage, {"1.0.0.3", "File > Save (Ctrl+S)"});
    const QString details = box.Details();
    for (const QString& part :
         {QString("Tunelot 1.0.0.3\n"), QString("Operation: File > Save (Ctrl+S)\n"),
          "Error: " + QString(kMessage) + "\n", QString("System: ")}) {
      QVERIFY2(details.contains(part), qPrintable(details));
    }
    QVERIFY(ErrorReportBox(kMessage, {"1.0.0.3", ""}).Details().contains("Operation: not known"));
  }

  // "Copy details" puts them on the clipboard, says so and leaves the box open; Continue
  // and "Close Tunelot" answer as before.
  void CopyDetailsLeavesTheBoxOpen() {
    ErrorReportBox box(kMessage, {"1.0.0.3", "Get files"});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QApplication::clipboard()->clear();
    QTest::mouseClick(box.copyButton, Qt::LeftButton);
    QVERIFY(box.isVisible());
    QCOMPARE(QApplication::clipboard()->text(), box.Details());
    QCOMPARE(box.copyButton->text(), QString("Details copied"));
    QTest::mouseClick(box.closeButton, Qt::LeftButton);
    QVERIFY(!box.isVisible());
    QVERIFY(box.ClosesTheProgram());

    ErrorReportBox other(kMessage, {"1.0.0.3", "Get files"});
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QTest::keyClick(&other, Qt::Key_Escape);
    QVERIFY(!other.isVisible());
    QVERIFY(!other.ClosesTheProgram());
  }

  // The report the application shows carries the last command the watch saw.
  void TheApplicationsReportNamesTheLastCommand() {
    Commands commands;
    QTest::mouseClick(commands.button, Qt::LeftButton);
    QtDialogs dialogs;
    dialogs.SetErrorContext("1.0.0.3", &commands.watch);
    QString copied;
    QTimer::singleShot(10, [&] {
      auto* box = qobject_cast<ErrorReportBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      box->CopyDetails();
      copied = QApplication::clipboard()->text();
      box->continueButton->click();
    });
    QCOMPARE(dialogs.ReportError(kMessage), ErrorReportChoice::Continue);
    QVERIFY2(copied.contains("Operation: Get files\n"), qPrintable(copied));
    QVERIFY(copied.contains("Tunelot 1.0.0.3\n"));
  }

  void TheWatchNamesEachKindOfCommand() {
    Commands c;
    QTest::keyClick(&c.window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(c.watch.LastCommand(),
             "File > Save (" +
                 QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText) + ")");
    QTest::mouseClick(c.button, Qt::LeftButton);
    QCOMPARE(c.watch.LastCommand(), QString("Get files"));
    c.box->setFocus();
    QTest::keyClick(c.box, Qt::Key_Return);
    QCOMPARE(c.watch.LastCommand(), QString("Enter in Input path"));
    QTest::keyClick(c.box, Qt::Key_A);
    QCOMPARE(c.watch.LastCommand(), QString("Enter in Input path"));
    QTest::mouseDClick(c.list->viewport(), Qt::LeftButton);
    QCOMPARE(c.watch.LastCommand(), QString("Double-click in Output list"));

    c.context->popup(c.window.mapToGlobal(QPoint(50, 50)));
    QVERIFY(QTest::qWaitForWindowExposed(c.context));
    QTest::mouseClick(c.context, Qt::LeftButton, {}, c.context->actionGeometry(c.clear).center());
    QCOMPARE(c.watch.LastCommand(), QString("Output list menu > Clear List"));
    QCOMPARE(CommandPath(*c.carM3u), QString("Stick > Playlist style > Car M3U"));
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::ErrorReportTest)
#include "error_report_test.moc"
