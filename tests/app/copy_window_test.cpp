/*
 * Tests the main window's copy to the stick by clicking and pressing keys, checking the copy
 * label, the gauge, the closing message, the error box, stopping by button, Esc or closing, the
 * free-space label, and random selection. CopyFixture installs a watching writer whose beforeFile
 * callback, called before each file is written, records the label text, the gauge position and
 * whether both are shown. It then runs an optional duringCopy action, which tests use to click,
 * clear, close or press Esc in the middle of a job. The fake dialogs log each message as its kind
 * and text, and the fake space query records every path asked about.
 */
#include <QtTest>
#include <filesystem>
#include <functional>

#include "sticks/random_fill.h"
#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/gui/watching_writer.h"
#include "support/temp_dir.h"
#include "widgets/screen_cursor.h"

namespace tunelot::testing {
namespace {

// For each file copied, the window as it stands: its copy label, its gauge and whether both
// show.
struct CopyFixture {
  // watcher is declared before window, so the window receives the address of a writer that is
  // already built. The constructor body runs once form is bound, so form.get() is valid there.
  CopyFixture() : window({.writer = &watcher}) {
    watcher.window = form.get();
    watcher.beforeFile = [this] {
      labels << form->Label1->text();
      // Progress is read before each file is written, so three files record 0, 1 and 2.
      progress << form->Gauge1->progress();
      shown << (form->Label1->isVisible() && form->Gauge1->isVisible());
      // duringCopy runs after the snapshot, so a click or close made there affects the rest of the
      // job, not the file just recorded.
      if (duringCopy) duringCopy();
    };
  }

  // Songs named `names` in the output list, and an empty output folder in the path box.
  void Prepare(const TempDir& dir, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      // Each file holds its own name, so a copy can be checked by reading it.
      WriteFile(dir / name, name);
      form->outputList().Append(Entry(dir / name));
    }
    std::filesystem::create_directory(dir / "stick");
    // The stick folder is created empty, so every file found in it later was written by the copy.
    form->SaveTo->setText(QString::fromStdString(dir / "stick"));
  }

  WatchingWriter watcher;
  FormFixture window;
  FakeDialogs& dialogs = window.dialogs;
  FakeSpaceQuery& space = window.space;
  std::unique_ptr<TFormTunelot>& form = window.form;
  QStringList labels;
  QList<int> progress;
  QList<bool> shown;
  std::function<void()> duringCopy;
};

}  // namespace

class CopyWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void RefusesABlankOutputPath() {
    FormFixture fixture;
    fixture.form->outputList().Append(Entry("/a.mp3"));
    // A path of spaces alone is refused like an empty one. Label1 stays hidden because no copy
    // began.
    fixture.form->SaveTo->setText("  ");
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"information: Location to copy files must be selected"}));
    QVERIFY(fixture.form->Label1->isHidden());
  }

  void CopiesInOrderShowingTheFileAndTheProgress() {
    TempDir dir;
    // The names are out of alphabetical order, so the labels prove the copy follows the list's
    // order.
    const QStringList names = {"b.mp3", "a.mp3", "c.mp3"};
    CopyFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (const QString& name : names) {
      const std::string source = dir / ("in/" + name.toStdString());
      WriteFile(source, name.toStdString());
      form.outputList().Append(Entry(source));
    }
    std::filesystem::create_directory(dir / "stick");
    form.SaveTo->setText(QString::fromStdString(dir / "stick"));
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);

    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
             QStringList({"information: Copy completed. 3 file(s) copied."}));
    QStringList expectedLabels;
    for (int i = 0; i < names.size(); ++i) {
      // Each label shows the full source path, an arrow, and the file's place in the job.
      expectedLabels << "Copying file " + QString::fromStdString(dir / "in/") + names[i] +
                            "  ---------->  " + QString::number(i + 1) + " of 3";
      QCOMPARE(QString::fromStdString(ReadFile(dir / ("stick/" + names[i].toStdString()))),
               names[i]);
    }
    QCOMPARE(fixture.labels, expectedLabels);
    QCOMPARE(fixture.progress, QList<int>({0, 1, 2}));
    QCOMPARE(fixture.shown, QList<bool>({true, true, true}));
    // The gauge's maximum is the number of files and it ends at 3, yet both gauge and label are
    // hidden once the job is over.
    QCOMPARE(form.Gauge1->maxValue(), 3);
    QCOMPARE(form.Gauge1->progress(), 3);
    QVERIFY(form.Label1->isHidden());
    QVERIFY(form.Gauge1->isHidden());
    QCOMPARE(ScreenCursor(), CursorShape::Default);
  }

  void AnEmptyListStillEndsWithTheCount() {
    TempDir dir;
    FormFixture fixture;
    // Even with nothing to copy, the job reports a count of 0.
    fixture.form->SaveTo->setText(QString::fromStdString(dir.path()));
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"information: Copy completed. 0 file(s) copied."}));
  }

  void FailedCopiesAreListedInTheErrorBox() {
    TempDir dir;
    WriteFile(dir / "in/a.mp3", "a");
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.outputList().Append(Entry(dir / "in/a.mp3"));
    form.outputList().Append(Entry(dir / "in/missing.mp3"));
    // For a folder that does not exist, every file is reported with the folder reason, including
    // the song that is missing itself. Each error line shows the destination path.
    form.SaveTo->setText(QString::fromStdString(dir / "no-such-folder"));
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    std::filesystem::create_directory(dir / "out");
    form.SaveTo->setText(QString::fromStdString(dir / "out"));
    // In the second run a.mp3 copies, so only the missing song is listed, now with its own reason.
    // The lines are joined with "\r\n" and also end with it.
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    const QString missingFolder = QString::fromStdString(dir / "no-such-folder/");
    const QString out = QString::fromStdString(dir / "out/");
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"error: Error File(s): \r\n" + missingFolder +
                              "a.mp3 (the output folder is not there)\r\n" + missingFolder +
                              "missing.mp3 (the output folder is not there)\r\n",
                          "error: Error File(s): \r\n" + out +
                              "missing.mp3 (the song is no longer there)\r\n"}));
  }

  void ChangesDuringTheJobDoNotChangeWhatItCopies() {
    TempDir dir;
    CopyFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (const char* name : {"1.mp3", "2.mp3"}) {
      WriteFile(dir / name, name);
      form.outputList().Append(Entry(dir / name));
    }
    std::filesystem::create_directory(dir / "stick");
    form.SaveTo->setText(QString::fromStdString(dir / "stick"));
    int clicks = 0;
    // During the first file the list is cleared and the button is clicked again. Both files are
    // still copied, so the job works from the list as it stood at the start. The extra click
    // starts no second job, since one completion message appears. The counter keeps the click to
    // the first file only.
    fixture.duringCopy = [&] {
      form.outputList().Clear();
      if (clicks++ == 0) QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    };
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QCOMPARE(fixture.labels.size(), 2);  // one job, both files
    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
             QStringList({"information: Copy completed. 2 file(s) copied."}));
    QVERIFY(std::filesystem::exists(dir / "stick/2.mp3"));
  }

  void ClosingDuringTheJobFinishesTheCurrentFileAndStops() {
    TempDir dir;
    CopyFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (const char* name : {"1.mp3", "2.mp3", "3.mp3"}) {
      WriteFile(dir / name, name);
      form.outputList().Append(Entry(dir / name));
    }
    std::filesystem::create_directory(dir / "stick");
    form.SaveTo->setText(QString::fromStdString(dir / "stick"));
    fixture.duringCopy = [&] {
      // The window is closed while the second file is being copied. That file is finished, the
      // third is never started, and no closing message is shown.
      if (fixture.labels.size() == 2) form.close();
    };
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QCOMPARE(fixture.labels.size(), 2);
    QCOMPARE(ReadFile(dir / "stick/2.mp3"), std::string("2.mp3"));
    QVERIFY(!std::filesystem::exists(dir / "stick/3.mp3"));
    QVERIFY(!form.isVisible());
    QVERIFY(fixture.dialogs.shown.empty());
  }

  void StopEndsTheJobAfterTheCurrentFile() {
    TempDir dir;
    CopyFixture fixture;
    TFormTunelot& form = *fixture.form;
    fixture.Prepare(dir, {"1.mp3", "2.mp3", "3.mp3", "4.mp3"});
    QVERIFY(form.BitBtnStop->isHidden());
    QList<bool> stopShown;
    fixture.duringCopy = [&] {
      // Stop shows only during a job. Two snapshots are taken because the click made during the
      // second file takes effect after that file.
      stopShown << form.BitBtnStop->isVisible();
      if (fixture.labels.size() == 2) {
        QTest::mouseClick(form.BitBtnStop, Qt::LeftButton);
      }
    };
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QCOMPARE(stopShown, QList<bool>({true, true}));
    QCOMPARE(ReadFile(dir / "stick/2.mp3"), std::string("2.mp3"));
    QVERIFY(!std::filesystem::exists(dir / "stick/3.mp3"));
    // The message counts the files copied and the files not copied: 2 and 2 out of four.
    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
             QStringList({"information: Copy stopped. 2 file(s) copied; the other 2 file(s) "
                          "were not copied."}));
    QVERIFY(form.BitBtnStop->isHidden());
    QVERIFY(form.Gauge1->isHidden());
    QCOMPARE(form.BitBtnStop->accessibleName(), QString("Stop"));
  }

  void EscStopsTheJobAndTheNextJobRunsWhole() {
    TempDir dir;
    CopyFixture fixture;
    TFormTunelot& form = *fixture.form;
    fixture.Prepare(dir, {"1.mp3", "2.mp3", "3.mp3"});
    // Esc on the list during the first file ends the job after it. With no job running, Esc shows
    // nothing, which is why the log holds only two entries.
    fixture.duringCopy = [&] { QTest::keyClick(form.AdvListView2, Qt::Key_Escape); };
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QCOMPARE(fixture.labels.size(), 1);
    fixture.duringCopy = nullptr;
    QTest::keyClick(form.AdvListView2, Qt::Key_Escape);  // no job: nothing to stop
    // The song copied before Esc is written over in its place: nothing stands in the way.
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    // The second job copies all three files, making 1 + 3 labels. 1.mp3 is written over without a
    // question.
    QCOMPARE(fixture.labels.size(), 4);
    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
             QStringList({"information: Copy stopped. 1 file(s) copied; the other 2 file(s) "
                          "were not copied.",
                          "information: Copy completed. 3 file(s) copied."}));
  }

  void TheFreeSpaceLabelIsRefreshedWhenTheJobEnds() {
    TempDir dir;
    CopyFixture fixture;
    TFormTunelot& form = *fixture.form;
    fixture.Prepare(dir, {"1.mp3"});
    // Only the queries made during this job are kept. Changing the fake's answer mid-copy means
    // only a query made after the files started can yield {10, 2000}.
    fixture.space.asked.clear();
    fixture.duringCopy = [&] { fixture.space.space = {10, 2000}; };
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QVERIFY(!fixture.space.asked.empty());
    QCOMPARE(fixture.space.asked.back(), dir / "stick");
    QVERIFY(
        form.LabelSize->text().startsWith(QString::fromStdString(FreeSpaceLabelText({10, 2000}))));
  }

  void TheFreeSpaceLabelFollowsTheTypedPath() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    form.SaveTo->lineEdit()->setFocus();
    // Typing sends a query after each key, so "/m" asks first about "/" and then about "/m". The
    // fake's default answer is {1000, 2000}.
    QTest::keyClicks(form.SaveTo->lineEdit(), "/m");
    QCOMPARE(fixture.space.asked, (std::vector<std::string>{"/", "/m"}));
    QCOMPARE(form.LabelSize->text(), QString::fromStdString(FreeSpaceLabelText({1000, 2000})));
    fixture.space.space = {-1, -1};
    form.SaveTo->setText("");
    // An empty path is still queried, as the empty string, and the label shows the answer for it.
    QCOMPARE(fixture.space.asked.back(), std::string());
    QCOMPARE(form.LabelSize->text(), QString::fromStdString(FreeSpaceLabelText({-1, -1})));
  }

  // A blank output path is refused before its volume is asked about, and the selection
  // stays as it was.
  void RandomSelectionNeedsAnOutputPath() {
    // Both the empty path and the path of whitespace alone must be refused without a space query,
    // and the selection must stay as it was.
    for (const char* path : {"", "  \t"}) {
      FormFixture fixture;
      fixture.form->inputList().Append(Entry("/a.mp3"));
      fixture.form->inputList().Append(Entry("/b.mp3"));
      fixture.form->inputList().SetSelected(0, true);
      fixture.form->SaveTo->setText(path);
      fixture.space.asked.clear();
      fixture.form->RandomizeSelection1->trigger();
      QCOMPARE(
          fixture.dialogs.Log(),
          QStringList(
              {"information: You must to select the output path in order to use this feature."}));
      QVERIFY(fixture.space.asked.empty());
      QVERIFY(fixture.form->inputList().At(0).selected);
      QVERIFY(!fixture.form->inputList().At(1).selected);
    }
  }

  void RandomSelectionPicksWhatFits() {
    TempDir dir;
    WriteFile(dir / "a.mp3", std::string(300, 'a'));
    WriteFile(dir / "b.mp3", std::string(300, 'b'));
    WriteFile(dir / "big.mp3", std::string(5000, 'c'));
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (const char* name : {"a.mp3", "b.mp3", "big.mp3"})
      form.inputList().Append(Entry(dir / name));
    form.SaveTo->setText(QString::fromStdString(dir.path()));
    // With 1000 bytes free, a.mp3 and b.mp3 (600 bytes together) fit while big.mp3 (5000) never
    // can. So the random fill always ends with exactly those two selected.
    fixture.space.space = {1000, 2000};
    form.RandomizeSelection1->trigger();
    QVERIFY(fixture.dialogs.shown.empty());
    QCOMPARE(form.inputList().SelectedCount(), 2u);
    QVERIFY(!form.inputList().At(2).selected);
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::CopyWindowTest)
#include "copy_window_test.moc"
