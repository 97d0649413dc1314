#include <QProgressDialog>
#include <QSettings>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/help_document.h"
#include "app/loudness_part.h"
#include "app/songs_part.h"
#include "app/window_song_cache.h"
#include "loudness/gain_plan.h"
#include "loudness/loudness_measurement.h"
#include "songs/file_stamp.h"
#include "songs/song_cache.h"
#include "support/gui/form_fixture.h"
#include "support/gui/paint_counter.h"
#include "support/gui/qtest_main.h"
#include "support/gui/watching_writer.h"
#include "support/list_builders.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"
#include "support/xdg_sandbox.h"

namespace tunelot::testing {
namespace {

QAction* Action(TFormTunelot& form, const char* name) { return form.findChild<QAction*>(name); }

// The window with the measuring cache in a folder of the test's own.
// Points the user's cache folder at a folder of the test's own, before the window that
// loads the song cache from it is made.
struct CacheHome {
  CacheHome() { environment.Set("XDG_CACHE_HOME", folder.path()); }
  ScopedEnvironment environment;
  TempDir folder;
};

struct LoudnessFixture {
  explicit LoudnessFixture(const QString& settingsFile = {})
      : window(FormReplacements{.writer = &watcher, .settingsFile = settingsFile}) {
    watcher.window = form.get();
    window.space.space.free = window.space.space.total = std::int64_t{1} << 40;
  }

  // The songs in the output list and an empty stick folder in the path box.
  void Prepare(const std::vector<std::string>& songs) {
    for (const std::string& song : songs) form->outputList().Append(Entry(song));
    std::filesystem::create_directory(work / "stick");
    form->SaveTo->setText(QString::fromStdString(work / "stick"));
  }

  void TurnOn() {
    Action(*form, "EvenOutTheLoudness1")->trigger();
    QVERIFY(Action(*form, "EvenOutTheLoudness1")->isChecked());
  }

  CacheHome cacheHome;
  WatchingWriter watcher;
  TempDir work;
  FormFixture window;
  FakeDialogs& dialogs = window.dialogs;
  std::unique_ptr<TFormTunelot>& form = window.form;
};

std::string EndLineIn(const QStringList& log) {
  for (const QString& box : log) {
    for (const QString& line : box.split('\n')) {
      if (line.startsWith("The loudness of")) return line.toStdString();
    }
  }
  return {};
}

}  // namespace

class LoudnessWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Off at first with the reference target; both kept in the settings file for the next
  // window.
  void SettingAndTargetKeptForTheNextWindow() {
    TempDir settings;
    const QString file = QString::fromStdString(settings / "tunelot.ini");
    {
      LoudnessFixture fixture(file);
      QVERIFY(!Action(*fixture.form, "EvenOutTheLoudness1")->isChecked());
      QVERIFY(Action(*fixture.form, "LoudnessTarget18")->isChecked());
      fixture.TurnOn();
      Action(*fixture.form, "LoudnessTarget14")->trigger();
      QVERIFY(!Action(*fixture.form, "LoudnessTarget18")->isChecked());
    }
    LoudnessFixture next(file);
    QVERIFY(Action(*next.form, "EvenOutTheLoudness1")->isChecked());
    QVERIFY(Action(*next.form, "LoudnessTarget14")->isChecked());
    QSettings saved(file, QSettings::IniFormat);
    QCOMPARE(saved.value("Loudness/EvenOut").toBool(), true);
    QCOMPARE(saved.value("Loudness/TargetLufs").toString(), QString("-14"));
  }

  // A target the menu does not offer, as a hand-edited file may hold, gives the reference.
  void UnknownTargetFallsBackToTheReference() {
    const char* saved[] = {"-15", "loud", ""};
    for (const char* value : saved) {
      TempDir settings;
      const QString file = QString::fromStdString(settings / "tunelot.ini");
      QSettings(file, QSettings::IniFormat).setValue("Loudness/TargetLufs", value);
      LoudnessFixture fixture(file);
      QVERIFY2(Action(*fixture.form, "LoudnessTarget18")->isChecked(), value);
    }
  }

  // The menu's texts, as the help names them.
  void MenuWordsTheTargetsPlainly() {
    LoudnessFixture fixture;
    QStringList texts;
    for (const char* name : {"EvenOutTheLoudness1", "LoudnessTarget23", "LoudnessTarget18",
                             "LoudnessTarget16", "LoudnessTarget14"}) {
      texts << Action(*fixture.form, name)->text().remove('&');
    }
    QCOMPARE(texts, QStringList({"Even out the loudness",
                                 QString::fromUtf8("\u221223 LUFS (broadcast level, quieter)"),
                                 QString::fromUtf8("\u221218 LUFS (ReplayGain reference)"),
                                 QString::fromUtf8("\u221216 LUFS (louder)"),
                                 QString::fromUtf8("\u221214 LUFS (loudest)")}));
    auto* target = fixture.form->findChild<QMenu*>("LoudnessTarget1");
    texts << target->title().remove('&');
    QCOMPARE(texts.last(), QString("Loudness target"));
    QTextDocument help;
    help.setHtml(HelpDocumentHtml());
    for (const QString& text : texts) QVERIFY2(help.toPlainText().contains(text), qPrintable(text));
  }

  void EndLineCountsWhatWasDone_data() {
    QTest::addColumn<int>("evened");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("unmeasured");
    QTest::addColumn<QString>("line");
    QTest::newRow("all") << 3 << 0 << 0 << "The loudness of 3 songs was evened out.";
    QTest::newRow("one") << 1 << 0 << 0 << "The loudness of 1 song was evened out.";
    QTest::newRow("held") << 2 << 1 << 0
                          << "The loudness of 2 songs was evened out; 1 was held back by its "
                             "peak.";
    QTest::newRow("both") << 0 << 2 << 3
                          << "The loudness of 0 songs was evened out; 2 were held back by their "
                             "peak, 3 could not be measured.";
  }
  void EndLineCountsWhatWasDone() {
    QFETCH(int, evened);
    QFETCH(int, held);
    QFETCH(int, unmeasured);
    QFETCH(QString, line);
    const LoudnessCounts counts{static_cast<std::size_t>(evened), static_cast<std::size_t>(held),
                                static_cast<std::size_t>(unmeasured)};
    QCOMPARE(QString::fromStdString(LoudnessEndLine(counts)), line);
  }

  // The measuring runs off the window's thread: timers fire and the window paints while it
  // is held, its progress shows, and Esc ends it. Then nothing is copied.
  void MeasuringRunsOffTheWindowsThreadAndEscStopsTheCopy() {
    LoudnessFixture fixture;
    TempDir songs;
    const std::string song = songs / "a.mp3";
    QVERIFY(MakeSong(song, {}));
    fixture.Prepare({song});
    fixture.TurnOn();
    std::atomic<bool> released{false};
    std::atomic<bool> heldOffThread{false};
    const auto windowThread = std::this_thread::get_id();
    fixture.form->SetBusyHold([&] {
      heldOffThread = std::this_thread::get_id() != windowThread;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!released && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    PaintCounter counter;
    fixture.form->AdvListView2->viewport()->installEventFilter(&counter);
    bool progressShown = false;
    bool painted = false;
    int paintsBefore = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (counter.paints == paintsBefore) return;
      painted = true;
      auto* progress = fixture.form->findChild<QProgressDialog*>("LoudnessProgress");
      progressShown = progress != nullptr && progress->isVisible();
      if (progress != nullptr) QTest::keyClick(progress, Qt::Key_Escape);
      released = true;
      watch.stop();
    });
    QTimer::singleShot(0, fixture.form.get(), [&] {
      paintsBefore = counter.paints;
      fixture.form->AdvListView2->viewport()->update();
      watch.start(5);
    });
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QVERIFY(heldOffThread);
    QVERIFY(painted);
    QVERIFY(progressShown);
    QVERIFY(std::filesystem::is_empty(fixture.work / "stick"));
    QVERIFY(fixture.dialogs.Log().isEmpty());
    QVERIFY(fixture.form->findChild<QProgressDialog*>("LoudnessProgress") == nullptr);
  }

  // Off, a copy measures nothing and says nothing of loudness.
  void OffCopiesAsBefore() {
    LoudnessFixture fixture;
    TempDir songs;
    const std::string song = songs / "a.mp3";
    QVERIFY(MakeSong(song, {}));
    fixture.Prepare({song});
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(EndLineIn(fixture.dialogs.Log()), std::string());
    QCOMPARE(ReadFile(fixture.work / "stick/a.mp3"), ReadFile(song));
    QVERIFY(!std::filesystem::exists(SongCacheFile()));
  }

  // A job stopped after its first song counts only the song that reached the stick.
  void StoppedJobCountsTheCopiedSongsOnly() {
    LoudnessFixture fixture;
    TempDir songs;
    std::vector<std::string> paths;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
      paths.push_back(songs / name);
      QVERIFY(MakeSong(paths.back(), {.peakDb = -30}));
    }
    fixture.Prepare(paths);
    fixture.TurnOn();
    int files = 0;
    fixture.watcher.beforeFile = [&] {
      if (++files == 1) QTest::mouseClick(fixture.form->BitBtnStop, Qt::LeftButton);
    };
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(EndLineIn(fixture.dialogs.Log()),
             std::string("The loudness of 1 song was evened out."));
  }

  // Measured songs go into the shared cache, beside the records the song columns keep, and
  // the next copy takes them from there; a song that is no MP3 is copied as it is and
  // counted as not measured.
  void MeasurementsAreCachedBesideOtherRecords() {
    LoudnessFixture fixture;
    TempDir songs;
    const std::string song = songs / "a.mp3";
    const std::string other = songs / "b.mp3";
    const std::string noSong = songs / "c.mp3";
    QVERIFY(MakeSong(song, {.peakDb = -30}));
    QVERIFY(MakeSong(other, {}));
    WriteFile(noSong, "not a song at all");
    const std::string cacheFile = SongCacheFile();
    {
      SongCache kept;
      SongFacts facts;
      facts.title = "Kept by the song columns";
      kept.Put(other, *StampOf(other), facts);
      kept.Save(cacheFile);
    }
    fixture.Prepare({song, noSong});
    fixture.TurnOn();
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(EndLineIn(fixture.dialogs.Log()),
             std::string("The loudness of 1 song was evened out; 1 could not be measured."));
    SongCache cache;
    QCOMPARE(cache.Load(cacheFile), SongCache::LoadOutcome::kLoaded);
    const auto record = cache.Find(song, *StampOf(song));
    QVERIFY(record && record->loudness);
    QVERIFY(record->loudness->integratedLufs < -20);
    const auto kept = cache.Find(other, *StampOf(other));
    QVERIFY(kept);
    QCOMPARE(kept->facts.title, std::string("Kept by the song columns"));

    // A cached result is taken as it stands: one made up here plans the song as held.
    QVERIFY(fixture.form->songCache().cache().PutLoudness(song, *StampOf(song), {-40.0, 0.9}));
    std::filesystem::remove_all(fixture.work / "stick");
    fixture.dialogs.shown.clear();
    fixture.Prepare({});
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(EndLineIn(fixture.dialogs.Log()),
             std::string("The loudness of 0 songs was evened out; 1 was held back by its peak, "
                         "1 could not be measured."));
  }

  // The song columns and the loudness keep their records in one cache: the columns' save
  // as the window closes keeps the loudness measured meanwhile, and a record another
  // window saved since this one started stays too.
  void TheColumnsSaveKeepsTheMeasuredLoudness() {
    LoudnessFixture fixture;
    TempDir songs;
    const std::string song = songs / "a.mp3";
    const std::string later = songs / "b.mp3";
    QVERIFY(MakeSong(song, {.peakDb = -30}));
    QVERIFY(MakeSong(later, {}));
    fixture.Prepare({song});
    QVERIFY(QTest::qWaitFor([&] { return fixture.form->songs().AllRead(); }, 20000));
    const std::string cacheFile = SongCacheFile();
    const std::string elsewhere = songs / "only in another window.mp3";
    {
      SongCache other;
      other.Load(cacheFile);
      SongFacts facts;
      facts.title = "Saved by another window";
      other.Put(elsewhere, {1, 2}, facts);
      other.Save(cacheFile);
    }
    fixture.TurnOn();
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(EndLineIn(fixture.dialogs.Log()),
             std::string("The loudness of 1 song was evened out."));
    // A song read after the measuring gives the columns a record of their own to save.
    fixture.form->inputList().Append(Entry(later));
    QVERIFY(QTest::qWaitFor([&] { return fixture.form->songs().AllRead(); }, 20000));
    fixture.form.reset();

    SongCache saved;
    QCOMPARE(saved.Load(cacheFile), SongCache::LoadOutcome::kLoaded);
    const auto measured = saved.Find(song, *StampOf(song));
    QVERIFY(measured && measured->loudness);
    QVERIFY(saved.Find(later, *StampOf(later)));
    const auto kept = saved.Find(elsewhere, {1, 2});
    QVERIFY(kept);
    QCOMPARE(kept->facts.title, std::string("Saved by another window"));
  }

  // A whole job through the real writer: the copies' loudness spreads over at most one
  // step where the sources spread over more than 12 dB (songs held back by their peak
  // aside), and the sources stay byte for byte as they were.
  void WholeJobEvensOutTheCopiesOnly() {
    LoudnessFixture fixture;
    TempDir songs;
    std::vector<std::string> paths;
    std::vector<std::string> before;
    for (const double peakDb : {-36.0, -28.0, -20.0, -12.0, -4.0}) {
      paths.push_back(songs / ("noise " + std::to_string(static_cast<int>(-peakDb)) + ".mp3"));
      QVERIFY(MakeSong(paths.back(),
                       {.signal = SongRecipe::Signal::kPinkNoise, .peakDb = peakDb, .seconds = 4}));
      before.push_back(ReadFile(paths.back()));
    }
    fixture.Prepare(paths);
    fixture.TurnOn();
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QVERIFY(EndLineIn(fixture.dialogs.Log()).starts_with("The loudness of "));
    std::vector<double> sources;
    std::vector<double> copies;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      QCOMPARE(ReadFile(paths[i]), before[i]);
      const LoudnessMeasurement source = MeasureLoudness(paths[i]);
      QVERIFY(source.measured);
      sources.push_back(source.integratedLufs);
      if (PlanGain(source, kReferenceLufs).heldByPeak) continue;
      const std::string copy =
          fixture.work / ("stick/" + std::filesystem::path(paths[i]).filename().string());
      QCOMPARE(DecodeErrors(copy), std::string());
      const LoudnessMeasurement copied = MeasureLoudness(copy);
      QVERIFY(copied.measured);
      copies.push_back(copied.integratedLufs);
    }
    const auto spread = [](const std::vector<double>& values) {
      const auto [low, high] = std::minmax_element(values.begin(), values.end());
      return *high - *low;
    };
    QVERIFY2(spread(sources) > 12, std::to_string(spread(sources)).c_str());
    QVERIFY(copies.size() >= 3);
    QVERIFY2(spread(copies) <= 1.5, std::to_string(spread(copies)).c_str());
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::LoudnessWindowTest)
#include "loudness_window_test.moc"
