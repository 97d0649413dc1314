#include <QMenu>
#include <QtTest>
#include <filesystem>

#include "app/stick_list_part.h"
#include "sticks/stick_volumes.h"
#include "support/gui/fake_udisks.h"
#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"
#include "widgets/udisks_client.h"

namespace tunelot::testing {
namespace {

constexpr char kBusy[] = "org.freedesktop.UDisks2.Error.DeviceBusy";

// A main window whose stick list comes from the fake UDisks2 on its private bus.
struct StickFixture {
  StickFixture() : client(udisks.connection()), window({.sticks = &client}) {}

  QStringList MenuTexts(QMenu* menu) {
    emit menu->aboutToShow();
    QStringList texts;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator()) texts << action->text() + (action->isEnabled() ? "" : " (off)");
    }
    return texts;
  }

  QAction* MenuItem(QMenu* menu, int index) {
    emit menu->aboutToShow();
    return menu->actions().value(index);
  }

  TempDir dir;
  FakeUdisks udisks;
  UdisksClient client;
  FormFixture window;
  FakeDialogs& dialogs = window.dialogs;
  FakeSpaceQuery& space = window.space;
  std::unique_ptr<TFormTunelot>& form = window.form;
};

#define START_FAKE_UDISKS(f)                                                    \
  if (!(f).udisks.refusal().isEmpty()) QSKIP(qPrintable((f).udisks.refusal())); \
  QVERIFY((f).udisks.StartService())

}  // namespace

class StickWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void APluggedStickIsListedAndChosenFromTheFolderButton() {
    StickFixture f;
    START_FAKE_UDISKS(f);
    f.udisks.AddSystemDisk("sda", "/boot/efi");
    const QString mountPoint = QString::fromStdString(f.dir / "MUSIC");
    f.udisks.AddStick("sdb", "MUSIC", mountPoint, "FAT32", 8'000'000'000);

    QTRY_COMPARE(f.client.sticks().size(), 1u);
    const Stick& stick = f.client.sticks().front();
    QCOMPARE(stick.mountPoint, mountPoint.toStdString());
    QCOMPARE(stick.fileSystem, std::string("FAT32"));
    QCOMPARE(stick.size, 8'000'000'000u);
    QCOMPARE(stick.blockPath, FakeUdisks::BlockPath("sdb").toStdString());
    QCOMPARE(stick.drivePath, FakeUdisks::DrivePath("sdb").toStdString());

    const QString item = "MUSIC  " + mountPoint + "  (FAT32, 7.45 GB, 1,000.00 bytes free)";
    QCOMPARE(f.MenuTexts(f.form->stickList().OutputToStick1), QStringList{item});
    QCOMPARE(f.MenuTexts(f.form->stickList().RemoveSafely1), QStringList{item});

    QTest::mouseClick(f.form->SaveTo->browseButton(), Qt::LeftButton);
    QTRY_VERIFY(f.form->stickList().SaveToMenu->isVisible());
    QCOMPARE(f.MenuTexts(f.form->stickList().SaveToMenu), (QStringList{item, "Other Folder..."}));
    f.form->stickList().SaveToMenu->actions().front()->trigger();
    f.form->stickList().SaveToMenu->hide();

    QCOMPARE(f.form->SaveTo->text(), mountPoint);
    QVERIFY(f.dialogs.pickerStarts.isEmpty());
    QVERIFY(f.dialogs.shown.empty());
  }

  void OtherFolderOpensThePicker() {
    StickFixture f;
    START_FAKE_UDISKS(f);
    f.udisks.AddStick("sdb", "MUSIC", QString::fromStdString(f.dir.path()), "FAT32", 1 << 30);
    QTRY_COMPARE(f.client.sticks().size(), 1u);
    f.dialogs.folderAnswers.push_back(QString("/chosen"));

    f.MenuItem(f.form->stickList().SaveToMenu, 2)->trigger();

    QCOMPARE(f.dialogs.pickerStarts.size(), 1);
    QCOMPARE(f.form->SaveTo->text(), QString("/chosen"));
  }

  void APluggedOutStickLeavesTheListAndTheButtonPicksAFolderAgain() {
    StickFixture f;
    START_FAKE_UDISKS(f);
    f.udisks.AddStick("sdb", "MUSIC", QString::fromStdString(f.dir.path()), "FAT32", 1 << 30);
    QTRY_COMPARE(f.client.sticks().size(), 1u);

    f.udisks.RemoveStick("sdb");

    QTRY_VERIFY(f.client.sticks().empty());
    QCOMPARE(f.MenuTexts(f.form->stickList().OutputToStick1), QStringList{"No stick found (off)"});
    QTest::mouseClick(f.form->SaveTo->browseButton(), Qt::LeftButton);
    QCOMPARE(f.dialogs.pickerStarts.size(), 1);
    QVERIFY(!f.form->stickList().SaveToMenu->isVisible());
  }

  void ACopyThatEndsWellOffersSafeRemovalUnmountingBeforePoweringOff() {
    StickFixture f;
    START_FAKE_UDISKS(f);
    const std::string mountPoint = f.dir / "stick";
    std::filesystem::create_directories(mountPoint + "/music");
    WriteFile(f.dir / "song.mp3", "0123456789");
    f.udisks.AddStick("sdb", "MUSIC", QString::fromStdString(mountPoint), "FAT32", 1 << 30);
    QTRY_COMPARE(f.client.sticks().size(), 1u);
    f.form->outputList().Append(Entry(f.dir / "song.mp3"));
    f.form->SaveTo->setText(QString::fromStdString(mountPoint + "/music"));
    f.dialogs.answers = {true};

    QTest::mouseClick(f.form->BitBtnCopy, Qt::LeftButton);

    QCOMPARE(f.dialogs.Log(), (QStringList{"information: Copy completed. 1 file(s) copied.",
                                           QString("confirm: ") + kRemoveAfterCopyQuestion,
                                           QString("information: ") + kStickRemovedMessage}));
    QCOMPARE(f.udisks.CallLog(),
             (QStringList{"Unmount " + FakeUdisks::BlockPath("sdb") + " no-interaction",
                          "PowerOff " + FakeUdisks::DrivePath("sdb") + " no-interaction"}));
    // Unmounted, the stick's file system is no longer offered.
    QTRY_VERIFY(f.client.sticks().empty());
  }

  void AStickThatStartsAfterTheWindowAppears() {
    StickFixture f;
    if (!f.udisks.refusal().isEmpty()) QSKIP(qPrintable(f.udisks.refusal()));
    QVERIFY(f.udisks.StartService());
    f.udisks.AddStick("sdb", "MUSIC", QString::fromStdString(f.dir.path()), "FAT32", 1 << 30);
    QTRY_COMPARE(f.client.sticks().size(), 1u);
  }

  void NoOfferWhenTheCopyFailedOrTheUserDeclines() {
    StickFixture f;
    START_FAKE_UDISKS(f);
    f.udisks.AddStick("sdb", "MUSIC", QString::fromStdString(f.dir.path()), "FAT32", 1 << 30);
    QTRY_COMPARE(f.client.sticks().size(), 1u);
    f.form->SaveTo->setText(QString::fromStdString(f.dir.path()));
    f.form->outputList().Append(Entry(f.dir / "missing.mp3"));

    QTest::mouseClick(f.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(f.dialogs.shown.size(), 1u);
    QCOMPARE(f.dialogs.shown[0].kind, QString("error"));

    f.form->outputList().Clear();
    QTest::mouseClick(f.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(f.dialogs.shown.size(), 3u);
    QCOMPARE(f.dialogs.shown[2].text, QString(kRemoveAfterCopyQuestion));
    QVERIFY(f.udisks.CallLog().isEmpty());
  }

  void ARefusedUnmountReachesTheUserAndNothingIsPoweredOff() {
    StickFixture f;
    START_FAKE_UDISKS(f);
    f.udisks.AddStick("sdb", "MUSIC", QString::fromStdString(f.dir.path()), "FAT32", 1 << 30);
    f.udisks.RefuseUnmount("sdb", kBusy, "Error unmounting: target is busy");
    QTRY_COMPARE(f.client.sticks().size(), 1u);

    f.MenuItem(f.form->stickList().RemoveSafely1, 0)->trigger();

    QCOMPARE(f.dialogs.Log(),
             QStringList{"error: " + QString::fromStdString(RemovalRefusalText(
                                         RemovalStep::Unmount, kBusy, "target is busy"))});
    QCOMPARE(f.udisks.CallLog(),
             QStringList{"Unmount " + FakeUdisks::BlockPath("sdb") + " no-interaction"});
    QCOMPARE(f.client.sticks().size(), 1u);
  }

  void WithoutTheServiceTheButtonPicksAFolderSilently() {
    StickFixture f;
    if (!f.udisks.refusal().isEmpty()) QSKIP(qPrintable(f.udisks.refusal()));
    f.dialogs.folderAnswers.push_back(QString("/chosen"));
    QTest::qWait(100);

    QTest::mouseClick(f.form->SaveTo->browseButton(), Qt::LeftButton);

    QCOMPARE(f.form->SaveTo->text(), QString("/chosen"));
    QVERIFY(f.client.sticks().empty());
    QCOMPARE(f.MenuTexts(f.form->stickList().RemoveSafely1), QStringList{"No stick found (off)"});
    QVERIFY(f.dialogs.shown.empty());
  }

  void WithoutABusTheButtonPicksAFolderSilently() {
    UdisksClient client(QDBusConnection(QString("not-connected")));
    FormFixture fixture({.sticks = &client});
    fixture.dialogs.folderAnswers.push_back(QString("/chosen"));

    QTest::mouseClick(fixture.form->SaveTo->browseButton(), Qt::LeftButton);

    QCOMPARE(fixture.form->SaveTo->text(), QString("/chosen"));
    QVERIFY(fixture.dialogs.shown.empty());
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::StickWindowTest)
#include "stick_window_test.moc"
