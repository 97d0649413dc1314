// The Stick menu's order settings and check, emptying the output folder, Stop and Esc.
#include <QMenuBar>
#include <QtTest>
#include <filesystem>

#include "app/stick_order_part.h"
#include "stick_order/folder_emptying.h"
#include "stick_order/order_check.h"
#include "support/fat_image.h"
#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

namespace fs = std::filesystem;

// A fresh window whose copy settings live in a file of the test's own.
struct StickFixture {
  explicit StickFixture(const std::string& settings)
      : window({.settingsFile = QString::fromStdString(settings)}) {
    window.space.space = {1'000'000'000, 2'000'000'000};
  }

  // Songs of a few KB: FUSE's FAT driver loses the bytes of a file under about 1 KB when
  // its times are set, which the copy's read-back then reports.
  static std::string Song(const std::string& name) {
    return "song " + name + std::string(4096, '.');
  }

  void AddSongs(const TempDir& dir, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      WriteFile(dir / ("in/" + name), Song(name));
      form->outputList().Append(Entry(dir / ("in/" + name)));
    }
  }

  FormFixture window;
  FakeDialogs& dialogs = window.dialogs;
  std::unique_ptr<TFormTunelot>& form = window.form;
};

QStringList MenuTitles(QMenuBar* bar) {
  QStringList titles;
  for (const QAction* action : bar->actions()) titles << action->text();
  return titles;
}

QString Information(const std::string& text) {
  return "information: " + QString::fromStdString(text);
}

}  // namespace

class StickOrderWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void TheStickMenuStandsBetweenEditAndHelp() {
    TempDir dir;
    StickFixture fixture(dir / "settings.ini");
    TFormTunelot& form = *fixture.form;
    QCOMPARE(MenuTitles(form.menuBar()), QStringList({"&File", "&Edit", "&Stick", "&Help"}));
    QCOMPARE(form.Stick1->accessibleName(), QString("Stick menu"));
    QStringList items;
    for (const QAction* action : form.Stick1->actions()) {
      items << action->text() + (action->isCheckable() ? " [x]" : "");
    }
    QCOMPARE(items,
             QStringList({"&Number the file names [x]", "&Date files in list order [x]", "",
                          "&Check order on the stick", "", "&Write a playlist on the stick [x]",
                          "Playlist st&yle", "", "Car &player", "Check &songs for the car",
                          "Car-s&afe copies [x]", "", "Even out the &loudness [x]",
                          "Loudness tar&get", "", "&Output to Stick", "&Remove Safely"}));
    QVERIFY(!form.stickOrder().NumberTheFileNames1->isChecked());
    QVERIFY(!form.stickOrder().DateFilesInListOrder1->isChecked());
  }

  void TheSettingsAreKeptForTheNextStart() {
    TempDir dir;
    {
      StickFixture fixture(dir / "config/settings.ini");
      fixture.form->stickOrder().NumberTheFileNames1->trigger();
      fixture.form->stickOrder().DateFilesInListOrder1->trigger();
      fixture.form->stickOrder().DateFilesInListOrder1->trigger();
    }
    QCOMPARE(StickOrderPart::LoadNaming(
                 SettingsStore(QString::fromStdString(dir / "config/settings.ini"))),
             (CopyNaming{true, false}));
    StickFixture again(dir / "config/settings.ini");
    QVERIFY(again.form->stickOrder().NumberTheFileNames1->isChecked());
    QVERIFY(!again.form->stickOrder().DateFilesInListOrder1->isChecked());
    QVERIFY(again.dialogs.shown.empty());
  }

  void ASettingThatCannotBeSavedIsSaidAndStillHolds() {
    TempDir dir;
    WriteFile(dir / "plain-file", "x");
    StickFixture fixture(dir / "plain-file/settings.ini");
    fixture.form->stickOrder().NumberTheFileNames1->trigger();
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"error: The copy settings could not be saved to " +
                          QString::fromStdString(dir / "plain-file/settings.ini")}));
    fixture.AddSongs(dir, {"a.mp3"});
    fixture.form->SaveTo->setText(QString::fromStdString(dir / "out"));
    fs::create_directory(dir / "out");
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QVERIFY(fs::exists(dir / "out/1 a.mp3"));
  }

  void YesEmptiesTheFolderOfItsFilesOnlyAndThenCopies() {
    TempDir dir;
    StickFixture fixture(dir / "settings.ini");
    fixture.AddSongs(dir, {"b.mp3", "a.mp3"});
    WriteFile(dir / "out/old.mp3", std::string(1000, 'o'));
    WriteFile(dir / "out/Sub/keep.mp3", "kept");
    WriteFile(dir / "elsewhere.mp3", "not mine");
    fs::create_symlink(dir / "elsewhere.mp3", dir / "out/link.mp3");
    const std::string question = EmptyingQuestion(FilesInFolder(dir / "out"));
    fixture.form->SaveTo->setText(QString::fromStdString(dir / "out"));
    fixture.dialogs.answers = {true};
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(WithoutOrderNote(fixture.dialogs.Log()),
             QStringList({"confirm: " + QString::fromStdString(question),
                          "information: Copy completed. 2 file(s) copied."}));
    QVERIFY(question.find("old.mp3") != std::string::npos);
    QVERIFY(question.find("link.mp3") != std::string::npos);
    QVERIFY(!fs::exists(dir / "out/old.mp3"));
    QVERIFY(!fs::exists(fs::symlink_status(dir / "out/link.mp3")));
    QCOMPARE(ReadFile(dir / "elsewhere.mp3"), std::string("not mine"));
    QCOMPARE(ReadFile(dir / "out/Sub/keep.mp3"), std::string("kept"));
    QCOMPARE(ReadFile(dir / "out/b.mp3"), StickFixture::Song("b.mp3"));
  }

  void NoCopiesBesideTheFilesAlreadyThere() {
    TempDir dir;
    StickFixture fixture(dir / "settings.ini");
    fixture.AddSongs(dir, {"a.mp3"});
    WriteFile(dir / "out/old.mp3", "old");
    fixture.form->SaveTo->setText(QString::fromStdString(dir / "out"));
    fixture.dialogs.answers = {false};
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.shown.front().kind, QString("confirm"));
    QCOMPARE(ReadFile(dir / "out/old.mp3"), std::string("old"));
    QCOMPARE(ReadFile(dir / "out/a.mp3"), StickFixture::Song("a.mp3"));
  }

  void YesNeverRemovesTheListsOwnSongs() {
    TempDir dir;
    StickFixture fixture(dir / "settings.ini");
    fixture.AddSongs(dir, {"a.mp3"});
    WriteFile(dir / "in/other.mp3", "other");
    fixture.form->SaveTo->setText(QString::fromStdString(dir / "in"));
    fixture.dialogs.answers = {true};
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.shown.front().text,
             QString::fromStdString(EmptyingQuestion({{"other.mp3"}, 5})));
    QCOMPARE(ReadFile(dir / "in/a.mp3"), StickFixture::Song("a.mp3"));
    QVERIFY(!fs::exists(dir / "in/other.mp3"));
    // Copying a song onto itself still fails as before.
    QCOMPARE(fixture.dialogs.shown.back().kind, QString("error"));
  }

  void NothingIsAskedWithoutFilesToCopyOrFilesInTheWay() {
    TempDir dir;
    StickFixture fixture(dir / "settings.ini");
    WriteFile(dir / "out/old.mp3", "old");
    WriteFile(dir / "only-folders/Sub/x.mp3", "x");
    fixture.form->SaveTo->setText(QString::fromStdString(dir / "out"));
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    fixture.AddSongs(dir, {"a.mp3"});
    fixture.form->SaveTo->setText(QString::fromStdString(dir / "only-folders"));
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"information: Copy completed. 0 file(s) copied.",
                          "information: Copy completed. 1 file(s) copied."}));
  }

  void TheCheckOnItsOwnReadsTheOutputFolder() {
    TempDir dir;
    StickFixture fixture(dir / "settings.ini");
    fixture.window.space.space.fileSystem = FileSystemKind::Fat32;
    TFormTunelot& form = *fixture.form;
    form.stickOrder().CheckOrderOnTheStick1->trigger();
    form.SaveTo->setText(QString::fromStdString(dir / "out"));
    fs::create_directory(dir / "out");
    form.stickOrder().CheckOrderOnTheStick1->trigger();
    fixture.AddSongs(dir, {"a.mp3"});
    form.stickOrder().CheckOrderOnTheStick1->trigger();
    WriteFile(dir / "out/a.mp3", "a");
    form.stickOrder().CheckOrderOnTheStick1->trigger();
    form.stickOrder().NumberTheFileNames1->trigger();
    form.stickOrder().CheckOrderOnTheStick1->trigger();
    // A folder on a file system without an order of writing has nothing to check.
    fixture.window.space.space.fileSystem = FileSystemKind::Other;
    form.stickOrder().CheckOrderOnTheStick1->trigger();
    QCOMPARE(fixture.dialogs.Log(),
             QStringList({"information: Location to copy files must be selected",
                          "information: The output list holds no files to check.",
                          Information(OrderFaultText({"", "a.mp3"})), Information(OrderKeptText(1)),
                          Information(OrderFaultText({"", "1 a.mp3"})),
                          Information(kNoWritingOrderText)}));
  }

  // The check after the copy, on a FAT32 image whose folder has holes and an old file.
  void TheCopyIsCheckedOnTheStickAndEmptyingPutsItRight() {
    TempDir dir;
    FatImage fat(dir.path());
    if (!fat.mounted()) QSKIP(("no FAT32 image to test on: " + fat.refusal()).c_str());
    const std::string music = fat.root() + "/MUSIC";
    for (const char* name : {"x1.mp3", "b.mp3", "x2.mp3", "x3.mp3"}) {
      WriteFile(music + "/" + name, std::string(20000, 'o'));
    }
    fs::remove(music + "/x1.mp3");
    fs::remove(music + "/x3.mp3");
    StickFixture fixture(dir / "settings.ini");
    fixture.window.space.space.fileSystem = FileSystemKind::Fat32;
    fixture.AddSongs(dir, {"a.mp3", "b.mp3", "c.mp3"});
    fixture.form->SaveTo->setText(QString::fromStdString(music));
    fixture.dialogs.answers = {false, true};
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    QTest::mouseClick(fixture.form->BitBtnCopy, Qt::LeftButton);
    const QStringList log = fixture.dialogs.Log();
    QCOMPARE(log.size(), 5);
    QCOMPARE(log[1], QString("information: Copy completed. 3 file(s) copied."));
    QCOMPARE(log[2], Information(OrderFaultText({"x2.mp3", "c.mp3"})));
    QVERIFY(log[3].startsWith("confirm: The output folder already holds 4 file(s)"));
    QCOMPARE(log[4], QString("information: Copy completed. 3 file(s) copied."));
    QVERIFY(fat.Unmount());
    QCOMPARE(fat.DiskOrder("MUSIC"), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::StickOrderWindowTest)
#include "stick_order_window_test.moc"
