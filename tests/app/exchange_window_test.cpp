/*
 * Tests the list exchange of the main window: saving and opening list files through file dialogs,
 * the messages for failed loads and saves, a dialog that is cancelled, and copying and pasting
 * paths through the system clipboard. The fake dialogs take queued saveAnswers and openAnswers as
 * the user's choice, record each request with its filter, proposed name and overwrite flag, and
 * log every message as its kind and text. With no answer queued, a dialog acts as cancelled and
 * the window changes nothing. The size label Label3 serves as a check on what each action left in
 * the output list.
 */
#include <QClipboard>
#include <QHeaderView>
#include <QtTest>

#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Lists the paths in list order, so comparisons also check order.
QStringList Paths(const FileList& list) {
  QStringList paths;
  for (const Entry& entry : list.Entries()) paths << Q(entry.path);
  return paths;
}

}  // namespace

class ExchangeWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void SaveAndOpenGoThroughTheDialogsAndRoundTrip() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "aa");
    // The comma in this name checks that a saved line keeps the whole path after its leading
    // fields.
    WriteFile(dir / "b, c.mp3", "b");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry(dir / "a.mp3"));
    form.outputList().Append(Entry(dir / "b, c.mp3"));
    fixture.dialogs.saveAnswers = {Q(dir / "list")};
    form.SaveTo->lineEdit()->setFocus();
    // Ctrl+S runs the save even while the path box has focus.
    QTest::keyClick(form.SaveTo->lineEdit(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(fixture.dialogs.saveRequests.size(), std::size_t{1});
    QCOMPARE(fixture.dialogs.saveRequests[0].filter,
             QString("Text Files|*.txt|M3U8 playlist|*.m3u8"));
    QVERIFY(fixture.dialogs.saveRequests[0].confirmOverwrite);
    QVERIFY(ReadFile(dir / "list").find("0,1,0," + dir.path() + "/b, c.mp3\r\n") !=
            std::string::npos);
    // The width line holds the width the column shows, within its limits.
    const int shown = std::min(form.AdvListView2->header()->sectionSize(0), 500);
    QVERIFY(shown > 100);
    QVERIFY2(ReadFile(dir / "list").starts_with("1,2\r\ncw 0," + std::to_string(shown) + "\r\n"),
             ReadFile(dir / "list").c_str());

    form.outputList().Clear();
    fixture.dialogs.openAnswers = {Q(dir / "list")};
    form.Open1->trigger();
    QCOMPARE(fixture.dialogs.openRequests[0].filter,
             QString("Text Files|*.txt|Playlists|*.m3u *.m3u8 *.pls *.xspf|All Files|*.*"));
    QCOMPARE(Paths(form.outputList()), QStringList({Q(dir / "a.mp3"), Q(dir / "b, c.mp3")}));
    // Opening a list selects none of its entries and renames the header from "Files" to "File".
    QCOMPARE(form.outputList().SelectedCount(), 0u);
    QCOMPARE(form.AdvListView2->model()->headerData(0, Qt::Horizontal).toString(), QString("File"));
    // The size is the sum of the two songs, 2 + 1 bytes.
    QCOMPARE(form.Label3->text(), QString("2 file(s) in output list ( 3.00 bytes )"));
    QVERIFY(fixture.dialogs.shown.empty());

    // Each dialog proposes the name last confirmed in it.
    form.Save1->trigger();
    form.Open1->trigger();
    QCOMPARE(fixture.dialogs.saveRequests.back().proposedName, Q(dir / "list"));
    QCOMPARE(fixture.dialogs.openRequests.back().proposedName, Q(dir / "list"));
  }

  void LoadFailuresShowTheirMessages() {
    TempDir dir;
    WriteFile(dir / "empty.txt", "");
    // A valid list whose only entry points at a song that does not exist.
    WriteFile(dir / "gone-entry.txt", "1,1\r\ncw 0,100\r\n0,0,0," + dir.path() + "/gone.mp3\r\n");
    const struct {
      std::string file;
      QString message;
    } cases[] = {
        {dir / "missing.txt", "File " + Q(dir / "missing.txt") + " not found"},
        {dir / "empty.txt", "File contains no data or corrupt file " + Q(dir / "empty.txt")},
        {dir / "gone-entry.txt",
         "Cannot open file \"" + Q(dir / "gone.mp3") + "\". No such file or directory"},
    };
    // Each case gets a fresh window, so a failed load must leave the list empty and the size at 0
    // bytes.
    for (const auto& c : cases) {
      FormFixture fixture;
      TFormTunelot& form = *fixture.form;
      fixture.dialogs.openAnswers = {Q(c.file)};
      form.Loadlistfromfile1->trigger();
      QCOMPARE(fixture.dialogs.Log(),
               QStringList({"error: File could not be loaded.\r\n" + c.message}));
      QCOMPARE(form.Label3->text(), QString("0 file(s) in output list ( 0 bytes )"));
    }
  }

  void ACancelledDialogChangesNothing() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry("/a.mp3"));
    // No answers are queued, so both dialogs act as cancelled: the entry stays and the header
    // keeps "Files".
    form.Loadlistfromfile1->trigger();
    form.Savelisttofile1->trigger();
    QCOMPARE(form.outputList().Count(), 1u);
    QCOMPARE(form.AdvListView2->model()->headerData(0, Qt::Horizontal).toString(),
             QString("Files"));
  }

  void ASaveThatFailsReachesTheErrorReport() {
    TempDir dir;
    WriteFile(dir / "file", "x");
    FormFixture fixture;
    fixture.form->outputList().Append(Entry("/a.mp3"));
    // The path runs through a regular file as though it were a folder, so writing fails. That
    // failure goes to the error report rather than to a plain message box.
    fixture.dialogs.saveAnswers = {Q(dir / "file/list.txt")};
    fixture.form->Save1->trigger();
    QCOMPARE(fixture.dialogs.shown.size(), std::size_t{1});
    QCOMPARE(fixture.dialogs.shown[0].kind, QString("report"));
  }

  void CopyAndPasteWhileAPathBoxHasFocus() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "a");
    WriteFile(dir / "b c.mp3", "bc");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.inputList().Append(Entry(dir / "a.mp3"));
    form.inputList().Append(Entry(dir / "b c.mp3"));
    form.outputList().Append(Entry(dir / "a.mp3"));
    form.ReadFrom->lineEdit()->setFocus();
    // Ctrl+C with the input path box focused copies the input list's paths, each ending in "\r\n".
    QTest::keyClick(form.ReadFrom->lineEdit(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             Q(dir / "a.mp3") + "\r\n" + Q(dir / "b c.mp3") + "\r\n");
    // Ctrl+P pastes into the output list after its existing entry. The pasted entries are
    // selected, focus moves to the last one, and none of the keys type into the path box. The size
    // is 1 + 1 + 2 = 4 bytes.
    QTest::keyClick(form.ReadFrom->lineEdit(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(Paths(form.outputList()),
             QStringList({Q(dir / "a.mp3"), Q(dir / "a.mp3"), Q(dir / "b c.mp3")}));
    QCOMPARE(form.outputList().SelectedCount(), 2u);
    QCOMPARE(form.outputList().FocusedIndex(), 2);
    QCOMPARE(form.Label3->text(), QString("3 file(s) in output list ( 4.00 bytes )"));
    QVERIFY(form.ReadFrom->text().isEmpty());
    QVERIFY(fixture.dialogs.shown.empty());
  }

  void PasteRefusesTextsThatAreNoLines() {
    // Refused are an empty text, a path with no line end, and lines that name no file. Each leaves
    // the list empty.
    const QString texts[] = {"", "/one/path/without/line/end", "not\na\nfile\n"};
    for (const QString& text : texts) {
      FormFixture fixture;
      QGuiApplication::clipboard()->setText(text);
      fixture.form->Paste1->trigger();
      QCOMPARE(fixture.dialogs.Log(), QStringList({"error: Invalid information to PASTE"}));
      QCOMPARE(fixture.form->Label3->text(), QString("0 file(s) in output list ( 0 bytes )"));
    }
  }

  void CopyOfAnEmptyListLeavesAnEmptyText() {
    FormFixture fixture;
    // Copying an empty list replaces the clipboard text with an empty string.
    QGuiApplication::clipboard()->setText("something");
    fixture.form->Copy1->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::ExchangeWindowTest)
#include "exchange_window_test.moc"
