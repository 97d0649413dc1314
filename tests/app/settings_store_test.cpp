// The one settings file: typed values by feature group, a failed save said once, and the
// values of the former per-feature files carried over on the first start.
#include <QtTest>
#include <filesystem>

#include "app/car_check_part.h"
#include "app/loudness_part.h"
#include "app/settings_carry_over.h"
#include "app/settings_store.h"
#include "app/stick_order_part.h"
#include "app/stick_playlist_part.h"
#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

QString Q(const std::string& path) { return QString::fromStdString(path); }

}  // namespace

class SettingsStoreTest : public QObject {
  Q_OBJECT

 private slots:
  void ValuesComeBackByGroupAndKeyWithFallbacksForTheRest() {
    TempDir dir;
    SettingsStore store(Q(dir / "config/tunelot.ini"));
    QVERIFY(store.Save("One", {{"Flag", true}, {"Name", QString("caf\u00E9")}}, "first"));
    QVERIFY(store.Save("Two", {{"Flag", false}}, "second"));
    QVERIFY(store.Save("One", {{"Flag", false}}, "first"));

    const SettingsStore again(Q(dir / "config/tunelot.ini"));
    QVERIFY(!again.Bool("One", "Flag", true));
    QCOMPARE(again.Text("One", "Name"), QString("caf\u00E9"));
    QVERIFY(!again.Bool("Two", "Flag", true));
    QVERIFY(again.Bool("Two", "Missing", true));
    QCOMPARE(again.Text("Three", "Name", "fallback"), QString("fallback"));
  }

  // A settings file damaged by hand or by a failing disk: the window comes up, and each
  // choice among several still has exactly one of them made.
  void ADamagedSettingsFileStillGivesAWindowWithOneChoiceEach() {
    const std::string cases[] = {
        std::string("\x00\xff\xfe[\x01]\n=\n\n\xc3", 9),
        "[StickPlaylist]\nWrite=maybe\nStyle=\xff\xfe\n[Loudness]\nTargetLufs=nan\nEvenOut=2\n"
        "[CarCheck]\nPlayer=../../etc\nCarSafeCopies=[[[\n[StickOrder]\nNumberFileNames=-1\n",
        "[Loudness]\nTargetLufs=-1e308\n[CarCheck]\nPlayer=\n[StickPlaylist\nStyle=M3u8",
        "[" + std::string(1 << 20, 'a'),
    };
    for (const std::string& content : cases) {
      TempDir dir;
      WriteFile(dir / "tunelot.ini", content);
      FormFixture fixture({.settingsFile = Q(dir / "tunelot.ini")});
      TFormTunelot& form = *fixture.form;
      QVERIFY(form.isVisible());
      int players = 0;
      for (const QAction* item : form.carCheck().CarPlayerItems) players += item->isChecked();
      QCOMPARE(players, 1);
      QVERIFY(form.stickPlaylist().PlaylistM3u81->isChecked() !=
              form.stickPlaylist().PlaylistCarM3u1->isChecked());
      int targets = 0;
      for (const QAction* item : form.loudness().LoudnessTarget1->actions()) {
        targets += item->isChecked();
      }
      QCOMPARE(targets, 1);
    }
  }

  void AFailedSaveIsSaidOnceInTheSameWords() {
    TempDir dir;
    WriteFile(dir / "plain-file", "x");
    QStringList said;
    SettingsStore store(Q(dir / "plain-file/tunelot.ini"),
                        [&said](const QString& message) { said << message; });
    QVERIFY(!store.Save("Group", {{"Key", true}}, "loudness setting"));
    QCOMPARE(said, QStringList({"The loudness setting could not be saved to " +
                                Q(dir / "plain-file/tunelot.ini")}));
  }

  void TheFormerFilesAreCarriedOverSoTheWindowKeepsTheirSettings() {
    TempDir dir;
    WriteFile(dir / "stick-options.ini",
              "[Copy]\nNumberFileNames=true\nDateFilesInListOrder=false\n");
    WriteFile(dir / "stick-playlist.ini", "[StickPlaylist]\nWrite=true\nStyle=M3u8\n");
    const QString file = Q(dir / "tunelot.ini");
    CarryOverOldSettings(Q(dir.path()), file);

    QCOMPARE(StickOrderPart::LoadNaming(SettingsStore(file)), (CopyNaming{true, false}));
    QCOMPARE(StickPlaylistPart::LoadSetting(SettingsStore(file)),
             (StickPlaylistSetting{true, StickPlaylistStyle::M3u8}));
    FormFixture fixture({.settingsFile = file});
    QVERIFY(fixture.form->stickOrder().NumberTheFileNames1->isChecked());
    QVERIFY(!fixture.form->stickOrder().DateFilesInListOrder1->isChecked());
    QVERIFY(fixture.form->stickPlaylist().WritePlaylist1->isChecked());
    QVERIFY(fixture.form->stickPlaylist().PlaylistM3u81->isChecked());
  }

  // Once the settings file stands, it is the one that counts: a later start does not bring
  // the former values back over what the user set since.
  void TheFormerFilesAreReadOnlyOnce() {
    TempDir dir;
    WriteFile(dir / "stick-options.ini", "[Copy]\nNumberFileNames=true\n");
    const QString file = Q(dir / "tunelot.ini");
    CarryOverOldSettings(Q(dir.path()), file);
    SettingsStore(file).Save("StickOrder", {{"NumberFileNames", false}}, "copy settings");
    CarryOverOldSettings(Q(dir.path()), file);
    QVERIFY(!StickOrderPart::LoadNaming(SettingsStore(file)).numberNames);
    QCOMPARE(ReadFile(dir / "stick-options.ini"), std::string("[Copy]\nNumberFileNames=true\n"));
  }

  void WithoutFormerFilesNothingIsWritten() {
    TempDir dir;
    CarryOverOldSettings(Q(dir.path()), Q(dir / "tunelot.ini"));
    QVERIFY(!std::filesystem::exists(dir / "tunelot.ini"));
    QCOMPARE(StickOrderPart::LoadNaming(SettingsStore(Q(dir / "tunelot.ini"))), CopyNaming{});
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::SettingsStoreTest)
#include "settings_store_test.moc"
