#include "widgets/dialogs.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "support/gui/qtest_main.h"

namespace tunelot::testing {
namespace {

// Looks at the next modal box once it shows, then lets `answer` close it.
void WhenTheBoxShows(const std::function<void(QWidget*)>& answer) {
  QTimer::singleShot(10, [answer] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr || !box->isVisible()) {
      WhenTheBoxShows(answer);
      return;
    }
    answer(box);
  });
}

QPushButton* ButtonCalled(QWidget* box, const QString& text) {
  for (QPushButton* button : box->findChildren<QPushButton*>()) {
    if (button->text() == text) return button;
  }
  return nullptr;
}

// A copy's end message for `count` failed targets, with the program's line ends.
QString LongErrorList(int count) {
  QString text = "Error File(s): \r\n";
  for (int i = 0; i < count; ++i)
    text += QString("/media/usb/Music/%1.mp3\r\n").arg(i, 5, 10, QChar('0'));
  return text;
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // The picker's frame, title bar included, goes just below the box, so the title bar
  // leaves the box in sight; at the screen's edges it moves left of the box or above it,
  // and it stays on a screen too small for it.
  void TheFolderPickerOpensBelowItsBoxWithItsFrame() {
    const QSize size(500, 400);
    const QMargins frame(2, 20, 2, 2);
    const QRect screen(0, 0, 1280, 800);
    struct Case {
      const char* what;
      QRect box;
      QMargins frame;
      QRect screen;
      QRect place;  // without the frame
      bool coversTheBox;
    };
    const Case cases[] = {
        {"below", {100, 200, 300, 21}, frame, screen, {102, 241, 500, 400}, false},
        {"no frame", {100, 200, 300, 21}, {}, screen, {100, 221, 500, 400}, false},
        {"left at the right edge", {900, 200, 300, 21}, frame, screen, {398, 241, 500, 400}, false},
        {"above at the bottom", {100, 500, 300, 21}, frame, screen, {102, 98, 500, 400}, false},
        {"kept on a small screen",
         {100, 200, 300, 21},
         frame,
         {0, 0, 420, 380},
         {2, 20, 416, 358},
         true},
    };
    for (const Case& c : cases) {
      const QRect place = FolderPickerPlace(c.box, size, c.frame, c.screen);
      QVERIFY2(place == c.place, qPrintable(QString("%1: %2,%3 %4x%5")
                                                .arg(c.what)
                                                .arg(place.x())
                                                .arg(place.y())
                                                .arg(place.width())
                                                .arg(place.height())));
      const QRect outer = place.marginsAdded(c.frame);
      QVERIFY2(c.screen.contains(outer), c.what);
      QVERIFY2(outer.intersects(c.box) == c.coversTheBox, c.what);
    }
  }

  // The question reads as given; what Yes does stands below it.
  void AQuestionShowsWhatYesDoesBelowIt() {
    QtDialogs dialogs;
    QString question;
    QString detail;
    WhenTheBoxShows([&](QWidget* box) {
      if (auto* message = qobject_cast<QMessageBox*>(box)) {
        question = message->text();
        detail = message->informativeText();
      }
      ButtonCalled(box, "&Yes")->click();
    });
    QVERIFY(dialogs.Confirm("Clear List", "Remove all 12 entries from the output list?"));
    QCOMPARE(question, QString("Clear List"));
    QCOMPARE(detail, QString("Remove all 12 entries from the output list?"));
  }

  void AShortMessageShowsInAPlainBox() {
    QtDialogs dialogs;
    QString shown;
    WhenTheBoxShows([&](QWidget* box) {
      if (auto* message = qobject_cast<QMessageBox*>(box)) shown = message->text();
      box->close();
    });
    dialogs.Information("Copy completed.\r\n3 file(s) copied.");
    QCOMPARE(shown, QString("Copy completed.\n3 file(s) copied."));
  }

  // A long list (20,000 failed targets) shows whole in a scrolling text, and the box with
  // its buttons stays on the screen, for each kind of box.
  void ALongMessageScrollsInsideABoxThatFitsTheScreen() {
    const QString text = LongErrorList(20000);
    QString expected = text;
    expected.replace("\r\n", "\n");
    struct Case {
      const char* what;
      std::function<bool(QtDialogs&)> show;
      const char* button;
      bool answer;
    };
    const Case cases[] = {
        {"information",
         [&](QtDialogs& d) {
           d.Information(text);
           return true;
         },
         "OK", true},
        {"error",
         [&](QtDialogs& d) {
           d.Error(text);
           return true;
         },
         "OK", true},
        {"confirm yes", [&](QtDialogs& d) { return d.Confirm(text); }, "&Yes", true},
        {"confirm no", [&](QtDialogs& d) { return d.Confirm(text); }, "&No", false},
    };
    for (const Case& c : cases) {
      QtDialogs dialogs;
      QString seen;
      QRect box;
      QRect screen;
      bool buttonInside = false;
      WhenTheBoxShows([&](QWidget* shown) {
        const auto* view = shown->findChild<QPlainTextEdit*>();
        if (view != nullptr) seen = view->toPlainText();
        box = shown->frameGeometry();
        screen = shown->screen()->availableGeometry();
        QPushButton* button = ButtonCalled(shown, c.button);
        if (button == nullptr) {
          shown->close();
          return;
        }
        buttonInside =
            shown->rect().contains(QRect(button->mapTo(shown, QPoint()), button->size()));
        QTest::mouseClick(button, Qt::LeftButton);
      });
      QCOMPARE(c.show(dialogs), c.answer);
      QVERIFY2(seen == expected, c.what);
      QVERIFY2(screen.contains(box), c.what);
      QVERIFY2(buttonInside, c.what);
    }
  }

  void EscapeClosesALongQuestionWithNo() {
    QtDialogs dialogs;
    WhenTheBoxShows([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    QVERIFY(!dialogs.Confirm(LongErrorList(100)));
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::DialogsTest)
#include "dialogs_test.moc"
