/*
 * Drives the main window through FormFixture and checks what a user meets: the title, the empty
 * starting state, where each control stands with its tooltip and accessible name, tab order, menus
 * and their access letters, shortcuts, header sorting, the output folder picker and how an error
 * inside a handler is shown. Each slot builds its own fixture, fills the window's inputList and
 * outputList models directly where needed, then acts through QTest key and mouse clicks or
 * QAction::trigger. Fake dialogs take their answers from queues on fixture.dialogs, filled before
 * the action that asks, and record what they showed for Log() to compare.
 */
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenuBar>
#include <QtTest>

#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/gui/tab_stops.h"
#include "support/temp_dir.h"

namespace tunelot::testing {

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void TitleCarriesTheVersionString() {
    // The window title is "Tunelot " followed by the version handed to the fixture, unchanged.
    FormFixture fixture("1.10.0.300");
    QCOMPARE(fixture.form->windowTitle(), QString("Tunelot 1.10.0.300"));
    // An empty version still leaves the trailing space, so the title keeps its separator.
    FormFixture unversioned("");
    QCOMPARE(unversioned.form->windowTitle(), QString("Tunelot "));
  }

  void StartsWithEmptyListsAndInitialStatusLines() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    // Count() returns an unsigned value, hence the 0u literals, so that QCOMPARE sees matching
    // types.
    QCOMPARE(form.inputList().Count(), 0u);
    QCOMPARE(form.outputList().Count(), 0u);
    QCOMPARE(form.Label2->text(), QString("0 file(s) in input list ( 0 bytes )"));
    QCOMPARE(form.Label3->text(), QString("0 file(s) in output list ( 0 bytes )"));
    // The input view starts disabled while the output view is enabled; tests that click or tab
    // into the input view enable it by hand first, and a drop onto it enables it too.
    QVERIFY(!form.AdvListView1->isEnabled());
    QVERIFY(form.AdvListView2->isEnabled());
    QVERIFY(form.ReadFrom->text().isEmpty());
    QVERIFY(form.SaveTo->text().isEmpty());
    QVERIFY(form.LabelSize->text().isEmpty());
    QVERIFY(form.Label1->isHidden());
    // The progress gauge and Label1 start hidden, with the gauge at zero.
    QVERIFY(form.Gauge1->isHidden());
    QCOMPARE(form.Gauge1->progress(), 0);
  }

  // A path whose name looks like markup is shown as typed, not as bold or a link.
  void LabelsShowPathsAsPlainText() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    // Each of the four labels must switch to plain text even when it is given text that looks like
    // markup.
    for (QLabel* label : {form.Label1, form.Label2, form.Label3, form.LabelSize}) {
      label->setText("<b>bold</b>.mp3");
      QCOMPARE(label->textFormat(), Qt::PlainText);
      // Shown as plain text, the tags count toward the width, so the size hint must exceed the
      // advance of "bold.mp3" by more than 20 pixels, a margin that the seven tag characters
      // provide.
      QVERIFY(label->sizeHint().width() >
              QFontMetrics(label->font()).horizontalAdvance("bold.mp3") + 20);
    }
  }

  void EveryControlStandsAtItsPlace() {
    FormFixture fixture;
    const TFormTunelot& form = *fixture.form;
    // The client area and the window position are fixed pixel values; a layout change in the form
    // must update these and the table below.
    QCOMPARE(form.centralWidget()->size(), QSize(981, 472));
    QCOMPARE(form.pos(), QPoint(6, 132));
    struct Place {
      const char* name;
      QRect geometry;
      const char* hint;
    };
    // Each row gives a control's object name, its geometry relative to its parent and its tooltip;
    // an empty hint means the control has no tooltip.
    const Place places[] = {
        {"ReadFrom", {7, 24, 341, 21}, "Select input location"},
        {"BitBtnSelect", {359, 22, 73, 25}, "List MP3 files in selected path"},
        {"SaveTo", {520, 24, 315, 21}, "Select output location"},
        {"BitBtnCopy", {844, 22, 73, 25}, "Copy files in list to selected location"},
        {"AdvListView1", {7, 59, 426, 366}, "Right click for more options"},
        {"fcShapeBtnMoveToOutput", {464, 200, 39, 33}, "Move selected files to output list"},
        {"fcShapeBtnMoveToInput", {464, 240, 39, 33}, "Unpick selected files"},
        {"AdvListView2", {519, 59, 402, 366}, "Right click for more options"},
        {"fcShapeBtnUp", {936, 200, 25, 33}, "Move file Up"},
        {"fcShapeBtnDown", {936, 240, 25, 33}, "Move file Down"},
        {"Label1", {8, 456, 920, 13}, ""},
    };
    for (const Place& place : places) {
      // Controls are looked up by object name, so renaming one breaks this lookup, and QVERIFY2
      // reports which name was missing.
      const auto* control = form.findChild<QWidget*>(place.name);
      QVERIFY2(control != nullptr, place.name);
      QCOMPARE(control->geometry(), place.geometry);
      QCOMPARE(control->toolTip(), QString(place.hint));
      // Every control in the table must also give assistive tools a non-empty accessible name,
      // whatever its tooltip says, including Label1, which has no tooltip.
      QVERIFY(!QAccessible::queryAccessibleInterface(const_cast<QWidget*>(control))
                   ->text(QAccessible::Name)
                   .isEmpty());
    }
    // Only the top-left corners of these labels are fixed; LabelSize's x of 632 is the starting
    // place that OutputSpaceTest expects before a long text moves it left.
    QCOMPARE(form.Label2->pos(), QPoint(16, 442));
    QCOMPARE(form.Label3->pos(), QPoint(520, 440));
    QCOMPARE(form.LabelSize->pos(), QPoint(632, 7));
    QCOMPARE(form.Gauge1->size(), QSize(920, 15));
    QCOMPARE(form.BitBtnSelect->text(), QString("Get files"));
    QCOMPARE(form.BitBtnCopy->text(), QString("Copy files"));
    // ReadFrom and SaveTo each carry a caption label and a line edit; the caption text doubles as
    // the line edit's accessible name.
    QCOMPARE(form.ReadFrom->captionLabel()->text(), QString("Input path"));
    QCOMPARE(form.SaveTo->captionLabel()->text(), QString("Output path"));
    QCOMPARE(form.ReadFrom->lineEdit()->accessibleName(), QString("Input path"));
    QCOMPARE(form.fcShapeBtnUp->faceColor(), QColor(211, 217, 193));
  }

  void TabOrderFollowsTheLayoutTable() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    // Disabled widgets take no Tab focus, so the input view is enabled to hold its place in the
    // chain.
    form.AdvListView1->setEnabled(true);
    const QList<QWidget*> expected = TabStops(form);
    // Focus starts on the first stop; each Tab is sent to whatever widget has focus and must land
    // on the next stop from TabStops; the loop ends at the last stop and does not check a wrap
    // back to the first.
    expected.first()->setFocus();
    for (int i = 1; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), expected[i]);
    }
  }

  void MenusCarryTheirItemsAndShortcuts() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    QCOMPARE(form.File1->title(), QString("&File"));
    QCOMPARE(form.Save1->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(form.SelectAll1->shortcut(), QKeySequence("Ctrl+A"));
    QCOMPARE(form.Copy1->shortcut(), QKeySequence("Ctrl+C"));
    // Paste is bound to Ctrl+P here, not to Ctrl+V.
    QCOMPARE(form.Paste1->shortcut(), QKeySequence("Ctrl+P"));
    QStringList popup1;
    // Object names are collected in menu order, so adding, removing or moving an item of either
    // popup changes the compared list.
    for (QAction* action : form.PopupMenu1->actions()) popup1 << action->objectName();
    QCOMPARE(popup1, QStringList({"Selectallfiles1", "RemoveSelectedInputList", "ClearList1",
                                  "PrintList1", "N1", "Play1", "RandomizeSelection1"}));
    QStringList popup2;
    for (QAction* action : form.PopupMenu2->actions()) popup2 << action->objectName();
    QCOMPARE(popup2,
             QStringList({"RemoveSelectedOutputList", "ClearList2", "PrintList2", "N3",
                          "Loadlistfromfile1", "Savelisttofile1", "N2", "Play2", "Randomize1"}));
  }

  // The Edit menu's items and the context menus' have access letters, and no two items of
  // a menu share one; the captions read as before.
  void MenuItemsHaveAccessLettersOfTheirOwn() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    const std::pair<QAction*, const char*> captions[] = {
        {form.SelectAll1, "Select &All"},
        {form.Copy1, "&Copy"},
        {form.Paste1, "&Paste"},
        {form.Selectallfiles1, "&Select all files"},
        {form.RemoveSelectedInputList, "&Remove Selected"},
        {form.ClearList1, "&Clear List"},
        {form.PrintList1, "&Print List"},
        {form.Play1, "P&lay"},
        {form.RandomizeSelection1, "Ran&domize Selection"},
        {form.RemoveSelectedOutputList, "&Remove Selected"},
        {form.ClearList2, "&Clear List"},
        {form.PrintList2, "&Print List"},
        {form.Loadlistfromfile1, "&Open"},
        {form.Savelisttofile1, "&Save"},
        {form.Play2, "P&lay"},
        {form.Randomize1, "Ran&domize Order"},
    };
    // Captions are compared with their & marks, which set the access letter, so the visible text
    // and the letter are pinned together.
    for (const auto& [action, caption] : captions) QCOMPARE(action->text(), QString(caption));
    // findChildren covers every menu under the window, menu-bar menus and popups alike; a letter
    // need only be unique inside one menu, so "&Remove Selected" may appear in both popups.
    QList<QMenu*> menus = form.findChildren<QMenu*>();
    for (QMenu* menu : menus) {
      QStringList letters;
      for (QAction* action : menu->actions()) {
        // QKeySequence::mnemonic reads the letter after & as an Alt shortcut and returns an empty
        // sequence when the text has no & mark; items without a letter are skipped here.
        const QKeySequence letter = QKeySequence::mnemonic(action->text());
        if (action->isSeparator() || letter.isEmpty()) continue;
        // The failure text joins the menu's title and object name, so the menu can be told apart
        // whichever of the two it has.
        QVERIFY2(!letters.contains(letter.toString()),
                 qPrintable(menu->title() + menu->objectName() + ": " + action->text()));
        letters << letter.toString();
      }
    }
    // The Edit menu and both popups go further: every item that is not a separator must carry a
    // letter.
    for (QMenu* menu : {form.Edit1, form.PopupMenu1, form.PopupMenu2}) {
      for (QAction* action : menu->actions()) {
        QVERIFY(action->isSeparator() || !QKeySequence::mnemonic(action->text()).isEmpty());
      }
    }
  }

  void ShortcutsActForTheWindowWhileAPathBoxHasFocus() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.inputList().Append(Entry("/music/a.mp3"));
    form.outputList().Append(Entry("/music/b.mp3"));
    form.SaveTo->setText("/media/stick");
    QLineEdit* box = form.SaveTo->lineEdit();
    box->setFocus();
    box->selectAll();
    // Ctrl+A with the path box focused selects nothing in either list, since Select All acts only
    // on a focused list.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(form.inputList().SelectedCount(), 0u);
    QCOMPARE(form.outputList().SelectedCount(), 0u);

    // The clipboard is seeded first, so a Copy that did nothing would still show "untouched".
    QGuiApplication::clipboard()->setText("untouched");
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C copies the input list's path, ended by CRLF, rather than the box's selected
    // "/media/stick"; the output list's b.mp3 is not included, and the box text stays as it was.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("/music/a.mp3\r\n"));
    QCOMPARE(box->text(), QString("/media/stick"));
  }

  void SelectAllActsOnTheFocusedList() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry("/music/a.mp3"));
    form.outputList().Append(Entry("/music/b.mp3"));
    form.AdvListView2->setFocus();
    // With the output view focused, Ctrl+A selects both entries in the model and both rows in the
    // view, so the two stay in step.
    QTest::keyClick(form.AdvListView2, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(form.outputList().SelectedCount(), 2u);
    QCOMPARE(form.AdvListView2->selectionModel()->selectedRows().size(), 2);
  }

  void HeaderClicksSortAscendingDescendingAscending() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    // The paths "b", "C" and "a" mix cases so that the resulting order shows how names compare.
    for (const char* path : {"b", "C", "a"}) form.outputList().Append(Entry(path));
    QHeaderView* header = form.AdvListView2->header();
    // A click 20 pixels in, at half the header height, lands on the first column's section.
    auto clickHeader = [&] {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
    };
    auto order = [&] {
      QString text;
      for (const Entry& entry : form.outputList().Entries())
        text += QString::fromStdString(entry.path);
      return text;
    };
    // The first click sorts ascending with upper case before lower case, giving "Cab"; the second
    // reverses to "baC", and the third returns to ascending instead of clearing the sort.
    clickHeader();
    QCOMPARE(order(), QString("Cab"));
    QCOMPARE(form.AdvListView2->sortHeader()->arrow(), SortHeader::Arrow::Up);
    clickHeader();
    QCOMPARE(order(), QString("baC"));
    QCOMPARE(form.AdvListView2->sortHeader()->arrow(), SortHeader::Arrow::Down);
    clickHeader();
    QCOMPARE(order(), QString("Cab"));

    // The input view sorts on its own header as well; it is enabled first so the click gets
    // through, and "y", "x" become "x", "y".
    form.AdvListView1->setEnabled(true);
    for (const char* path : {"y", "x"}) form.inputList().Append(Entry(path));
    QHeaderView* inputHeader = form.AdvListView1->header();
    QTest::mouseClick(inputHeader->viewport(), Qt::LeftButton, {},
                      QPoint(20, inputHeader->height() / 2));
    QCOMPARE(form.inputList().At(0).path, std::string("x"));
  }

  void FolderPickerChangesTheBoxOnlyForAnotherFolder() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.SaveTo->setText("/media/stick/");
    // space.asked is cleared after the box is set, so only lookups caused by the picker are
    // counted below.
    fixture.space.asked.clear();
    // The picker answers in turn: the same folder with a trailing slash, another folder, then
    // nullopt for a cancelled picker.
    fixture.dialogs.folderAnswers = {QString("/media/stick/"), QString("/media/other"),
                                     std::nullopt};
    QTest::mouseClick(form.SaveTo->browseButton(), Qt::LeftButton);
    // The picker starts at the box's folder with the trailing slash dropped.
    QCOMPARE(fixture.dialogs.pickerStarts.last(), QString("/media/stick"));
    // A picked folder equal to the current one leaves the text as typed, slash included, and asks
    // for no new free-space figure.
    QCOMPARE(form.SaveTo->text(), QString("/media/stick/"));
    QCOMPARE(fixture.space.asked.size(), std::size_t{0});  // the same folder: no change
    form.SaveTo->lineEdit()->setFocus();
    // F4 in the path box opens the same picker as the browse button.
    QTest::keyClick(form.SaveTo->lineEdit(), Qt::Key_F4);
    QCOMPARE(form.SaveTo->text(), QString("/media/other"));
    QCOMPARE(fixture.space.asked.size(), std::size_t{1});
    QTest::mouseClick(form.SaveTo->browseButton(), Qt::LeftButton);  // cancelled
    QCOMPARE(form.SaveTo->text(), QString("/media/other"));
    QCOMPARE(fixture.space.asked.size(), std::size_t{1});
    // With an empty box the picker starts at the process's current directory.
    form.SaveTo->setText("");
    QTest::mouseClick(form.SaveTo->browseButton(), Qt::LeftButton);
    QCOMPARE(fixture.dialogs.pickerStarts.last(), QDir::currentPath());
  }

  void AnErrorInAHandlerReachesTheReportAndTheWindowGoesOn() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "a");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry(dir / "a.mp3"));
    form.outputList().Append(Entry(dir / "gone.mp3"));
    // The confirmation is answered No, yet a report box about the missing gone.mp3 follows it in
    // the log.
    fixture.dialogs.answers = {false};
    form.RemoveSelectedOutputList->trigger();
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"confirm: Remove selected files from List",
                          "report: Cannot open file \"" + QString::fromStdString(dir / "gone.mp3") +
                              "\". No such file or directory"}));
    // Label3 keeps its earlier text after the failure, and the window is still up rather than
    // closed by the error.
    QCOMPARE(form.Label3->text(), QString("0 file(s) in output list ( 0 bytes )"));
    QVERIFY(form.isVisible());
    fixture.dialogs.shown.clear();
    // Only gone.mp3, at index 1, is selected and its removal confirmed; one entry remains, and the
    // one-byte a.mp3 gives "( 1.00 bytes )", checked as a prefix since the label may go on.
    form.outputList().SetSelected(1, true);
    fixture.dialogs.answers = {true};
    form.RemoveSelectedOutputList->trigger();
    QCOMPARE(form.outputList().Count(), 1u);
    QVERIFY(form.Label3->text().startsWith("1 file(s) in output list ( 1.00 bytes )"));
  }
};

}  // namespace tunelot::testing

// TUNELOT_QTEST_MAIN from qtest_main.h receives the test class; the .moc include after it is
// needed because a Q_OBJECT class is declared in this source file.
TUNELOT_QTEST_MAIN(tunelot::testing::MainWindowTest)
#include "main_window_test.moc"
