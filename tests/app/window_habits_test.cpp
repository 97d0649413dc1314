#include <QAccessible>
#include <QHeaderView>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolTip>
#include <QtTest>

#include "support/gui/form_fixture.h"
#include "support/gui/form_layout_checks.h"
#include "support/gui/qtest_main.h"
#include "support/gui/tab_stops.h"
#include "widgets/eliding_label.h"

namespace tunelot::testing {
namespace {

QString NameOf(const QWidget* widget) {
  if (widget == nullptr) return "(none)";
  return widget->objectName().isEmpty() ? widget->accessibleName() : widget->objectName();
}

// Presses `key` on the focused control `presses` times and names where the focus went.
QStringList FocusWalk(Qt::Key key, Qt::KeyboardModifiers modifiers, int presses) {
  QStringList walk;
  for (int i = 0; i < presses; ++i) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    walk << NameOf(QApplication::focusWidget());
  }
  return walk;
}

// The stops as met from `start` going forwards (or backwards) round `rounds` times.
QStringList ExpectedWalk(const QList<QWidget*>& stops, int start, bool forwards, int rounds) {
  QStringList walk;
  const int n = static_cast<int>(stops.size());
  for (int i = 1; i <= rounds * n; ++i) {
    walk << NameOf(stops[((start + (forwards ? i : -i)) % n + n) % n]);
  }
  return walk;
}

void SetClientSize(TFormTunelot& form, QSize client) {
  form.resize(client + QSize(0, form.menuBar()->height()));
  QTRY_COMPARE(form.centralWidget()->size(), client);
}

struct Place {
  const char* name;
  QRect geometry;  // an empty size: only the position counts (labels that grow with their text)
};

void VerifyPlaces(const TFormTunelot& form, const std::vector<Place>& places) {
  for (const Place& place : places) {
    const auto* control = form.findChild<QWidget*>(place.name);
    QVERIFY2(control != nullptr, place.name);
    if (place.geometry.size().isEmpty()) {
      QVERIFY2(control->pos() == place.geometry.topLeft(), place.name);
    } else {
      QVERIFY2(control->geometry() == place.geometry, qPrintable(QString("%1 at %2,%3 %4x%5")
                                                                     .arg(place.name)
                                                                     .arg(control->x())
                                                                     .arg(control->y())
                                                                     .arg(control->width())
                                                                     .arg(control->height())));
    }
  }
}

const std::vector<Place> kDesignedPlaces = {
    {"ReadFrom", {7, 24, 341, 21}},
    {"BitBtnSelect", {359, 22, 73, 25}},
    {"SaveTo", {520, 24, 315, 21}},
    {"BitBtnCopy", {844, 22, 73, 25}},
    {"LabelSize", {632, 7, 0, 0}},
    {"AdvListView1", {7, 59, 426, 366}},
    {"fcShapeBtnMoveToOutput", {464, 200, 39, 33}},
    {"fcShapeBtnMoveToInput", {464, 240, 39, 33}},
    {"AdvListView2", {519, 59, 402, 366}},
    {"fcShapeBtnUp", {936, 200, 25, 33}},
    {"fcShapeBtnDown", {936, 240, 25, 33}},
    {"Label2", {16, 442, 0, 0}},
    {"Label3", {520, 440, 0, 0}},
    {"Label1", {8, 456, 920, 13}},
    {"Gauge1", {8, 425, 920, 15}},
};

}  // namespace

class WindowHabitsTest : public QObject {
  Q_OBJECT

 private slots:
  void TabAndShiftTabGoRoundAllTwelveStops() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.AdvListView1->setEnabled(true);
    const QList<QWidget*> stops = TabStops(form);
    for (int start : {0, 3, 4, 5, 9, 10, 11}) {
      stops[start]->setFocus();
      QCOMPARE(QApplication::focusWidget(), stops[start]);
      QCOMPARE(FocusWalk(Qt::Key_Tab, Qt::NoModifier, 24), ExpectedWalk(stops, start, true, 2));
      QCOMPARE(FocusWalk(Qt::Key_Backtab, Qt::ShiftModifier, 24),
               ExpectedWalk(stops, start, false, 2));
    }
  }

  void TabPassesOverTheDisabledInputList() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    QList<QWidget*> stops = TabStops(form);
    stops.removeOne(form.AdvListView1);
    stops.first()->setFocus();
    QCOMPARE(FocusWalk(Qt::Key_Tab, Qt::NoModifier, 22), ExpectedWalk(stops, 0, true, 2));
    QCOMPARE(FocusWalk(Qt::Key_Backtab, Qt::ShiftModifier, 22), ExpectedWalk(stops, 0, false, 2));
  }

  void MenuKeyAndShiftF10OpenEachListsContextMenu() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.AdvListView1->setEnabled(true);
    for (const char* path : {"/in/a.mp3", "/in/b.mp3"}) form.inputList().Append(Entry(path));
    for (const char* path : {"/out/a.mp3", "/out/b.mp3"}) form.outputList().Append(Entry(path));
    struct Case {
      FileListView* list;
      QMenu* menu;
      QMenu* other;
      QAction* needsEntries;  // enabled by the menu's opening rules
    };
    const Case cases[] = {
        {form.AdvListView1, form.PopupMenu1, form.PopupMenu2, form.ClearList1},
        {form.AdvListView2, form.PopupMenu2, form.PopupMenu1, form.Randomize1},
    };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                              {Qt::Key_F10, Qt::ShiftModifier}};
    for (const Case& c : cases) {
      for (const auto& [key, modifiers] : keys) {
        c.needsEntries->setEnabled(false);
        c.list->setFocus();
        QTest::keyClick(c.list, Qt::Key_Down);  // a current row, as a keyboard user has one
        QTest::keyClick(c.list, key, modifiers);
        QVERIFY2(c.menu->isVisible(), qPrintable(c.list->objectName()));
        QVERIFY(!c.other->isVisible());
        QVERIFY(c.needsEntries->isEnabled());
        // It opens at the current row, not wherever the mouse happens to be.
        const QRect row = c.list->visualRect(c.list->currentIndex());
        QCOMPARE(c.menu->pos(), c.list->viewport()->mapToGlobal(row.bottomLeft()));
        QTest::keyClick(c.menu, Qt::Key_Escape);
        QVERIFY(!c.menu->isVisible());
      }
    }
  }

  void F10AloneOrOtherKeysOpenNoMenu() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry("/out/a.mp3"));
    form.AdvListView2->setFocus();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::KeyboardModifiers()},
                                         {Qt::Key_F10, Qt::ControlModifier},
                                         {Qt::Key_Menu, Qt::ShiftModifier}}) {
      QTest::keyClick(form.AdvListView2, key, modifiers);
      QVERIFY(!form.PopupMenu2->isVisible());
    }
  }

  void TheWindowCanBeResizedAndMaximised() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(form.minimumSize() != form.maximumSize());
    QVERIFY(form.minimumWidth() < 981 && form.minimumHeight() < 472);
    const QSize before = form.AdvListView2->size();
    form.showMaximized();
    QTRY_VERIFY(form.isMaximized());
    const QRect screen = form.screen()->availableGeometry();
    QTRY_COMPARE(form.frameGeometry(), screen);
    QVERIFY(form.AdvListView2->width() > before.width());
    QVERIFY(form.AdvListView2->height() > before.height());
    form.showNormal();
  }

  void ControlsKeepToTheirEdgesAtALargerSize() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    // 400 more wide: each list's column takes 200; 200 more high: the lists take it all.
    SetClientSize(form, {1381, 672});
    VerifyPlaces(form, {
                           {"ReadFrom", {7, 24, 541, 21}},
                           {"BitBtnSelect", {559, 22, 73, 25}},
                           {"SaveTo", {720, 24, 515, 21}},
                           {"BitBtnCopy", {1244, 22, 73, 25}},
                           {"LabelSize", {832, 7, 0, 0}},
                           {"AdvListView1", {7, 59, 626, 566}},
                           {"fcShapeBtnMoveToOutput", {664, 300, 39, 33}},
                           {"fcShapeBtnMoveToInput", {664, 340, 39, 33}},
                           {"AdvListView2", {719, 59, 602, 566}},
                           {"fcShapeBtnUp", {1336, 300, 25, 33}},
                           {"fcShapeBtnDown", {1336, 340, 25, 33}},
                           {"Label2", {16, 642, 0, 0}},
                           {"Label3", {720, 640, 0, 0}},
                           {"Label1", {8, 656, 1320, 13}},
                           {"Gauge1", {8, 625, 1320, 15}},
                       });
    // The captions stay above their boxes.
    QCOMPARE(form.ReadFrom->captionLabel()->geometry().bottom(), 24 - 4 - 1);
    QCOMPARE(form.SaveTo->captionLabel()->x(), 720);
    SetClientSize(form, {981, 472});
    VerifyPlaces(form, kDesignedPlaces);
  }

  void ControlsKeepToTheirEdgesAtASmallerSize() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    // 181 less wide: an odd pixel, the input list's column gives 91 and the output list's 90.
    SetClientSize(form, {800, 400});
    VerifyPlaces(form, {
                           {"ReadFrom", {7, 24, 250, 21}},
                           {"BitBtnSelect", {268, 22, 73, 25}},
                           {"SaveTo", {429, 24, 225, 21}},
                           {"BitBtnCopy", {663, 22, 73, 25}},
                           {"LabelSize", {541, 7, 0, 0}},
                           {"AdvListView1", {7, 59, 335, 294}},
                           {"fcShapeBtnMoveToOutput", {373, 164, 39, 33}},
                           {"fcShapeBtnMoveToInput", {373, 204, 39, 33}},
                           {"AdvListView2", {428, 59, 312, 294}},
                           {"fcShapeBtnUp", {755, 164, 25, 33}},
                           {"fcShapeBtnDown", {755, 204, 25, 33}},
                           {"Label2", {16, 370, 0, 0}},
                           {"Label3", {429, 368, 0, 0}},
                           {"Label1", {8, 384, 739, 13}},
                           {"Gauge1", {8, 353, 739, 15}},
                       });
    QCOMPARE(form.SaveTo->captionLabel()->x(), 429);
    // The window does not shrink so far that the two columns run into each other.
    form.resize(100, 100);
    QTRY_COMPARE(form.size(), form.minimumSize());
    QVERIFY(form.AdvListView1->geometry().right() < form.fcShapeBtnMoveToOutput->x());
    QVERIFY(form.BitBtnSelect->geometry().right() < form.SaveTo->x());
    QVERIFY(form.fcShapeBtnDown->geometry().bottom() < form.Gauge1->y());
    QVERIFY(form.AdvListView1->height() >= 100);
  }

  // At the smallest size the free-space label with a fit text stays inside the window, cut
  // short, with the whole text as its tool tip and for screen readers.
  void AtTheSmallestSizeTheFreeSpaceStaysInside() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    fixture.space.space = {123'456'789'012, 999'999'999'999};
    for (int i = 0; i < 40; ++i)
      form.outputList().Append(Entry("/m/" + std::to_string(i) + ".mp3"));
    form.SaveTo->setText("/media/stick");
    SetClientSize(form, {720, 320});
    QTRY_VERIFY(form.LabelSize->text().contains("fits"));
    const QRect client = form.centralWidget()->rect();
    for (const QWidget* control :
         form.centralWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (control->isHidden()) continue;
      QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
    }
    QVERIFY(form.LabelSize->x() > form.SaveTo->captionLabel()->geometry().right());
    auto* label = static_cast<ElidingLabel*>(form.LabelSize);
    QVERIFY(label->IsElided());
    QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), label->text());
    const QPoint middle = label->rect().center();
    QHelpEvent help(QEvent::ToolTip, middle, label->mapToGlobal(middle));
    QApplication::sendEvent(label, &help);
    QTRY_COMPARE(QToolTip::text(), label->text());
    // Wide again, it shows all of its text.
    SetClientSize(form, {1381, 672});
    QVERIFY(!label->IsElided());
    QCOMPARE(label->width(), label->sizeHint().width());
    QVERIFY(form.centralWidget()->rect().contains(label->geometry()));
  }

  // The "Files" column and the songs' columns beside it span each list at every size; in a
  // wide window every song column is there, the paths keeping the most room.
  void TheColumnsSpanEachListAtEverySize() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.AdvListView1->setEnabled(true);
    const std::string longPath = "/music/" + std::string(200, 'x') + ".mp3";
    form.inputList().Append(Entry(longPath));
    form.outputList().Append(Entry(longPath));
    for (const QSize client :
         {QSize(981, 472), QSize(1381, 672), QSize(720, 320), QSize(2000, 700)}) {
      SetClientSize(form, client);
      for (const FileListView* list : {form.AdvListView1, form.AdvListView2}) {
        VerifyColumnsSpan(list);
        QTRY_VERIFY2(!list->horizontalScrollBar()->isVisible(),
                     qPrintable(QString::number(client.width())));
        if (client == QSize(981, 472)) {
          // The album gives way at the designed size: title, artist and length are in sight.
          QVERIFY(list->header()->isSectionHidden(3));
        }
      }
    }
    const QHeaderView* header = form.AdvListView2->header();
    QVERIFY(form.AdvListView2->viewport()->width() > 900);
    for (int section = 1; section < header->count(); ++section) {
      QVERIFY(!header->isSectionHidden(section));
      QVERIFY(header->sectionSize(0) > header->sectionSize(section));
    }
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::WindowHabitsTest)
#include "window_habits_test.moc"
