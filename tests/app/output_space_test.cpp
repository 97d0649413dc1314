/*
 * Checks the free-space line that LabelSize shows for the output folder, and the question a copy
 * asks when the output list will not fit. The free, total and cluster sizes come from a fake
 * volume set through f.space.space, and sizes count in whole clusters: a 60-byte file on 64-byte
 * clusters takes 64 bytes, so two take 128, of which 64 fit into 100 free bytes. The label is
 * refreshed at once when SaveTo changes, but after a list change only once processEvents has run.
 */
#include <QLabel>
#include <QtTest>
#include <filesystem>

#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"

namespace tunelot::testing {
namespace {

// Builds a fake volume with the given free space and cluster size and a fixed total of 4096 bytes,
// which the label shows as "4.00 KB total"; callers may overwrite total afterwards.
VolumeSpace Clustered(std::int64_t free, std::uint64_t cluster) {
  VolumeSpace volume;
  volume.free = free;
  volume.total = 4096;
  volume.clusterSize = cluster;
  return volume;
}

}  // namespace

class OutputSpaceTest : public QObject {
  Q_OBJECT

 private slots:
  void TheLabelAddsHowMuchOfTheOutputListFits() {
    FormFixture f;
    TempDir dir;
    WriteFile(dir / "a.mp3", std::string(60, 'a'));
    WriteFile(dir / "b.mp3", std::string(60, 'b'));
    f.space.space = Clustered(100, 64);

    f.form->outputList().Append(Entry(dir / "a.mp3"));
    // With no output folder chosen the label stays empty, even with a list.
    QCOMPARE(f.form->LabelSize->text(), QString());

    f.form->SaveTo->setText(QString::fromStdString(dir / "stick"));
    // One 60-byte file rounds up to one 64-byte cluster, and 100 free bytes hold it, hence "64 of
    // 64".
    QCOMPARE(f.form->LabelSize->text(),
             QString("100.00 bytes free (4.00 KB total), 64 of 64 bytes of your list fits"));

    // The label follows a change of the list once the window handles its events again.
    f.form->outputList().Append(Entry(dir / "b.mp3"));
    QCoreApplication::processEvents();
    // A second file adds another cluster: 128 bytes are needed, and only one 64-byte cluster still
    // fits into 100.
    QCOMPARE(f.form->LabelSize->text(),
             QString("100.00 bytes free (4.00 KB total), 64 of 128 bytes of your list fits"));

    f.form->outputList().Clear();
    QCoreApplication::processEvents();
    // With an empty list the part about fitting is dropped, and only free and total remain.
    QCOMPARE(f.form->LabelSize->text(), QString("100.00 bytes free (4.00 KB total)"));
  }

  void ALongLabelMovesLeftToStayInsideTheWindow() {
    FormFixture f;
    TempDir dir;
    WriteFile(dir / "a.mp3", std::string(60, 'a'));
    QLabel* label = f.form->LabelSize;
    const QWidget* client = label->parentWidget();
    // captionEnd is the right edge of SaveTo's caption, the left limit the label may move to.
    const int captionEnd = f.form->SaveTo->captionLabel()->geometry().right();

    f.form->SaveTo->setText(QString::fromStdString(dir.path()));
    QCOMPARE(label->x(), 632);

    // Free and total in gibibytes make the line long enough to run past the window's right edge
    // when it starts at x 632.
    f.space.space = Clustered(std::int64_t{1234} << 30, 32768);
    f.space.space.total = std::int64_t{1999} << 30;
    f.form->outputList().Append(Entry(dir / "a.mp3"));
    QCoreApplication::processEvents();
    QVERIFY(label->text().endsWith("of your list fits"));
    QVERIFY(label->x() > captionEnd);
    QVERIFY(label->x() <= 632);
    // Either the label now ends inside the client area, or it has reached its left limit 6 pixels
    // past the caption and may still overflow.
    QVERIFY(label->geometry().right() < client->width() || label->x() == captionEnd + 6);
  }

  void ACopyThatDoesNotFitAsksFirstAndCopiesOnlyOnYes() {
    FormFixture f;
    TempDir dir;
    const std::string out = dir / "stick";
    std::filesystem::create_directories(out);
    WriteFile(dir / "a.mp3", std::string(60, 'a'));
    WriteFile(dir / "b.mp3", std::string(60, 'b'));
    f.form->outputList().Append(Entry(dir / "a.mp3"));
    f.form->outputList().Append(Entry(dir / "b.mp3"));
    f.form->SaveTo->setText(QString::fromStdString(out));
    // The volume is set after the box, so the copy's check has to read the volume as it is when
    // the copy starts.
    f.space.space = Clustered(100, 64);
    // With the cluster sums above, 64 of 128 bytes miss, and the first file that does not fit,
    // file 2 of 2, is named.
    const QString question =
        "64 of 128 bytes of your list do not fit into the free space of the output folder, "
        "from file 2 of 2 on (\"" +
        QString::fromStdString(dir / "b.mp3") + "\").\n\nCopy anyway?";

    f.dialogs.answers = {false};
    QTest::mouseClick(f.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(f.dialogs.Log(), QStringList{"confirm: " + question});
    // Answering No copies nothing, not even a.mp3, which alone would fit.
    QVERIFY(!std::filesystem::exists(out + "/a.mp3"));

    f.dialogs.shown.clear();
    f.dialogs.answers = {true};
    QTest::mouseClick(f.form->BitBtnCopy, Qt::LeftButton);
    QCOMPARE(f.dialogs.Log(), (QStringList{"confirm: " + question,
                                           "information: Copy completed. 2 file(s) copied."}));
    QVERIFY(std::filesystem::exists(out + "/b.mp3"));
  }

  void ACopyThatFitsAsksNothing() {
    FormFixture f;
    TempDir dir;
    WriteFile(dir / "a.mp3", std::string(60, 'a'));
    f.form->outputList().Append(Entry(dir / "a.mp3"));
    f.form->SaveTo->setText(QString::fromStdString(dir / "out"));
    std::filesystem::create_directories(dir / "out");
    // 60 bytes need one 64-byte cluster and exactly 64 bytes are free, so this boundary case fits
    // and no question is asked.
    f.space.space = Clustered(64, 64);

    QTest::mouseClick(f.form->BitBtnCopy, Qt::LeftButton);

    QCOMPARE(f.dialogs.Log(), QStringList{"information: Copy completed. 1 file(s) copied."});
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::OutputSpaceTest)
#include "output_space_test.moc"
