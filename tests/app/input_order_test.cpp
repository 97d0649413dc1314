/*
 * Checks how the input list orders its songs. Getting files adds only new songs and sorts the
 * whole list. A header click's order lasts only until the next move or removal, which sorts the
 * list again. Songs moved back take their sorted places. A list whose refresh fails after a move
 * keeps its old status line. The helpers read entry file names, click the header's first column,
 * and select entries by file name.
 */
#include <QHeaderView>
#include <QtTest>
#include <filesystem>

#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/list_builders.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

QStringList Names(const FileList& list) {
  QStringList names;
  for (const Entry& entry : list.Entries()) {
    // rfind finds the last slash; with none, npos + 1 wraps to 0 and the whole path is kept.
    names << QString::fromStdString(entry.path.substr(entry.path.rfind('/') + 1));
  }
  return names;
}

void ClickHeader(FileListView* view) {
  QHeaderView* header = view->header();
  // x = 20 falls in the header's first column, vertically centred.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(20, header->height() / 2));
}

void SelectOnly(FileList& list, const QString& name) {
  list.ClearSelection();
  for (std::size_t i = 0; i < list.Count(); ++i) {
    // Every entry with that file name is selected; a name not in the list leaves nothing selected.
    if (Names(list)[static_cast<int>(i)] == name) list.SetSelected(i, true);
  }
}

}  // namespace

class InputOrderTest : public QObject {
  Q_OBJECT

 private slots:
  // Get files adds only the songs the list lacks and sorts the whole list, also one in the
  // header's order; the view hears of one change.
  void GetFilesAddsNewSongsAndSortsTheWholeList() {
    TempDir dir;
    WriteFile(dir / "b.mp3", "bb");
    WriteFile(dir / "d.mp3", "dddd");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.ReadFrom->setText(QString::fromStdString(dir.path()));
    QTest::mouseClick(form.BitBtnSelect, Qt::LeftButton);
    ClickHeader(form.AdvListView1);
    ClickHeader(form.AdvListView1);
    // Two clicks give the header's reverse order: d.mp3 before b.mp3.
    QCOMPARE(Names(form.inputList()), QStringList({"d.mp3", "b.mp3"}));
    WriteFile(dir / "c.mp3", "ccc");
    WriteFile(dir / "sub/a.mp3", "a");
    CountingObserver seen;
    form.inputList().AddObserver(&seen);
    // The second scan finds b and d again plus c and sub/a; only the new two are added, and the
    // header order is dropped.
    QTest::mouseClick(form.BitBtnSelect, Qt::LeftButton);
    form.inputList().RemoveObserver(&seen);
    // a.mp3 from sub comes after d.mp3, so the sort uses more than the file name.
    QCOMPARE(Names(form.inputList()), QStringList({"b.mp3", "c.mp3", "d.mp3", "a.mp3"}));
    // Adding and sorting reach the observer as one change, not one per song.
    QCOMPARE(seen.entries, 1);
    // 2 + 4 + 3 + 1 = 10 bytes over four files.
    QCOMPARE(form.Label2->text(), QString("4 file(s) in source list ( 10.00 bytes )"));
    QVERIFY(fixture.dialogs.Log().isEmpty());
  }

  // The header's byte order lasts until the next move or removal, which sorts the whole
  // input list again; a move back into the sorted list places the entry among the others.
  void HeaderOrderLastsUntilTheNextMoveOrRemoval() {
    TempDir dir;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}) {
      WriteFile(dir / name, "x");
    }
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.ReadFrom->setText(QString::fromStdString(dir.path()));
    QTest::mouseClick(form.BitBtnSelect, Qt::LeftButton);
    ClickHeader(form.AdvListView1);
    ClickHeader(form.AdvListView1);
    QCOMPARE(Names(form.inputList()), QStringList({"e.mp3", "d.mp3", "c.mp3", "b.mp3", "a.mp3"}));

    SelectOnly(form.inputList(), "c.mp3");
    QTest::mouseClick(form.fcShapeBtnMoveToOutput, Qt::LeftButton);
    // Moving c out sorts the remaining input list ascending, dropping the header's reverse order.
    QCOMPARE(Names(form.inputList()), QStringList({"a.mp3", "b.mp3", "d.mp3", "e.mp3"}));

    SelectOnly(form.outputList(), "c.mp3");
    QTest::mouseClick(form.fcShapeBtnMoveToInput, Qt::LeftButton);
    // The song moved back is placed between b and d, not appended.
    QCOMPARE(Names(form.inputList()), QStringList({"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}));

    ClickHeader(form.AdvListView1);  // ascending again: the header keeps its direction
    ClickHeader(form.AdvListView1);
    QCOMPARE(Names(form.inputList()).first(), QString("e.mp3"));
    SelectOnly(form.inputList(), "b.mp3");
    // The one yes answers the removal's confirmation; the removal then re-sorts ascending.
    fixture.dialogs.answers = {true};
    form.RemoveSelectedInputList->trigger();
    QCOMPARE(Names(form.inputList()), QStringList({"a.mp3", "c.mp3", "d.mp3", "e.mp3"}));
  }

  // Entries moved out and back in another order come back to their sorted places.
  void EntriesMovedBackTakeTheirSortedPlaces() {
    TempDir dir;
    QStringList all;
    for (int i = 0; i < 40; ++i) {
      // Two-digit zero padding makes name order match number order, for example "song 05" before
      // "song 10".
      const QString name = QString("song %1.mp3").arg(i, 2, 10, QChar('0'));
      WriteFile(dir / name.toStdString(), "x");
      all << name;
    }
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.ReadFrom->setText(QString::fromStdString(dir.path()));
    QTest::mouseClick(form.BitBtnSelect, Qt::LeftButton);
    QCOMPARE(Names(form.inputList()), all);
    // Indices 0, 3, …, 39 select 14 of the 40 songs.
    for (std::size_t i = 0; i < form.inputList().Count(); i += 3) {
      form.inputList().SetSelected(i, true);
    }
    QTest::mouseClick(form.fcShapeBtnMoveToOutput, Qt::LeftButton);
    QCOMPARE(form.outputList().Count(), 14u);
    // Shuffling the output list makes the songs go back in a different order.
    form.Randomize1->trigger();
    form.outputList().SelectAll();
    QTest::mouseClick(form.fcShapeBtnMoveToInput, Qt::LeftButton);
    QCOMPARE(Names(form.inputList()), all);
    // Forty one-byte files, and the output list is empty again.
    QCOMPARE(form.Label2->text(), QString("40 file(s) in source list ( 40.00 bytes )"));
    QCOMPARE(form.Label3->text(), QString("0 file(s) in output list ( 0.00 bytes )"));
  }

  // After a move, a failing receiving list keeps both old lines; a failing giving list
  // keeps its own old line only.
  void AFailedRefreshAfterAMoveKeepsTheOldLines() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "xyz");
    WriteFile(dir / "b.mp3", "x");
    WriteFile(dir / "gone.mp3", "x");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.ReadFrom->setText(QString::fromStdString(dir.path()));
    QTest::mouseClick(form.BitBtnSelect, Qt::LeftButton);
    SelectOnly(form.inputList(), "b.mp3");
    QTest::mouseClick(form.fcShapeBtnMoveToOutput, Qt::LeftButton);
    QCOMPARE(form.Label2->text(), QString("2 file(s) in source list ( 4.00 bytes )"));
    QCOMPARE(form.Label3->text(), QString("1 file(s) in output list ( 1.00 bytes )"));
    // With gone.mp3 deleted, any refresh of the list that still holds it fails with the report
    // below.
    std::filesystem::remove(dir / "gone.mp3");
    const QString goneReport = "report: Cannot open file \"" +
                               QString::fromStdString(dir / "gone.mp3") +
                               "\". No such file or directory";

    SelectOnly(form.outputList(), "b.mp3");
    // Moving b back makes the input list, which holds gone.mp3, refresh and fail: the entries
    // move, but both status lines keep their old text.
    QTest::mouseClick(form.fcShapeBtnMoveToInput, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.Log(), QStringList({goneReport}));
    QCOMPARE(Names(form.inputList()), QStringList({"a.mp3", "b.mp3", "gone.mp3"}));
    QCOMPARE(form.Label2->text(), QString("2 file(s) in source list ( 4.00 bytes )"));
    QCOMPARE(form.Label3->text(), QString("1 file(s) in output list ( 1.00 bytes )"));

    fixture.dialogs.shown.clear();
    SelectOnly(form.inputList(), "a.mp3");
    QTest::mouseClick(form.fcShapeBtnMoveToOutput, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.Log(), QStringList({goneReport}));
    // Moving a out updates the receiving output list to one 3-byte file, while the failing input
    // list keeps its old line.
    QCOMPARE(form.Label3->text(), QString("1 file(s) in output list ( 3.00 bytes )"));
    QCOMPARE(form.Label2->text(), QString("2 file(s) in source list ( 4.00 bytes )"));
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::InputOrderTest)
#include "input_order_test.moc"
