// The car player in the Stick menu: its check on command and before a copy, the marks in
// the output list, the exFAT stick, and the settings kept for the next start.
#include <QAccessible>
#include <QActionGroup>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/car_check_part.h"
#include "support/gui/form_fixture.h"
#include "support/gui/paint_counter.h"
#include "support/gui/qtest_main.h"
#include "support/id3_tags.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

namespace fs = std::filesystem;

// 2'202'009 bytes is the size the check reports as "2.1 MB". It also makes cover44_ far larger
// than the 1'500'000 free bytes that TheFitCountsWhatCarSafeCopiesWrite gives, while the same song
// without its picture fits.
constexpr std::size_t kCoverBytes = 2'202'009;  // 2.1 MB

// The expected lines are compared whole against the dialog text, so any change to the program's
// wording must be made here too. Each line starts with the file name and then gives the reason.
// The strict player refuses any ID3v2.3 tag, while the typical player objects only to the size of
// the cover picture.
constexpr char kStrict48[] = "rate48.mp3: 48 kHz: this player plays only 44.1 kHz";
constexpr char kStrictCover[] =
    "cover44.mp3: ID3v2.3 tag: this player plays only songs without one";
constexpr char kTypicalCover[] = "cover44.mp3: cover picture of 2.1 MB in the tag";
constexpr char kExFat[] = "The stick is formatted exFAT: many car players read only FAT32.";

// A fresh window with a stick of plenty of room and the file system the test gives.
struct CarFixture {
  // The first space field is the free byte count, as RandomSelectionPicksWhatFits in the copy
  // tests shows. A billion free bytes keeps every test clear of the fit check, unless it sets its
  // own space as TheFitCountsWhatCarSafeCopiesWrite does.
  explicit CarFixture(const std::string& settings, FileSystemKind kind = FileSystemKind::Fat32)
      : window({.settingsFile = QString::fromStdString(settings)}) {
    window.space.space = {1'000'000'000, 2'000'000'000, 1, kind};
  }

  // Matches the player by its object name "CarPlayer_" plus the key and triggers it, which checks
  // it within the exclusive group. A key that matches no item triggers nothing, so the current
  // player stays checked.
  void Choose(const char* profileKey) {
    for (QAction* item : form->carCheck().CarPlayerItems) {
      if (item->objectName() == QString("CarPlayer_") + profileKey) item->trigger();
    }
  }
  // Appends after whatever the list already holds, in the given order; nothing is cleared first.
  void SetOutputList(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) form->outputList().Append(Entry(path));
  }
  // Runs the check through the menu command alone, so no copy starts and no output folder is
  // needed.
  void CheckNow() { form->carCheck().CheckSongsForTheCar1->trigger(); }
  // Clicking the copy button runs the same check before any file is written, and asks before going
  // on.
  void Copy() { QTest::mouseClick(form->BitBtnCopy, Qt::LeftButton); }

  // Members are built in declaration order, so window must come before the two references that
  // bind to its dialogs and form.
  FormFixture window;
  FakeDialogs& dialogs = window.dialogs;
  std::unique_ptr<TFormTunelot>& form = window.form;
};

// Builds a log entry the way the fake dialogs record it, as the kind, a colon, and the text.
QString Information(const std::string& text) {
  return "information: " + QString::fromStdString(text);
}

// The confirm entry adds the "Copy anyway?" question after a blank line, below the check text.
QString CopyAnyway(const std::string& text) {
  return "confirm: " + QString::fromStdString(text) + "\n\nCopy anyway?";
}

// directory_iterator throws on a path that does not exist, so a missing folder counts as 0 rather
// than failing the test. Entries of every kind are counted, one level deep only.
std::size_t FilesIn(const fs::path& folder) {
  if (!fs::exists(folder)) return 0;
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// The letter after each "&" of the menu's own entries.
QStringList AccessLetters(const QMenu* menu) {
  // Only the first '&' of each text is read. A trailing '&' with nothing after it adds no letter.
  // The letter is lowercased, so "P" and "p" count as the same access key.
  QStringList letters;
  for (const QAction* action : menu->actions()) {
    const QString text = action->text();
    const qsizetype at = text.indexOf('&');
    if (at >= 0 && at + 1 < text.size()) letters << text.mid(at + 1, 1).toLower();
  }
  return letters;
}

}  // namespace

// QtTest runs each private slot as a test in declaration order, with initTestCase first. The song
// files in shelf_ are made once there and shared by every test.
class CarCheckWindowTest : public QObject {
  Q_OBJECT

  TempDir shelf_;
  // These paths are set by initTestCase and only read afterwards. BoxNames copies rate48_ instead
  // of changing it.
  std::string plain44_, rate48_, cover44_;

  // The songs, made once: real MP3s from sox and lame at 44.1 and 48 kHz, one of them with
  // an ID3v2.3 tag carrying a cover picture of 2.1 MB.
  static SongRecipe ShortSong(int rate) {
    // Half a second of sound keeps each call to sox and lame short.
    SongRecipe recipe;
    recipe.sampleRate = rate;
    recipe.seconds = 0.5;
    return recipe;
  }

 private slots:
  // If sox or lame cannot make a song, the QVERIFY fails the test case before any test runs.
  void initTestCase() {
    plain44_ = shelf_ / "plain44.mp3";
    rate48_ = shelf_ / "rate48.mp3";
    cover44_ = shelf_ / "cover44.mp3";
    QVERIFY(MakeSong(plain44_, ShortSong(44100)));
    QVERIFY(MakeSong(rate48_, ShortSong(48000)));
    // cover44_ is made by hand: an ID3v2 tag with a title frame and the large picture frame,
    // followed by plain44_'s audio. It differs from plain44_ only in its tag, so any complaint
    // about it comes from the tag.
    WriteBytes(cover44_, Concat({Id3v2TagOf({TextFrame("TIT2", {"Cover"}, TextEncoding::kLatin1),
                                             PictureFrame(kCoverBytes, 3)}),
                                 AudioOf(plain44_)}));
  }

  void TheStickMenuOffersTheCarPlayerAndItsCheck() {
    TempDir dir;
    CarFixture fixture(dir / "settings.ini");
    CarCheckPart& part = fixture.form->carCheck();
    QStringList players;
    for (const QAction* item : part.CarPlayer1->actions()) {
      QVERIFY(item->isCheckable());
      // Every player shares one exclusive group, so checking one player unchecks the others.
      QCOMPARE(item->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
      players << item->text() + (item->isChecked() ? " [x]" : "");
    }
    // The menu order fixed here is what later tests rely on when they index CarPlayerItems: 0 is
    // any, 1 is typical and 2 is strict.
    QCOMPARE(players,
             QStringList({"Any MP3 player [x]", "Typical car player", "Strict car player"}));
    QCOMPARE(part.CarPlayer1->menuAction()->text(), QString("Car &player"));
    QCOMPARE(part.CheckSongsForTheCar1->text(), QString("Check &songs for the car"));
    QVERIFY(part.CarSafeCopies1->isCheckable());
    QVERIFY(!part.CarSafeCopies1->isChecked());
    // Turning the letters into a set drops duplicates, so equal sizes prove that no two entries of
    // the Stick menu share an access letter.
    const QStringList letters = AccessLetters(fixture.form->Stick1);
    QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
  }

  void TheSettingsAreKeptInTheSettingsFileForTheNextStart() {
    TempDir dir;
    // The "config" folder does not yet exist in the fresh TempDir, so the window has to create it
    // when it writes its settings.
    const std::string file = dir / "config/tunelot.ini";
    {
      // The fixture is destroyed at the end of this block, so the window is gone before QSettings
      // reads the file.
      CarFixture fixture(file);
      fixture.Choose("strict");
      fixture.form->carCheck().CarSafeCopies1->trigger();
    }
    QSettings saved(QString::fromStdString(file), QSettings::IniFormat);
    QCOMPARE(saved.value("CarCheck/Player").toString(), QString("strict"));
    QCOMPARE(saved.value("CarCheck/CarSafeCopies").toBool(), true);
    CarFixture again(file);
    // Index 2 is the strict player, following the menu order checked in the first test.
    QVERIFY(again.form->carCheck().CarPlayerItems[2]->isChecked());
    QVERIFY(!again.form->carCheck().CarPlayerItems[0]->isChecked());
    QVERIFY(again.form->carCheck().CarSafeCopies1->isChecked());
    // A restart that reads back saved settings shows no dialog.
    QVERIFY(again.dialogs.shown.empty());
  }

  void APlayerTheProgramDoesNotKnowIsTakenAsAnyPlayer() {
    TempDir dir;
    // A value no item matches falls back to the first item, Any MP3 player. That player then lets
    // even the 48 kHz song pass.
    WriteFile(dir / "tunelot.ini", "[CarCheck]\nPlayer=spaceship\n");
    CarFixture fixture(dir / "tunelot.ini");
    QVERIFY(fixture.form->carCheck().CarPlayerItems[0]->isChecked());
    fixture.SetOutputList({rate48_});
    fixture.CheckNow();
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({Information("None of the 1 song will be skipped (Any MP3 player).")}));
  }

  // Each player and car-safe copies against the same three songs, checked without a stick.
  void TheCommandNamesTheSongsTheCarWillSkipWithTheReasons() {
    struct Case {
      const char* profile;
      bool carSafe;
      std::string text;
    };
    // Car-safe copies leave the cover out, so the typical player's only complaint goes away and
    // the strict player keeps only the 48 kHz one. When several lines are listed, they follow the
    // output list's order.
    const Case cases[] = {
        {"any", false, "None of the 3 songs will be skipped (Any MP3 player)."},
        {"typical", false,
         std::string("The car will skip 1 of the 3 songs (Typical car player):\n") + kTypicalCover},
        {"typical", true, "None of the 3 songs will be skipped (Typical car player)."},
        {"strict", false,
         std::string("The car will skip 2 of the 3 songs (Strict car player):\n") + kStrict48 +
             "\n" + kStrictCover},
        {"strict", true,
         std::string("The car will skip 1 of the 3 songs (Strict car player):\n") + kStrict48},
    };
    for (const Case& test : cases) {
      // Each case gets a fresh folder and window, so a player or car-safe setting saved by one
      // case cannot carry into the next.
      TempDir dir;
      CarFixture fixture(dir / "settings.ini");
      fixture.Choose(test.profile);
      if (test.carSafe) fixture.form->carCheck().CarSafeCopies1->trigger();
      fixture.SetOutputList({plain44_, rate48_, cover44_});
      fixture.CheckNow();
      QCOMPARE(fixture.dialogs.Log(), QStringList({Information(test.text)}));
      // The check only reports: all three songs stay in the output list.
      QCOMPARE(fixture.form->outputList().Count(), std::size_t{3});
    }
  }

  void TheBoxNamesTenSongsAndCountsTheRest() {
    TempDir dir;
    std::vector<std::string> songs;
    for (int i = 0; i < 12; ++i) {
      // Numbering from 10 keeps every name two digits long, so sorting by name and keeping the
      // appended order give the same ten lines.
      songs.push_back(dir / ("song" + std::to_string(i + 10) + ".mp3"));
      fs::copy_file(rate48_, songs.back());
    }
    CarFixture fixture(dir / "settings.ini");
    fixture.Choose("strict");
    fixture.SetOutputList(songs);
    fixture.CheckNow();
    // When every song is skipped the text says "all 12" instead of "12 of the 12".
    std::string text = "The car will skip all 12 songs (Strict car player):";
    for (int i = 0; i < 10; ++i) {
      text += "\nsong" + std::to_string(i + 10) + ".mp3: 48 kHz: this player plays only 44.1 kHz";
    }
    // The box names the first ten songs and sums up the remaining two as "and 2 more."
    QCOMPARE(fixture.dialogs.Log(), QStringList({Information(text + "\nand 2 more.")}));
  }

  void AnEmptyOutputListHasNothingToCheck() {
    TempDir dir;
    CarFixture fixture(dir / "settings.ini");
    fixture.CheckNow();
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({Information("The output list holds no songs to check.")}));
  }

  void StopBeforeCopyingLeavesTheStickAsItWas() {
    TempDir dir;
    fs::create_directory(dir / "out");
    CarFixture fixture(dir / "settings.ini");
    fixture.Choose("typical");
    fixture.SetOutputList({plain44_, cover44_});
    fixture.form->SaveTo->setText(QString::fromStdString(dir / "out"));
    // The single queued answer declines the confirm, and declining must leave the output folder
    // empty.
    fixture.dialogs.answers = {false};
    fixture.Copy();
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({CopyAnyway(std::string("The car will skip 1 of the 2 songs (Typical car "
                                                 "player):\n") +
                                     kTypicalCover)}));
    QCOMPARE(FilesIn(dir / "out"), std::size_t{0});
  }

  void CopyAnywayCopiesEverySong() {
    TempDir dir;
    fs::create_directory(dir / "out");
    CarFixture fixture(dir / "settings.ini");
    fixture.Choose("strict");
    fixture.SetOutputList({plain44_, rate48_, cover44_});
    fixture.form->SaveTo->setText(QString::fromStdString(dir / "out"));
    // Accepting the confirm copies every song, including the two the strict player will skip.
    fixture.dialogs.answers = {true};
    fixture.Copy();
    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
             QStringList({CopyAnyway(std::string("The car will skip 2 of the 3 songs (Strict car "
                                                 "player):\n") +
                                     kStrict48 + "\n" + kStrictCover),
                          "information: Copy completed. 3 file(s) copied."}));
    QCOMPARE(FilesIn(dir / "out"), std::size_t{3});
  }

  // Car-safe copies leave the cover picture out: the label, the random fill and the question
  // before the copy count the smaller copy, which fits where the song would not.
  void TheFitCountsWhatCarSafeCopiesWrite() {
    TempDir dir;
    fs::create_directory(dir / "out");
    CarFixture fixture(dir / "settings.ini");
    // 1'500'000 free bytes is less than cover44_ with its picture (over 2.2 MB), but more than the
    // half-second copy without the picture.
    fixture.window.space.space = {1'500'000, 2'000'000'000, 1, FileSystemKind::Fat32};
    fixture.Choose("typical");
    TFormTunelot& form = *fixture.form;
    form.SaveTo->setText(QString::fromStdString(dir / "out"));
    form.inputList().Append(Entry(cover44_));
    form.RandomizeSelection1->trigger();
    // With car-safe copies off, the random fill finds nothing that fits, so nothing is selected
    // and the label reads ", 0 of".
    QCOMPARE(form.inputList().SelectedCount(), std::size_t{0});
    fixture.SetOutputList({cover44_});
    form.RefreshLabelSize();
    QVERIFY2(form.LabelSize->text().contains(", 0 of "), qPrintable(form.LabelSize->text()));

    form.carCheck().CarSafeCopies1->trigger();
    const QString label = form.LabelSize->text();
    // The back-reference \1 requires the same number before and after "of", meaning all of the
    // list fits.
    const QRegularExpression allFits(", ([0-9.,]+) of \\1 \\S+ of your list fits$");
    QVERIFY2(allFits.match(label).hasMatch(), qPrintable(label));
    form.outputList().Clear();
    form.RandomizeSelection1->trigger();
    // After car-safe copies is turned on, the same song is counted at its smaller size, so the
    // fill now selects it.
    QCOMPARE(form.inputList().SelectedCount(), std::size_t{1});
    fixture.SetOutputList({cover44_});
    // No confirm appears: the typical player has no complaint once the picture is left out, and
    // the smaller copy fits.
    fixture.Copy();
    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
             QStringList({"information: Copy completed. 1 file(s) copied."}));
  }

  // No question where the car plays every song, where the copy leaves out what it would
  // stumble on, or where the user never said which car it is.
  void ACopyTheCarPlaysIsNotQuestioned() {
    struct Case {
      const char* profile;
      bool carSafe;
      std::vector<std::string> songs;
    };
    TempDir made;
    // A file with an .mp3 name that holds plain text. The any-player case must copy it without
    // asking.
    WriteFile(made / "text.mp3", "not a song");
    // Typical does not object to 48 kHz, car-safe removes the cover that typical objects to, and
    // "any" raises nothing even for text. So every case ends with the plain completion message for
    // two files.
    const Case cases[] = {
        {"typical", false, {plain44_, rate48_}},
        {"typical", true, {plain44_, cover44_}},
        {"any", false, {plain44_, made / "text.mp3"}},
    };
    for (const Case& test : cases) {
      TempDir dir;
      fs::create_directory(dir / "out");
      CarFixture fixture(dir / "settings.ini");
      fixture.Choose(test.profile);
      if (test.carSafe) fixture.form->carCheck().CarSafeCopies1->trigger();
      fixture.SetOutputList(test.songs);
      fixture.form->SaveTo->setText(QString::fromStdString(dir / "out"));
      fixture.Copy();
      QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
               QStringList({"information: Copy completed. 2 file(s) copied."}));
    }
  }

  void AnExFatStickIsNamedOnCommandAndBeforeCopying() {
    TempDir dir;
    fs::create_directory(dir / "out");
    CarFixture fixture(dir / "settings.ini", FileSystemKind::ExFat);
    fixture.Choose("typical");
    fixture.SetOutputList({plain44_, rate48_});
    fixture.form->SaveTo->setText(QString::fromStdString(dir / "out"));
    fixture.CheckNow();
    // The exFAT warning comes first and the check result follows after a blank line. The warning
    // alone is enough to make the copy ask.
    const std::string text =
        std::string(kExFat) + "\n\nNone of the 2 songs will be skipped (Typical car player).";
    fixture.Copy();
    // No answer is queued for the confirm, and the test expects the output folder to stay empty.
    QCOMPARE(fixture.dialogs.Log(), QStringList({Information(text), CopyAnyway(text)}));
    QCOMPARE(FilesIn(dir / "out"), std::size_t{0});
  }

  void TheListMarksTheSongsTheCarWillSkipForEyesAndScreenReaders() {
    TempDir dir;
    CarFixture fixture(dir / "settings.ini");
    fixture.Choose("strict");
    fixture.SetOutputList({plain44_, rate48_, cover44_});
    fixture.CheckNow();
    FileListView* view = fixture.form->AdvListView2;
    QAbstractItemModel* model = view->model();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    // A mark reads "The car will skip it: " followed by the reason, without the file name that the
    // box lines carry. An empty mark means the car plays the song.
    const struct {
      int row;
      std::string path;
      QString mark;
    } rows[] = {
        {0, plain44_, ""},
        {1, rate48_, "The car will skip it: 48 kHz: this player plays only 44.1 kHz"},
        {2, cover44_,
         "The car will skip it: ID3v2.3 tag: this player plays only songs without one"},
    };
    for (const auto& row : rows) {
      const QModelIndex cell = model->index(row.row, 0);
      // An icon appears exactly for the marked rows, and the tooltip carries the mark text.
      QCOMPARE(model->data(cell, Qt::DecorationRole).isNull(), row.mark.isEmpty());
      QCOMPARE(model->data(cell, Qt::ToolTipRole).toString(), row.mark);
      QAccessibleInterface* accessible = table->tableInterface()->cellAt(row.row, 0);
      QVERIFY(accessible != nullptr);
      const QString path = QString::fromStdString(row.path);
      // Screen readers hear the path followed by the mark, and the mark again as the cell's
      // description.
      QCOMPARE(accessible->text(QAccessible::Name),
               row.mark.isEmpty() ? path : path + ", " + row.mark);
      QCOMPARE(accessible->text(QAccessible::Description), row.mark);
    }
    // The marks follow their songs as the list changes, and go with another player.
    fixture.form->outputList().SetSelected(0, true);
    // Removing row 0 moves rate48_ up to row 0, and its mark moves with it.
    fixture.form->outputList().RemoveSelected();
    QCOMPARE(model->data(model->index(0, 0), Qt::ToolTipRole).toString(), rows[1].mark);
    // Choosing another player drops the marks instead of checking again. Row 1 holds cover44_,
    // which the typical player would skip, yet its tooltip is expected to be empty.
    fixture.Choose("typical");
    QVERIFY(model->data(model->index(0, 0), Qt::DecorationRole).isNull());
    QVERIFY(model->data(model->index(1, 0), Qt::ToolTipRole).toString().isEmpty());
  }

  // The songs are read while the window paints its lists, on another thread.
  void TheCheckRunsWhileTheWindowPaints() {
    TempDir dir;
    CarFixture fixture(dir / "settings.ini");
    fixture.SetOutputList({plain44_, rate48_});
    PaintCounter counter;
    fixture.form->AdvListView2->viewport()->installEventFilter(&counter);
    // Both flags are atomic because the hold reads and writes them on the check's thread while the
    // timer works on the window's thread.
    std::atomic<bool> released{false};
    std::atomic<bool> offTheWindowsThread{false};
    const std::thread::id windowThread = std::this_thread::get_id();
    // The hold is called while the songs are read. It records whether it runs off the window's
    // thread and then waits until released. The 20-second deadline ends a hung run, in which case
    // released stays false and the test fails.
    fixture.form->SetBusyHold([&] {
      offTheWindowsThread = std::this_thread::get_id() != windowThread;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!released && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    const int paintsBefore = counter.paints;
    QTimer watch;
    // Every 5 ms the timer asks the list to repaint until a paint arrives, then releases the hold.
    // The timer can fire only if CheckNow keeps the event loop turning while it waits.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (counter.paints == paintsBefore) {
        fixture.form->AdvListView2->viewport()->update();
        return;
      }
      released = true;
      watch.stop();
    });
    watch.start(5);
    fixture.CheckNow();
    // released is true only if a paint arrived while the hold was still waiting inside the check.
    QVERIFY(released);
    QVERIFY(offTheWindowsThread);
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({Information("None of the 2 songs will be skipped (Any MP3 player).")}));
  }
};

}  // namespace tunelot::testing

// The moc file included after this supplies the meta-object code for the Q_OBJECT class declared
// in this source file, which QtTest needs to find the private slots.
TUNELOT_QTEST_MAIN(tunelot::testing::CarCheckWindowTest)
#include "car_check_window_test.moc"
