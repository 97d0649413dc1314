// Playlists through File > Open and Save, the playlist left on the stick after a copy, and
// files dropped from the file manager.
#include <QClipboard>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>

#include "app/stick_playlist_part.h"
#include "playlists/file_url.h"
#include "support/gui/file_drops.h"
#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/gui/watching_writer.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

// Turns raw path bytes into a QString the way local file names are decoded, so expected messages
// and dialog answers match paths built as std::string.
QString Q(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string UrlOf(const std::string& path) {
  const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
  return "file://" + bytes.toPercentEncoding("/").toStdString();
}

// What the file manager sends: the drag enters the list, then drops there.

QStringList MenuTitles(const QMenuBar* bar) {
  // Collects the top-level menu titles in menu-bar order, & marks included.
  QStringList titles;
  for (const QAction* action : bar->actions()) titles << action->text();
  return titles;
}

}  // namespace

class PlaylistWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Test mode points QStandardPaths at test locations, so nothing the window stores lands in the
  // user's real folders.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void OpenReplacesTheOutputListAndNamesWhatWasLeftOut() {
    TempDir dir;
    WriteFile(dir / "Music/a.mp3", "aa");
    WriteFile(dir / "Music/b b.mp3", "b");
    WriteFile(dir / "car.m3u",
              "#EXTM3U\r\n#EXTINF:1,B\r\nMusic\\b b.mp3\r\nhttp://radio/x\r\nMusic/gone.mp3\r\n"
              "file://" +
                  UrlOf(dir / "Music/a.mp3").substr(7) + "\r\n");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry("/old.mp3"));
    fixture.dialogs.openAnswers = {Q(dir / "car.m3u")};
    form.Open1->trigger();
    // Filters are passed as "Name|patterns" pairs, and Open offers text lists, the four playlist
    // kinds and all files.
    QCOMPARE(fixture.dialogs.openRequests[0].filter,
             QString("Text Files|*.txt|Playlists|*.m3u *.m3u8 *.pls *.xspf|All Files|*.*"));
    // The old entry is replaced, not kept; the backslash path resolves against the playlist's
    // folder, the songs keep playlist order, and the missing file and the web address are left
    // out.
    QCOMPARE(PathsOf(form.outputList()),
             (std::vector<std::string>{dir / "Music/b b.mp3", dir / "Music/a.mp3"}));
    QCOMPARE(form.AdvListView2->model()->headerData(0, Qt::Horizontal).toString(), QString("File"));
    // Two files of two bytes and one byte give the status line "3.00 bytes".
    QCOMPARE(form.Label3->text(), QString("2 file(s) in output list ( 3.00 bytes )"));
    // A single information box names each missing file and counts the skipped web addresses.
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"information: 1 file(s) of the playlist were not found and were left "
                          "out:\r\n" +
                          Q(dir / "Music/gone.mp3") +
                          "\r\n1 web address(es) of the playlist were skipped: only files can "
                          "be copied."}));
  }

  void APlaylistThatCannotBeReadLeavesTheList() {
    TempDir dir;
    // The XSPF file stops before its tags are closed, so reading it fails with a parse error.
    WriteFile(dir / "broken.xspf", "<playlist><trackList>");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry("/old.mp3"));
    fixture.dialogs.openAnswers = {Q(dir / "broken.xspf"), Q(dir / "gone.pls")};
    form.Open1->trigger();
    // Open1 and Loadlistfromfile1 each take the next queued answer: the broken XSPF, then a .pls
    // that does not exist.
    form.Loadlistfromfile1->trigger();
    // Neither failed load touches the list, and each gives one error box: a parse error with its
    // line, then "not found".
    QCOMPARE(PathsOf(form.outputList()), std::vector<std::string>{"/old.mp3"});
    QCOMPARE(fixture.dialogs.shown.size(), std::size_t{2});
    QVERIFY(fixture.dialogs.Log()[0].startsWith("error: File could not be loaded.\r\nLine 1: "));
    QCOMPARE(fixture.dialogs.Log()[1],
             "error: File could not be loaded.\r\nFile " + Q(dir / "gone.pls") + " not found");
  }

  void SavedM3u8OpensToTheSameList() {
    TempDir dir;
    // One song sits below the playlist's folder, one sits in a sibling folder with a name that is
    // not valid UTF-8, and one sits beside the playlist.
    const std::vector<std::string> songs = {dir / "lists/sub/z.mp3", dir / "other/caf\xE9.mp3",
                                            dir / "lists/a.mp3"};
    for (const std::string& song : songs) WriteFile(song, "ID3");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (const std::string& song : songs) form.outputList().Append(Entry(song));
    // The first save is named car.m3u8 under the text filter; the second is a bare name under the
    // playlist filter.
    fixture.dialogs.saveAnswers = {Q(dir / "lists/car.m3u8"), Q(dir / "lists/typed")};
    fixture.dialogs.saveFilterAnswers = {"Text Files", "M3U8 playlist"};
    form.Save1->trigger();
    QCOMPARE(fixture.dialogs.saveRequests[0].filter,
             QString("Text Files|*.txt|M3U8 playlist|*.m3u8"));
    // The file is an M3U8 despite the text filter, with LF line ends and an #EXTM3U header; songs
    // under lists/ are written relative to it, and the other song as FileUrlOf gives it.
    QCOMPARE(ReadFile(dir / "lists/car.m3u8"),
             "#EXTM3U\nsub/z.mp3\n" + FileUrlOf(dir / "other/caf\xE9.mp3") + "\na.mp3\n");
    form.Savelisttofile1->trigger();
    // Under the playlist filter a name without a playlist extension gets one.
    QCOMPARE(ReadFile(dir / "lists/typed.m3u8"), ReadFile(dir / "lists/car.m3u8"));

    form.outputList().Clear();
    fixture.dialogs.openAnswers = {Q(dir / "lists/car.m3u8")};
    form.Open1->trigger();
    // Reopening yields the same absolute paths in the same order, with no box shown.
    QCOMPARE(PathsOf(form.outputList()), songs);
    QVERIFY(fixture.dialogs.shown.empty());
  }

  // The dialog confirmed the name as typed: the name with ".m3u8" added is asked about
  // before an older file of that name is replaced.
  void SavingUnderAnAddedExtensionAsksBeforeReplacing() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "ID3");
    WriteFile(dir / "typed.m3u8", "keep");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry(dir / "a.mp3"));
    fixture.dialogs.saveAnswers = {Q(dir / "typed"), Q(dir / "typed")};
    fixture.dialogs.saveFilterAnswers = {"M3U8 playlist", "M3U8 playlist"};
    // The same replace question comes twice: declined the first time, so "keep" stays, and
    // accepted the second time, so the playlist overwrites it.
    fixture.dialogs.answers = {false, true};
    form.Save1->trigger();
    QCOMPARE(ReadFile(dir / "typed.m3u8"), std::string("keep"));
    form.Save1->trigger();
    // a.mp3 sits beside the playlist and is written relative to it.
    QCOMPARE(ReadFile(dir / "typed.m3u8"), std::string("#EXTM3U\na.mp3\n"));
    const QString question =
        "confirm: " + Q(dir / "typed.m3u8") + " already exists.\r\nDo you want to replace it?";
    QCOMPARE(fixture.dialogs.Log(), QStringList({question, question}));
  }

  // Open knows a playlist by what it holds, whatever its name; one that brings no song
  // says so and leaves the list as it was.
  void OpenReadsAPlaylistByItsContentAndKeepsTheListForAnEmptyOne() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "ID3");
    // saved.txt carries an M3U body under a .txt name, and empty.m3u has only a header and a
    // comment line.
    WriteFile(dir / "saved.txt", "#EXTM3U\na.mp3\n");
    WriteFile(dir / "empty.m3u", "#EXTM3U\n# nothing here\n");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    fixture.dialogs.openAnswers = {Q(dir / "saved.txt"), Q(dir / "empty.m3u")};
    form.Open1->trigger();
    QCOMPARE(PathsOf(form.outputList()), std::vector<std::string>{dir / "a.mp3"});
    form.Open1->trigger();
    QCOMPARE(PathsOf(form.outputList()), std::vector<std::string>{dir / "a.mp3"});
    // Only the empty playlist produced a box; the first Open showed none.
    QCOMPARE(fixture.dialogs.shown.size(), std::size_t{1});
    QVERIFY2(fixture.dialogs.Log()[0].contains("holds no songs"),
             qPrintable(fixture.dialogs.Log()[0]));
  }

  void StickMenuHoldsThePlaylistSettingWhichPersists() {
    TempDir dir;
    const QString settings = QString::fromStdString(dir / "config/tunelot.ini");
    {
      FormFixture fixture({.settingsFile = settings});
      TFormTunelot& form = *fixture.form;
      const QStringList titles = MenuTitles(form.menuBar());
      // The Stick menu sits between Edit and Help.
      QCOMPARE(titles.indexOf("&Stick"), titles.indexOf("&Edit") + 1);
      QCOMPARE(titles.indexOf("&Help"), titles.indexOf("&Stick") + 1);
      // At first no playlist is written, the style submenu is disabled, and Car M3U is the chosen
      // style.
      QVERIFY(!form.stickPlaylist().WritePlaylist1->isChecked());
      QVERIFY(!form.stickPlaylist().PlaylistStyle1->isEnabled());
      QVERIFY(form.stickPlaylist().PlaylistCarM3u1->isChecked());
      QCOMPARE(form.stickPlaylist().WritePlaylist1->text(),
               QString("&Write a playlist on the stick"));
      QCOMPARE(form.stickPlaylist().PlaylistM3u81->text(), QString("M3U8 (UTF-8)"));
      QCOMPARE(form.stickPlaylist().PlaylistCarM3u1->text(), QString("Car M3U"));
      form.stickPlaylist().WritePlaylist1->trigger();
      // Turning the playlist on enables the style choice.
      QVERIFY(form.stickPlaylist().PlaylistStyle1->isEnabled());
      form.stickPlaylist().PlaylistM3u81->trigger();
    }
    FormFixture later({.settingsFile = settings});
    QVERIFY(later.form->stickPlaylist().WritePlaylist1->isChecked());
    QVERIFY(later.form->stickPlaylist().PlaylistM3u81->isChecked());
    // Picking M3U8 unchecked Car M3U, and both choices came back from the settings file.
    QVERIFY(!later.form->stickPlaylist().PlaylistCarM3u1->isChecked());
  }

  void ACompleteCopyLeavesThePlaylistAfterTheSongs() {
    TempDir dir;
    std::filesystem::create_directories(dir / "stick/Music");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (const char* name : {"b.mp3", "caf\xC3\xA9.mp3", "a.mp3"}) {
      WriteFile(dir / (std::string("in/") + name), name);
      form.outputList().Append(Entry(dir / (std::string("in/") + name)));
    }
    // With the default Car M3U style, the playlist is named after the output folder, here
    // "Music.m3u".
    form.stickPlaylist().WritePlaylist1->trigger();
    form.SaveTo->setText(Q(dir / "stick/Music"));
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    // Car M3U has no header and CRLF line ends, and lists the songs by bare name in output-list
    // order.
    QCOMPARE(ReadFile(dir / "stick/Music/Music.m3u"), "b.mp3\r\ncaf\xC3\xA9.mp3\r\na.mp3\r\n");
    // WithoutOrderNote is applied to the log before comparing; the one non-ASCII name brings a
    // note that it was written in UTF-8.
    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
             QStringList({"information: Copy completed. 3 file(s) copied.\r\n\r\n1 name(s) in "
                          "the playlist are not plain ASCII and were written in UTF-8, which "
                          "some car players cannot read."}));

    form.stickPlaylist().PlaylistM3u81->trigger();
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    // M3U8 gets the #EXTM3U header and LF line ends, and the UTF-8 note is not given.
    QCOMPARE(ReadFile(dir / "stick/Music/Music.m3u8"), "#EXTM3U\nb.mp3\ncaf\xC3\xA9.mp3\na.mp3\n");
    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()).last(),
             QString("information: Copy completed. 3 file(s) copied."));
  }

  // Stopped after two songs, the job leaves a playlist of those two, a name starting with
  // "#" written so that readers do not take it for a comment, and says so; a name that
  // would split into two lines is left out and named.
  void AStoppedCopysPlaylistListsWhatWasCopied() {
    TempDir dir;
    std::filesystem::create_directories(dir / "stick/Music");
    // The fixture copies through WatchingWriter, whose beforeFile hook this test uses to count
    // files.
    WatchingWriter writer;
    FormFixture fixture({.writer = &writer});
    TFormTunelot& form = *fixture.form;
    for (const char* name : {"#1 Crush.mp3", "two\nlines.mp3", "b.mp3", "c.mp3"}) {
      WriteFile(dir / (std::string("in/") + name), name);
      form.outputList().Append(Entry(dir / (std::string("in/") + name)));
    }
    form.stickPlaylist().WritePlaylist1->trigger();
    form.stickPlaylist().PlaylistM3u81->trigger();
    form.SaveTo->setText(Q(dir / "stick/Music"));
    int files = 0;
    writer.window = &form;
    writer.beforeFile = [&] {
      // Stop is clicked as the third file starts; that file still finishes, so three are copied
      // and c.mp3 is not.
      if (++files == 3) QTest::mouseClick(form.BitBtnStop, Qt::LeftButton);
    };
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    // The "#1" name is written with "./" so it is not taken for a comment, and the two-line name
    // is left out although it was copied.
    QCOMPARE(ReadFile(dir / "stick/Music/Music.m3u8"), "#EXTM3U\n./#1 Crush.mp3\nb.mp3\n");
    // The message counts three files copied but a playlist of two, and shows the line break in the
    // omitted name as a visible symbol.
    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
             QStringList({"information: Copy stopped. 3 file(s) copied; the other 1 file(s) were "
                          "not copied.\r\nThe playlist \"Music.m3u8\" on the stick lists only "
                          "the 2 file(s) copied.\r\n\r\nThe playlist on the stick leaves out 1 "
                          "song(s) whose names it cannot hold: \"two\u240Alines.mp3\" (a line "
                          "break would split it into two lines)."}));
  }

  void AFailedCopyLeavesNoPlaylist() {
    TempDir dir;
    std::filesystem::create_directories(dir / "stick");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    WriteFile(dir / "in/a.mp3", "a");
    form.outputList().Append(Entry(dir / "in/a.mp3"));
    form.outputList().Append(Entry(dir / "in/gone.mp3"));
    form.stickPlaylist().WritePlaylist1->trigger();
    form.SaveTo->setText(Q(dir / "stick"));
    // gone.mp3 is missing, so the copy fails.
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    // A failed copy leaves no playlist; it would have been named after the folder, "stick.m3u".
    QVERIFY(!std::filesystem::exists(dir / "stick/stick.m3u"));
    // The error names the target path in the output folder and the reason.
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"error: Error File(s): \r\n" + Q(dir / "stick/gone.mp3") +
                          " (the song is no longer there)\r\n"}));
  }

  void DroppedFilesAndFoldersJoinTheListsAsScansAndMovesDo() {
    TempDir dir;
    for (const char* name : {"drop/b.mp3", "drop/A.MP3", "drop/notes.txt", "tree/x/2.mp3",
                             "tree/1.mp3", "drop/caf\xE9.mp3"}) {
      WriteFile(dir / name, "ID3");
    }
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.AdvListView1->setEnabled(true);
    form.inputList().Append(Entry(dir / "drop/b.mp3"));
    // The drop repeats b.mp3 and adds notes.txt, an upper-case .MP3 and a name that is not valid
    // UTF-8.
    QVERIFY(DropPathsOnList(form.AdvListView1, {dir / "drop/b.mp3", dir / "drop/notes.txt",
                                                dir / "drop/A.MP3", dir / "drop/caf\xE9.mp3"}));
    // The input list ends up sorted, with b.mp3 once and A.MP3 taken despite its upper-case
    // extension; notes.txt is left out.
    QCOMPARE(PathsOf(form.inputList()),
             (std::vector<std::string>{dir / "drop/A.MP3", dir / "drop/b.mp3",
                                       dir / "drop/caf\xE9.mp3"}));
    // Three 3-byte files give "9.00 bytes".
    QCOMPARE(form.Label2->text(), QString("3 file(s) in source list ( 9.00 bytes )"));
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"information: 1 dropped item(s) were left out: a list takes MP3 "
                          "files, folders and playlists."}));

    form.outputList().Append(Entry(dir / "tree/1.mp3"));
    // On the output list a folder drop adds songs from its subfolders too, while tree/1.mp3,
    // already present, is not added twice.
    QVERIFY(DropPathsOnList(form.AdvListView2, {dir / "drop/b.mp3", dir / "tree"}));
    std::vector<std::string> output = PathsOf(form.outputList());
    // The output list keeps drop order rather than sorting: the old entry, then b.mp3, then the
    // folder's new song.
    QCOMPARE(output.size(), std::size_t{3});
    QCOMPARE(output[0], dir / "tree/1.mp3");
    QCOMPARE(output[1], dir / "drop/b.mp3");
    QCOMPARE(output[2], dir / "tree/x/2.mp3");
    QCOMPARE(form.Label3->text(), QString("3 file(s) in output list ( 9.00 bytes )"));
  }

  // A dropped playlist's songs join the list at its place and never replace what it holds;
  // the input list takes its MP3 songs only.
  void ADroppedPlaylistsSongsJoinTheLists() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "a");
    WriteFile(dir / "b.ogg", "b");
    WriteFile(dir / "c.mp3", "c");
    WriteFile(dir / "old.mp3", "o");
    // The keys are out of order, and File3 names a missing song.
    WriteFile(dir / "car.pls", "[playlist]\nFile2=b.ogg\nFile1=a.mp3\nFile3=gone.mp3\n");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry(dir / "old.mp3"));
    QVERIFY(DropPathsOnList(form.AdvListView2, {dir / "car.pls", dir / "c.mp3"}));
    // The playlist's songs follow their File numbers and join after old.mp3, and c.mp3 follows
    // them in drop order; the output list takes the .ogg song too.
    QCOMPARE(PathsOf(form.outputList()), (std::vector<std::string>{dir / "old.mp3", dir / "a.mp3",
                                                                   dir / "b.ogg", dir / "c.mp3"}));
    QVERIFY(DropPathsOnList(form.AdvListView1, {dir / "car.pls"}));
    // The input list takes only the MP3 song.
    QCOMPARE(PathsOf(form.inputList()), std::vector<std::string>{dir / "a.mp3"});
    QCOMPARE(fixture.dialogs.shown.size(), std::size_t{2});
    // Each drop gives one box about the playlist, counting its one missing file.
    for (const QString& box : fixture.dialogs.Log()) {
      QVERIFY2(box.startsWith("information: From the playlist " + Q(dir / "car.pls") +
                              ":\r\n1 file(s) of the playlist"),
               qPrintable(box));
    }
  }

  // Two playlists dropped together both join the output list.
  void TwoDroppedPlaylistsBothJoin() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "a");
    WriteFile(dir / "b.mp3", "b");
    WriteFile(dir / "one.m3u", "a.mp3\n");
    WriteFile(dir / "two.m3u", "b.mp3\n");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    QVERIFY(DropPathsOnList(form.AdvListView2, {dir / "one.m3u", dir / "two.m3u"}));
    QCOMPARE(PathsOf(form.outputList()), (std::vector<std::string>{dir / "a.mp3", dir / "b.mp3"}));
    // Both playlists were fully found, so no box is shown.
    QVERIFY(fixture.dialogs.shown.empty());
  }

  void DragsThatCarryNoFilesAreRefused() {
    FormFixture fixture;
    QMimeData data;
    data.setText("just text");
    // DropOnList returns whether the view took the drop; data with only text is refused by both
    // views.
    QVERIFY(!DropOnList(fixture.form->AdvListView2, data));
    QVERIFY(!DropOnList(fixture.form->AdvListView1, data));
  }

  // A music folder dragged from the file manager onto the window before any Get files is
  // scanned as Get files scans it, and the input list is then ready to use.
  void ADropOntoTheEmptyInputListIsTaken() {
    TempDir dir;
    WriteFile(dir / "Music/b.mp3", "b");
    WriteFile(dir / "Music/Sub/a.mp3", "a");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    QVERIFY(!form.AdvListView1->isEnabled());
    // The drop is taken even while the input view is disabled.
    QVERIFY(DropPathsOnList(form.AdvListView1, {dir / "Music"}));
    // The folder is scanned into its files, those of the top folder first, then those of Sub.
    QCOMPARE(PathsOf(form.inputList()),
             (std::vector<std::string>{dir / "Music/b.mp3", dir / "Music/Sub/a.mp3"}));
    // After the drop the input view is enabled, as after Get files.
    QVERIFY(form.AdvListView1->isEnabled());
    QCOMPARE(form.Label2->text(), QString("2 file(s) in source list ( 2.00 bytes )"));
  }

  void PathsThatAreNotUtf8SurviveCopyAndPaste() {
    TempDir dir;
    const std::string latin1 = dir / "caf\xE9.mp3";
    WriteFile(latin1, "ID3");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.inputList().Append(Entry(latin1));
    form.Copy1->trigger();
    // The clipboard text shows the byte that is not UTF-8 as U+FFFD, yet Paste1 still brings the
    // exact bytes back into the output list.
    QVERIFY(QGuiApplication::clipboard()->text().contains(QChar(0xFFFD)));
    form.Paste1->trigger();
    QCOMPARE(PathsOf(form.outputList()), std::vector<std::string>{latin1});
    QVERIFY(fixture.dialogs.shown.empty());

    // Text from another program still pastes.
    QGuiApplication::clipboard()->setText(Q(dir / "caf\xC3\xA9.mp3\r\n"));
    form.Paste1->trigger();
    // Plain text from elsewhere, ended by CRLF, pastes as the path it spells, after the first
    // entry.
    QCOMPARE(form.outputList().At(1).path, dir / "caf\xC3\xA9.mp3");
  }

  void AListFilePathWithANulShowsTheNul() {
    TempDir dir;
    WriteFile(dir / "list", "1,1\r\n0,0,0,/music/other.mp3\r\n");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    // The open answer has a NUL inside it, followed by "x.txt".
    fixture.dialogs.openAnswers = {Q(dir / "list") + QChar(0) + "x.txt"};
    form.Open1->trigger();
    QVERIFY(form.outputList().Empty());
    // The load fails as not found for the whole name, with the NUL shown as a visible symbol, and
    // the list stays empty.
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"error: File could not be loaded.\r\nFile " + Q(dir / "list") +
                          QChar(0x2400) + "x.txt not found"}));
  }
};

}  // namespace tunelot::testing

// The same macro, with the .moc include for the Q_OBJECT class after it.
TUNELOT_QTEST_MAIN(tunelot::testing::PlaylistWindowTest)
#include "playlist_window_test.moc"
