// The window keeps painting and refuses its commands while dropped folders are scanned,
// playlists are read and the random selection reads sizes; what the user ends up with is
// what the same operations gave when they held the window.
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

#include "actions/copy_start.h"
#include "lists/folder_scan.h"
#include "sticks/random_fill.h"
#include "support/gui/file_drops.h"
#include "support/gui/form_fixture.h"
#include "support/gui/paint_counter.h"
#include "support/gui/qtest_main.h"
#include "support/list_builders.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

// Holds the `at`-th work that reaches it until the test lets it go on, as work on a big
// list would keep going; gives up after a while so that a window that stops handling its
// events fails the test instead of hanging it.
struct HeldWork {
  void operator()() {
    if (++calls != at) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!released && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  int at = 1;
  std::atomic<int> calls{0};
  std::atomic<bool> released{false};
};

// Boxes as FakeDialogs records them, each with the input list's paths when it showed.
class ListWatchingDialogs : public FakeDialogs {
 public:
  void Information(const QString& text) override {
    FakeDialogs::Information(text);
    Watch();
  }
  void Error(const QString& text) override {
    FakeDialogs::Error(text);
    Watch();
  }
  const FileList* list = nullptr;
  std::vector<std::vector<std::string>> listAtBox;

 private:
  void Watch() {
    listAtBox.push_back(list != nullptr ? PathsOf(*list) : std::vector<std::string>{});
  }
};

struct BusyFixture {
  BusyFixture() : window({.dialogs = &dialogs}) {
    dialogs.list = &form->inputList();
    form->AdvListView1->setEnabled(true);
  }

  // The folder scan waits for `held` before it walks the folder.
  void HoldFolderScans(HeldWork& held) {
    form->SetFolderScan([&held](const std::string& folder, std::vector<std::string>& found) {
      held();
      ScanFolder(folder, ".MP3", found);
    });
  }

  ListWatchingDialogs dialogs;
  FormFixture window;
  FakeSpaceQuery& space = window.space;
  std::unique_ptr<TFormTunelot>& form = window.form;
};

// Runs `operation` while watching the window: once `held` holds its work, `meanwhile`
// runs on the window's thread, both lists are asked to paint, and the work goes on once
// they have painted again. True when they did while the work was held.
bool PaintsWhileHeld(TFormTunelot& form, HeldWork& held, const std::function<void()>& operation,
                     const std::function<void()>& meanwhile) {
  PaintCounter counter;
  for (FileListView* list : {form.AdvListView1, form.AdvListView2}) {
    list->viewport()->installEventFilter(&counter);
  }
  bool painted = false;
  int paintsBefore = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (paintsBefore < 0) {
      if (held.calls < held.at) return;
      meanwhile();
      paintsBefore = counter.paints;
      form.AdvListView1->viewport()->update();
      form.AdvListView2->viewport()->update();
      return;
    }
    if (counter.paints == paintsBefore) return;
    painted = !held.released;
    held.released = true;
    watch.stop();
  });
  watch.start(5);
  operation();
  for (FileListView* list : {form.AdvListView1, form.AdvListView2}) {
    list->viewport()->removeEventFilter(&counter);
  }
  return painted;
}

QString Q(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

constexpr char kLeftOutText[] =
    "1 dropped item(s) were left out: a list takes MP3 files, folders and playlists.";

}  // namespace

class BusyOperationsTest : public QObject {
  Q_OBJECT

 private slots:
  // While a dropped folder is scanned the list paints as it stood and a command is
  // refused; then the songs, the dropped song among them, join the list in its order.
  void ADroppedFolderIsScannedWhileTheWindowPaints() {
    TempDir dir;
    for (const char* name :
         {"tree/b.mp3", "tree/x/d.mp3", "tree/notes.txt", "c.mp3", "a.mp3", "other.txt"}) {
      WriteFile(dir / name, "abc");
    }
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.inputList().Append(Entry(dir / "c.mp3"));
    HeldWork held;
    fixture.HoldFolderScans(held);
    std::size_t countMeanwhile = 0;
    const bool painted = PaintsWhileHeld(
        form, held,
        [&] {
          DropPathsOnList(form.AdvListView1, {dir / "tree", dir / "other.txt", dir / "a.mp3"});
        },
        [&] {
          countMeanwhile = form.inputList().Count();
          form.ClearList1->trigger();
        });
    QVERIFY(painted);
    QCOMPARE(countMeanwhile, std::size_t{1});
    QCOMPARE(PathsOf(form.inputList()),
             (std::vector<std::string>{dir / "a.mp3", dir / "c.mp3", dir / "tree/b.mp3",
                                       dir / "tree/x/d.mp3"}));
    QCOMPARE(form.Label2->text(), QString("4 file(s) in source list ( 12.00 bytes )"));
    QCOMPARE(fixture.dialogs.Log(), QStringList({QString("information: ") + kLeftOutText}));
  }

  // The duplicate test and the sort of the dropped songs also leave the window painting.
  void TheSortOfDroppedSongsLeavesTheWindowPainting() {
    TempDir dir;
    for (const char* name : {"tree/b.mp3", "tree/a.mp3", "c.mp3"}) WriteFile(dir / name, "abc");
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.inputList().Append(Entry(dir / "c.mp3"));
    HeldWork held;
    form.SetAdditionPlan(
        [&held](const FileList& list, std::vector<std::string> found, const Collator& collator) {
          held();
          return PlanSortedAddition(list, std::move(found), collator);
        });
    CountingObserver seen;
    form.inputList().AddObserver(&seen);
    std::size_t countMeanwhile = 0;
    const bool painted = PaintsWhileHeld(
        form, held,
        [&] {
          DropPathsOnList(form.AdvListView1, {dir / "c.mp3", dir / "tree"});
        },
        [&] { countMeanwhile = form.inputList().Count(); });
    form.inputList().RemoveObserver(&seen);
    QVERIFY(painted);
    QCOMPARE(countMeanwhile, std::size_t{1});
    QCOMPARE(seen.entries, 1);
    QCOMPARE(PathsOf(form.inputList()),
             (std::vector<std::string>{dir / "c.mp3", dir / "tree/a.mp3", dir / "tree/b.mp3"}));
    QVERIFY(fixture.dialogs.Log().isEmpty());
  }

  // Items go in their order, a playlist's songs at its place; what could not be taken is
  // told in one box once the songs are in, in the drop's order.
  void ADropsNotesComeInOneBoxOnceItsSongsAreIn() {
    TempDir dir;
    for (const char* name : {"one/b.mp3", "two/a.mp3", "c.mp3", "notes.txt"}) {
      WriteFile(dir / name, "abc");
    }
    WriteFile(dir / "broken.xspf", "<playlist><trackList>");
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    DropPathsOnList(form.AdvListView1, {dir / "one", dir / "broken.xspf", dir / "notes.txt",
                                        dir / "c.mp3", dir / "two"});
    const std::vector<std::string> songs = {dir / "c.mp3", dir / "one/b.mp3", dir / "two/a.mp3"};
    QCOMPARE(PathsOf(form.inputList()), songs);
    const QStringList log = fixture.dialogs.Log();
    QCOMPARE(log.size(), 1);
    QVERIFY(log[0].startsWith("information: The playlist " + Q(dir / "broken.xspf") +
                              " could not be loaded: Line 1: "));
    QVERIFY(log[0].endsWith("\r\n\r\n" + QString(kLeftOutText)));
    QCOMPARE(fixture.dialogs.listAtBox[0], songs);
    QCOMPARE(form.Label2->text(), QString("3 file(s) in source list ( 9.00 bytes )"));
  }

  // A scan that fails lets in the items dropped before it, reaches the error report, and
  // leaves the window usable; the items after it stay out.
  void AFailedScanKeepsTheItemsBeforeIt() {
    TempDir dir;
    for (const char* name : {"b.mp3", "a.mp3", "bad/x.mp3", "good/y.mp3"}) {
      WriteFile(dir / name, "abc");
    }
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.SetFolderScan([](const std::string& folder, std::vector<std::string>& found) {
      ScanFolder(folder, ".MP3", found);
      if (folder.find("bad") != std::string::npos) throw std::runtime_error("the scan broke off");
    });
    form.inputList().Append(Entry(dir / "b.mp3"));
    DropPathsOnList(form.AdvListView1, {dir / "good", dir / "a.mp3", dir / "bad", dir / "b.mp3"});
    QCOMPARE(PathsOf(form.inputList()),
             (std::vector<std::string>{dir / "a.mp3", dir / "b.mp3", dir / "good/y.mp3"}));
    QCOMPARE(fixture.dialogs.Log(), QStringList({"report: the scan broke off"}));
    form.SetFolderScan({});
    DropPathsOnList(form.AdvListView2, {dir / "bad"});
    QCOMPARE(PathsOf(form.outputList()), std::vector<std::string>{dir / "bad/x.mp3"});
  }

  // A drop of nothing that a list takes still puts a list left in a header's order back
  // in its sorted order, as any drop did.
  void ADropSortsAnInputListLeftInAHeadersOrder() {
    TempDir dir;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "notes.txt"}) WriteFile(dir / name, "abc");
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) form.inputList().Append(Entry(dir / name));
    form.AdvListView1ColumnClick();
    form.AdvListView1ColumnClick();
    QCOMPARE(PathsOf(form.inputList()),
             (std::vector<std::string>{dir / "c.mp3", dir / "b.mp3", dir / "a.mp3"}));
    DropPathsOnList(form.AdvListView1, {dir / "notes.txt"});
    QCOMPARE(PathsOf(form.inputList()),
             (std::vector<std::string>{dir / "a.mp3", dir / "b.mp3", dir / "c.mp3"}));
    QCOMPARE(fixture.dialogs.Log(), QStringList({QString("information: ") + kLeftOutText}));
  }

  // While an opened playlist is read and its songs are checked, the output list paints as
  // it stood; then it holds the playlist's songs, and the notice names what was left out.
  void APlaylistIsReadWhileTheWindowPaints() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "aa");
    WriteFile(dir / "b.mp3", "b");
    WriteFile(dir / "car.m3u", "b.mp3\r\ngone.mp3\r\na.mp3\r\n");
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry("/old.mp3"));
    fixture.dialogs.openAnswers = {Q(dir / "car.m3u")};
    HeldWork held;
    form.SetBusyHold([&held] { held(); });
    std::vector<std::string> meanwhile;
    const bool painted = PaintsWhileHeld(
        form, held, [&] { form.Open1->trigger(); },
        [&] {
          meanwhile = PathsOf(form.outputList());
          form.ClearList2->trigger();
        });
    form.SetBusyHold({});
    QVERIFY(painted);
    QCOMPARE(meanwhile, std::vector<std::string>{"/old.mp3"});
    QCOMPARE(PathsOf(form.outputList()), (std::vector<std::string>{dir / "b.mp3", dir / "a.mp3"}));
    QCOMPARE(form.Label3->text(), QString("2 file(s) in output list ( 3.00 bytes )"));
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"information: 1 file(s) of the playlist were not found and were left "
                          "out:\r\n" +
                          Q(dir / "gone.mp3")}));
  }

  // A playlist dropped on the input list: the drop read, then planned into the list's
  // order, each while the window paints.
  void APlaylistDroppedOnTheInputListLeavesTheWindowPainting() {
    TempDir dir;
    for (const char* name : {"a.mp3", "b.mp3", "c.ogg"}) WriteFile(dir / name, "abc");
    WriteFile(dir / "car.m3u", "b.mp3\r\nc.ogg\r\na.mp3\r\n");
    for (const int at : {1, 2}) {
      BusyFixture fixture;
      TFormTunelot& form = *fixture.form;
      HeldWork held;
      held.at = at;
      form.SetBusyHold([&held] { held(); });
      std::size_t countMeanwhile = 1;
      const bool painted = PaintsWhileHeld(
          form, held, [&] { DropPathsOnList(form.AdvListView1, {dir / "car.m3u"}); },
          [&] { countMeanwhile = form.inputList().Count(); });
      form.SetBusyHold({});
      QVERIFY2(painted, at == 1 ? "reading" : "planning");
      QCOMPARE(countMeanwhile, std::size_t{0});
      QCOMPARE(PathsOf(form.inputList()), (std::vector<std::string>{dir / "a.mp3", dir / "b.mp3"}));
      QCOMPARE(form.Label2->text(), QString("2 file(s) in source list ( 6.00 bytes )"));
      QVERIFY(fixture.dialogs.Log().isEmpty());
    }
  }

  // Once the output list changes, the sizes for the free-space label are read while the
  // window paints; a path typed into the output box meanwhile is taken once they are read.
  void TheFreeSpaceLabelReadsSizesWhileTheWindowPaints() {
    TempDir dir;
    WriteFile(dir / "a.mp3", std::string(60, 'a'));
    WriteFile(dir / "b.mp3", std::string(60, 'b'));
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    fixture.space.space = VolumeSpace{100, 4096};
    fixture.space.space.clusterSize = 64;
    form.outputList().Append(Entry(dir / "a.mp3"));
    form.SaveTo->setText(QString::fromStdString(dir / "stick"));
    QCOMPARE(form.LabelSize->text(),
             QString("100.00 bytes free (4.00 KB total), 64 of 64 bytes of your list fits"));
    HeldWork held;
    form.SetBusyHold([&held] { held(); });
    QString labelMeanwhile;
    const bool painted = PaintsWhileHeld(
        form, held,
        [&] {
          form.outputList().Append(Entry(dir / "b.mp3"));
          QCoreApplication::processEvents();
        },
        [&] {
          labelMeanwhile = form.LabelSize->text();
          form.SaveTo->setText(QString::fromStdString(dir / "other"));
        });
    QVERIFY(painted);
    QCOMPARE(labelMeanwhile,
             QString("100.00 bytes free (4.00 KB total), 64 of 64 bytes of your list fits"));
    QCoreApplication::processEvents();
    form.SetBusyHold({});
    QCOMPARE(fixture.space.asked.back(), dir / "other");
    QCOMPARE(form.LabelSize->text(),
             QString("100.00 bytes free (4.00 KB total), 64 of 128 bytes of your list fits"));
    QVERIFY(fixture.dialogs.Log().isEmpty());
  }

  // While the sizes for the random selection are read, the selection stays as it was;
  // then every file that fits is selected at once.
  void TheRandomSelectionReadsSizesWhileTheWindowPaints() {
    TempDir dir;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) WriteFile(dir / name, "abc");
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) form.inputList().Append(Entry(dir / name));
    form.inputList().SetSelected(0, true);
    form.SaveTo->setText(QString::fromStdString(dir.path()));
    fixture.space.space = VolumeSpace{1LL << 30, 2LL << 30};
    HeldWork held;
    form.SetBusyHold([&held] { held(); });
    CountingObserver seen;
    form.inputList().AddObserver(&seen);
    std::size_t selectedMeanwhile = 0;
    const bool painted = PaintsWhileHeld(
        form, held, [&] { form.RandomizeSelection1->trigger(); },
        [&] { selectedMeanwhile = form.inputList().SelectedCount(); });
    form.inputList().RemoveObserver(&seen);
    form.SetBusyHold({});
    QVERIFY(painted);
    QCOMPARE(selectedMeanwhile, std::size_t{1});
    QCOMPARE(form.inputList().SelectedCount(), std::size_t{3});
    QCOMPARE(seen.selection, 1);
    QVERIFY(fixture.dialogs.Log().isEmpty());
  }

  // A file whose size cannot be read ends the draw: the picks so far stay selected and
  // the error reaches the error report.
  void AMissingFileEndsTheRandomSelectionWithThePicksKept() {
    TempDir dir;
    WriteFile(dir / "a.mp3", "abc");
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.inputList().Append(Entry(dir / "gone.mp3"));
    form.SaveTo->setText(QString::fromStdString(dir.path()));
    fixture.space.space = VolumeSpace{1LL << 30, 2LL << 30};
    form.inputList().SetSelected(0, true);
    form.RandomizeSelection1->trigger();
    QCOMPARE(form.inputList().SelectedCount(), std::size_t{0});
    QCOMPARE(fixture.dialogs.shown.size(), std::size_t{1});
    QCOMPARE(fixture.dialogs.shown[0].kind, QString("report"));
  }

  // A volume that tells no size gets no random fill, which would take it for a full one.
  void TheRandomSelectionSaysWhenTheVolumeTellsNoSize() {
    BusyFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.inputList().Append(Entry("/music/a.mp3"));
    form.SaveTo->setText("/media/stick");
    fixture.space.space = VolumeSpace{0, 0};
    form.RandomizeSelection1->trigger();
    QCOMPARE(form.inputList().SelectedCount(), std::size_t{0});
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({QString("information: ") + kUnknownFreeSpaceMessage}));
  }

  // Reading a big output folder for the offer to empty it, and emptying it, run while the
  // window paints, with a note where the copy's progress shows; then the note goes.
  void TheOutputFolderIsListedAndEmptiedWhileTheWindowPaints() {
    TempDir dir;
    WriteFile(dir / "in/a.mp3", "a");
    const std::pair<int, QString> steps[] = {{1, kListingNote}, {2, kEmptyingNote}};
    for (const auto& [at, note] : steps) {
      for (int i = 0; i < 10000; ++i) WriteFile(dir / ("out/old" + std::to_string(i)), "o");
      BusyFixture fixture;
      TFormTunelot& form = *fixture.form;
      fixture.space.space = VolumeSpace{1LL << 30, 2LL << 30};
      form.outputList().Append(Entry(dir / "in/a.mp3"));
      form.SaveTo->setText(Q(dir / "out"));
      fixture.dialogs.answers = {true};
      HeldWork held;
      held.at = at;
      form.SetBusyHold([&held] { held(); });
      QString shown;
      const bool painted = PaintsWhileHeld(
          form, held, [&] { QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton); },
          [&] { shown = form.Label1->isVisible() ? form.Label1->text() : QString(); });
      form.SetBusyHold({});
      QVERIFY(painted);
      QCOMPARE(shown, note);
      QVERIFY(form.Label1->isHidden());
      QCOMPARE(fixture.dialogs.Log().last(),
               QString("information: Copy completed. 1 file(s) copied."));
      QCOMPARE(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 1);
    }
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::BusyOperationsTest)
#include "busy_operations_test.moc"
