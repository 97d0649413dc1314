#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/songs_part.h"
#include "app/stick_playlist_part.h"
#include "app/window_song_cache.h"
#include "songs/taglib_song_reader.h"
#include "support/fake_song_reader.h"
#include "support/gui/form_fixture.h"
#include "support/gui/paint_counter.h"
#include "support/gui/qtest_main.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"
#include "support/xdg_sandbox.h"
#include "widgets/report_settings.h"

namespace tunelot::testing {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The songs of a test: made once, since lame takes a while.
struct Songs {
  Songs() {
    const struct {
      const char* name;
      const char* title;
      const char* artist;
      const char* album;
      bool tagged;
    } songs[] = {
        {"night.mp3", "Night Drive", "Ana Lüt", "Roads", true},
        {"alpha.mp3", "alpha", "Zed", "Bits", true},
        {"plain.mp3", "", "", "", false},
    };
    for (const auto& song : songs) {
      SongRecipe recipe;
      recipe.seconds = 2;
      recipe.id3v2 = song.tagged;
      recipe.title = song.title;
      recipe.artist = song.artist;
      recipe.album = song.album;
      MakeSong(dir / song.name, recipe);
    }
  }
  std::string Path(const char* name) const { return dir / name; }
  TempDir dir;
};

// A song reader that waits until the test lets it go on, as the reading of many songs keeps
// going; gives up after a while so that a window that stops handling events fails the
// test instead of hanging it.
struct HeldReader : SongReader {
  SongFacts Read(const std::string& path) const override {
    ++started;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!released && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SongFacts facts = real.Read(path);
    ++finished;
    return facts;
  }
  SongFacts ReadBytes(std::span<const unsigned char> song) const override {
    return real.ReadBytes(song);
  }
  std::vector<unsigned char> Id3v23Tag(std::span<const unsigned char> tag,
                                       std::size_t largestFrame) const override {
    return real.Id3v23Tag(tag, largestFrame);
  }
  TagLibSongReader real;
  mutable std::atomic<int> started{0};
  mutable std::atomic<int> finished{0};
  std::atomic<bool> released{false};
};

// The window with the user's cache folder in a temporary folder of the test's own.
struct SongsFixture {
  explicit SongsFixture(const std::string& cacheHome) {
    environment.Set("XDG_CACHE_HOME", cacheHome);
    fixture = std::make_unique<FormFixture>();
  }
  TFormTunelot& form() { return *fixture->form; }
  QString Cell(FileListView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
  }
  QStringList Row(FileListView* view, int row) {
    QStringList texts;
    for (int column = 0; column < view->model()->columnCount(); ++column) {
      texts << Cell(view, row, column);
    }
    return texts;
  }
  QStringList Titles(FileListView* view) {
    QStringList titles;
    for (int row = 0; row < view->model()->rowCount(); ++row) titles << Cell(view, row, 1);
    return titles;
  }
  // The paths' file names of the rows the input list shows.
  QStringList ShownInput() {
    QStringList names;
    FileListView* view = form().AdvListView1;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
      if (!view->isRowHidden(row, {})) names << Q(form().inputList().At(row).path).section('/', -1);
    }
    return names;
  }
  void Find(const QString& typed) {
    QLineEdit* box = form().findChild<QLineEdit*>("EditFind");
    box->clear();
    QTest::keyClicks(box, typed);
    QTest::qWait(1);
  }
  bool WaitForSongs() {
    return QTest::qWaitFor([this] { return form().songs().AllRead(); }, 20000);
  }

  ScopedEnvironment environment;
  std::unique_ptr<FormFixture> fixture;
};

}  // namespace

class SongsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { songs_ = std::make_unique<Songs>(); }
  void cleanupTestCase() { songs_.reset(); }

  // Both lists show the songs' tags and lengths after the path; a song without tags shows
  // its file name as the title. Each list's playing time stands beside its status line.
  void TheColumnsShowTheTags() {
    TempDir cache;
    SongsFixture songs(cache.path());
    TFormTunelot& form = songs.form();
    QAbstractItemModelTester tester(form.AdvListView1->model());
    form.inputList().AppendPaths({songs_->Path("night.mp3"), songs_->Path("plain.mp3")});
    form.outputList().Append(Entry(songs_->Path("alpha.mp3")));
    QVERIFY(songs.WaitForSongs());
    QStringList captions;
    for (int column = 0; column < 5; ++column) {
      captions << form.AdvListView2->model()->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(captions, QStringList({"Files", "Title", "Artist", "Album", "Length"}));
    QCOMPARE(
        songs.Row(form.AdvListView1, 0),
        QStringList({Q(songs_->Path("night.mp3")), "Night Drive", "Ana Lüt", "Roads", "0:02"}));
    QCOMPARE(songs.Row(form.AdvListView1, 1),
             QStringList({Q(songs_->Path("plain.mp3")), "plain.mp3", "", "", "0:02"}));
    QCOMPARE(songs.Row(form.AdvListView2, 0),
             QStringList({Q(songs_->Path("alpha.mp3")), "alpha", "Zed", "Bits", "0:02"}));

    auto* inputTime = form.findChild<QLabel*>("LabelPlayingTime1");
    auto* outputTime = form.findChild<QLabel*>("LabelPlayingTime2");
    QVERIFY(inputTime != nullptr && outputTime != nullptr);
    QTRY_COMPARE(inputTime->text(), QString("4 s"));
    QCOMPARE(outputTime->text(), QString("2 s"));
    QCOMPARE(inputTime->accessibleName(), QString("Input list playing time"));
    QCOMPARE(outputTime->accessibleName(), QString("Output list playing time"));
    QVERIFY(inputTime->isVisible());
    QVERIFY(inputTime->x() > form.Label2->geometry().right());
    QCOMPARE(inputTime->y(), form.Label2->y());
  }

  // The selection's playing time joins the list's once more than one entry is selected.
  void ThePlayingTimeOfTheSelection() {
    TempDir cache;
    SongsFixture songs(cache.path());
    TFormTunelot& form = songs.form();
    form.outputList().AppendPaths(
        {songs_->Path("night.mp3"), songs_->Path("plain.mp3"), songs_->Path("alpha.mp3")});
    QVERIFY(songs.WaitForSongs());
    auto* label = form.findChild<QLabel*>("LabelPlayingTime2");
    QTRY_COMPARE(label->text(), QString("6 s"));
    form.outputList().SetSelected(0, true);
    QTRY_COMPARE(label->text(), QString("6 s"));
    form.outputList().SetSelected(2, true);
    QTRY_COMPARE(label->text(), QString("6 s (selected: 4 s)"));
    form.outputList().Clear();
    QTRY_COMPARE(label->text(), QString());
    QVERIFY(!label->isVisible());
  }

  // The columns fill while the window handles its events: the list paints with the songs
  // still being read.
  void TheColumnsFillOffTheWindowsThread() {
    TempDir cache;
    HeldReader reader;
    SongsFixture songs(cache.path());
    TFormTunelot& form = songs.form();
    form.songs().SetReader(&reader);
    PaintCounter counter;
    form.AdvListView1->viewport()->installEventFilter(&counter);
    form.inputList().Append(Entry(songs_->Path("night.mp3")));
    QVERIFY(QTest::qWaitFor([&] { return reader.started > 0; }, 20000));
    const int paintsBefore = counter.paints;
    form.AdvListView1->viewport()->update();
    QVERIFY(QTest::qWaitFor([&] { return counter.paints > paintsBefore; }, 20000));
    QCOMPARE(reader.finished.load(), 0);
    QCOMPARE(songs.Cell(form.AdvListView1, 0, 1), QString());
    QVERIFY(!form.songs().AllRead());
    reader.released = true;
    QVERIFY(songs.WaitForSongs());
    QCOMPARE(songs.Cell(form.AdvListView1, 0, 1), QString("Night Drive"));
  }

  // The columns are the window's own: the list file and the clipboard text after the tags
  // were read are byte for byte those before.
  void TheListFileAndClipboardStayAsTheyWere() {
    TempDir cache;
    TempDir out;
    SongsFixture songs(cache.path());
    TFormTunelot& form = songs.form();
    const std::vector<std::string> paths = {songs_->Path("night.mp3"), songs_->Path("plain.mp3")};
    form.inputList().AppendPaths(paths);
    form.outputList().AppendPaths(paths);
    songs.fixture->dialogs.saveAnswers = {Q(out / "before.txt")};
    form.Savelisttofile1->trigger();
    form.Copy1->trigger();
    const QString clipboardBefore = QGuiApplication::clipboard()->text();
    QVERIFY(clipboardBefore.contains(Q(paths[1])));
    QVERIFY(songs.WaitForSongs());
    QCOMPARE(songs.Cell(form.AdvListView2, 0, 1), QString("Night Drive"));
    songs.fixture->dialogs.saveAnswers = {Q(out / "after.txt")};
    form.Savelisttofile1->trigger();
    form.Copy1->trigger();
    QVERIFY(!ReadFile(out / "before.txt").empty());
    QCOMPARE(ReadFile(out / "after.txt"), ReadFile(out / "before.txt"));
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardBefore);
    QCOMPARE(form.outputList().ColumnCount(), std::size_t{1});
  }

  // A saved M3U8 and the stick's M3U8 playlist carry each song's length and title where
  // its tags or audio told them.
  void PlaylistsCarryTheLengthAndTitle() {
    TempDir cache;
    TempDir out;
    SongsFixture songs(cache.path());
    TFormTunelot& form = songs.form();
    const std::string night = songs_->Path("night.mp3");
    const std::string plain = songs_->Path("plain.mp3");
    form.outputList().AppendPaths({night, plain});
    QVERIFY(songs.WaitForSongs());
    songs.fixture->dialogs.saveAnswers = {Q(out / "car.m3u8")};
    songs.fixture->dialogs.saveFilterAnswers = {"M3U8 playlist"};
    form.Savelisttofile1->trigger();
    QCOMPARE(ReadFile(out / "car.m3u8"), "#EXTM3U\n#EXTINF:2,Ana L\xC3\xBCt - Night Drive\n" +
                                             night + "\n#EXTINF:2,plain\n" + plain + "\n");

    std::filesystem::create_directories(out / "stick/Music");
    form.stickPlaylist().WritePlaylist1->trigger();
    form.stickPlaylist().PlaylistM3u81->trigger();
    songs.fixture->space.space = {1'000'000'000, 2'000'000'000};
    form.SaveTo->setText(Q(out / "stick/Music"));
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QCOMPARE(ReadFile(out / "stick/Music/Music.m3u8"),
             std::string("#EXTM3U\n#EXTINF:2,Ana L\xC3\xBCt - Night Drive\nnight.mp3\n"
                         "#EXTINF:2,plain\nplain.mp3\n"));
  }

  // Print List gives each song's title and length beside it when the report options ask
  // for them.
  void PrintListCarriesTitleAndLengthWhenChosen() {
    TempDir cache;
    TempDir out;
    SongsFixture songs(cache.path());
    TFormTunelot& form = songs.form();
    form.outputList().AppendPaths({songs_->Path("night.mp3"), songs_->Path("plain.mp3")});
    QVERIFY(songs.WaitForSongs());
    form.PdtPrintDAT1->OptionsFile = Q(out / "options.ini");
    ReportSettings settings;
    settings.output = ReportOutput::TextFile;
    settings.outputFile = Q(out / "print.txt");
    settings.details = true;
    SaveReportOptions(form.PdtPrintDAT1->OptionsFile, "(418.662)", settings);
    form.PrintList2->trigger();
    QCOMPARE(ReadFile(out / "print.txt"), std::string("night\tNight Drive  0:02\nplain\t0:02\n"));
  }

  // A click on a song column's header sorts by it, up first, then down, songs without the
  // text last; the "Files" header sorts by path as before.
  void AHeaderClickSortsByTheColumn() {
    TempDir cache;
    SongsFixture songs(cache.path());
    TFormTunelot& form = songs.form();
    form.outputList().AppendPaths(
        {songs_->Path("night.mp3"), songs_->Path("alpha.mp3"), songs_->Path("plain.mp3")});
    QVERIFY(songs.WaitForSongs());
    QHeaderView* header = form.AdvListView2->header();
    const struct {
      int section;
      QStringList titles;
    } clicks[] = {
        {1, {"alpha", "Night Drive", "plain.mp3"}}, {1, {"plain.mp3", "Night Drive", "alpha"}},
        {2, {"Night Drive", "alpha", "plain.mp3"}}, {2, {"alpha", "Night Drive", "plain.mp3"}},
        {0, {"alpha", "Night Drive", "plain.mp3"}},
    };
    for (const auto& click : clicks) {
      emit header->sectionClicked(click.section);
      QCOMPARE(songs.Titles(form.AdvListView2), click.titles);
    }
  }

  // The input list shows the entries whose path, title, artist or album hold every word
  // typed, case and accents aside; the status line still counts the whole list.
  void TheFindBoxShowsTheMatchingEntries() {
    TempDir cache;
    SongsFixture songs(cache.path());
    TFormTunelot& form = songs.form();
    form.inputList().AppendPaths(
        {songs_->Path("night.mp3"), songs_->Path("alpha.mp3"), songs_->Path("plain.mp3")});
    QVERIFY(songs.WaitForSongs());
    const QString status = form.Label2->text();
    auto* note = form.findChild<QLabel*>("LabelFindNote");
    auto* box = form.findChild<QLineEdit*>("EditFind");
    // The box and its note stand above the input list, clear of the other controls.
    for (QWidget* control :
         box->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (control == box || control == note || !control->isVisible()) continue;
      QVERIFY2(!control->geometry().intersects(box->geometry()) &&
                   !control->geometry().intersects(note->geometry()),
               qPrintable(control->objectName()));
    }
    QVERIFY(box->geometry().bottom() < form.AdvListView1->y());
    const struct {
      QString typed;
      QStringList shown;
      QString note;
    } cases[] = {
        {"", {"night.mp3", "alpha.mp3", "plain.mp3"}, ""},
        {"night", {"night.mp3"}, "1 of 3 shown"},
        {"DRIVE", {"night.mp3"}, "1 of 3 shown"},
        {"ana lut", {"night.mp3"}, "1 of 3 shown"},
        {"roads", {"night.mp3"}, "1 of 3 shown"},
        {"bits zed", {"alpha.mp3"}, "1 of 3 shown"},
        {"plain", {"plain.mp3"}, "1 of 3 shown"},
        {"mp3", {"night.mp3", "alpha.mp3", "plain.mp3"}, "3 of 3 shown"},
        {"alpha night", {}, "0 of 3 shown"},
        {"qqqq", {}, "0 of 3 shown"},
        {"  ", {"night.mp3", "alpha.mp3", "plain.mp3"}, ""},
    };
    for (const auto& c : cases) {
      songs.Find(c.typed);
      QTRY_COMPARE(songs.ShownInput(), c.shown);
      QCOMPARE(note->text(), c.note);
      QCOMPARE(form.Label2->text(), status);
    }
    // A sort moves the entries found into other rows; the rows shown follow them.
    songs.Find("night");
    QTRY_COMPARE(songs.ShownInput(), QStringList({"night.mp3"}));
    emit form.AdvListView1->header()->sectionClicked(1);
    QCOMPARE(songs.Titles(form.AdvListView1), QStringList({"alpha", "Night Drive", "plain.mp3"}));
    QTRY_COMPARE(songs.ShownInput(), QStringList({"night.mp3"}));
  }

  // Ctrl+F goes to the box; Select All and a move act on the entries shown only; Esc
  // clears the box and shows the list as it was, its selection kept.
  void SelectAllAndMovesActOnWhatIsShown() {
    TempDir cache;
    SongsFixture songs(cache.path());
    TFormTunelot& form = songs.form();
    form.inputList().AppendPaths(
        {songs_->Path("night.mp3"), songs_->Path("alpha.mp3"), songs_->Path("plain.mp3")});
    QVERIFY(songs.WaitForSongs());
    form.inputList().SetSelected(1, true);
    auto* box = form.findChild<QLineEdit*>("EditFind");
    form.AdvListView1->setEnabled(true);  // as after Get files
    form.AdvListView1->setFocus();
    QTest::keyClick(form.AdvListView1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(box->hasFocus());
    QTest::keyClicks(box, "drive");
    QTRY_COMPARE(songs.ShownInput(), QStringList({"night.mp3"}));
    QCOMPARE(form.inputList().SelectedCount(), std::size_t{0});
    form.AdvListView1->setFocus();
    form.Selectallfiles1->trigger();
    QTRY_COMPARE(form.inputList().SelectedCount(), std::size_t{1});
    QVERIFY(form.inputList().At(0).selected);
    QTest::mouseClick(form.fcShapeBtnMoveToOutput, Qt::LeftButton);
    QCOMPARE(form.outputList().Count(), std::size_t{1});
    QCOMPARE(form.outputList().At(0).path, songs_->Path("night.mp3"));
    QTRY_COMPARE(songs.ShownInput(), QStringList());
    QCOMPARE(form.findChild<QLabel*>("LabelFindNote")->text(), QString("0 of 2 shown"));

    songs.Find("mp3");
    QTRY_COMPARE(songs.ShownInput(), QStringList({"alpha.mp3", "plain.mp3"}));
    form.inputList().SetSelected(1, true);
    songs.Find("plain");
    QTRY_COMPARE(songs.ShownInput(), QStringList({"plain.mp3"}));
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), QString());
    QTRY_COMPARE(songs.ShownInput(), QStringList({"alpha.mp3", "plain.mp3"}));
    QCOMPARE(form.inputList().SelectedCount(), std::size_t{1});
    QVERIFY(form.inputList().At(1).selected);
  }

  // A second window takes the songs from the cache the first one left, without reading
  // them; a damaged cache is read past and written anew.
  void TheCacheServesTheNextWindow() {
    TempDir cache;
    const std::string path = songs_->Path("night.mp3");
    {
      SongsFixture songs(cache.path());
      songs.form().inputList().Append(Entry(path));
      QVERIFY(songs.WaitForSongs());
    }
    std::string cacheFile;
    {
      FakeSongReader reader;
      SongsFixture songs(cache.path());
      cacheFile = SongCacheFile();
      QCOMPARE(cacheFile.substr(0, cache.path().size()), cache.path());
      QVERIFY(QFile::exists(Q(cacheFile)));
      songs.form().songs().SetReader(&reader);
      songs.form().inputList().Append(Entry(path));
      QVERIFY(songs.WaitForSongs());
      QCOMPARE(reader.reads.load(), 0);
      QCOMPARE(songs.Cell(songs.form().AdvListView1, 0, 1), QString("Night Drive"));
      WriteFile(cacheFile, "TLSONGS damaged");
    }
    {
      FakeSongReader reader;
      SongsFixture songs(cache.path());
      reader.facts[path].title = "Read again";
      songs.form().songs().SetReader(&reader);
      songs.form().inputList().Append(Entry(path));
      QVERIFY(songs.WaitForSongs());
      QCOMPARE(reader.reads.load(), 1);
      QCOMPARE(songs.Cell(songs.form().AdvListView1, 0, 1), QString("Read again"));
    }
    SongCache reloaded;
    QCOMPARE(reloaded.Load(cacheFile), SongCache::LoadOutcome::kLoaded);
    QCOMPARE(reloaded.Count(), std::size_t{1});
  }

 private:
  std::unique_ptr<Songs> songs_;
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::SongsWindowTest)
#include "songs_window_test.moc"
