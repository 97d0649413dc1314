// The main window at a fractional scale, 1.25 unless QT_SCALE_FACTOR asks for another (the
// tests run it once more at 1.5, see tests/CMakeLists.txt).
#include <QMenuBar>
#include <QScreen>
#include <QtTest>
#include <cmath>

#include "support/gui/form_fixture.h"
#include "support/gui/form_layout_checks.h"
#include "widgets/report_options_dialog.h"
#include "widgets/report_preview.h"

namespace tunelot::testing {
namespace {

// Whether the band of device pixels that `logical` covers along one edge of `list`, in an
// image of the window's client area, has a pixel unlike both the list's inside and the
// window's background: its frame line. Looked at in the middle of the edge.
bool EdgeHasALine(const QImage& client, const QWidget& list, Qt::Edge edge) {
  const qreal ratio = client.devicePixelRatio();
  const QRect at = list.geometry();
  const QColor background = list.palette().color(QPalette::Window);
  const QColor inside = list.isEnabled() ? list.palette().color(QPalette::Base) : background;
  const auto band = [&](qreal from) {
    return std::pair{int(std::floor(from * ratio)), int(std::ceil((from + 1) * ratio))};
  };
  const bool vertical = edge == Qt::LeftEdge || edge == Qt::RightEdge;
  const auto [first, last] = band(edge == Qt::LeftEdge    ? at.left()
                                  : edge == Qt::RightEdge ? at.right()
                                  : edge == Qt::TopEdge   ? at.top()
                                                          : at.bottom());
  const int across = int((vertical ? at.center().y() + 40 : at.center().x()) * ratio);
  for (int along = first; along < last; ++along) {
    const QColor pixel =
        vertical ? client.pixelColor(along, across) : client.pixelColor(across, along);
    if (pixel != background && pixel != inside) return true;
  }
  return false;
}

}  // namespace

class ScaledWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QVERIFY2(ratio != std::round(ratio), qPrintable(QString::number(ratio)));
  }

  // The lists keep every line of their frame, the disabled input list too, though their
  // edges fall between pixels.
  void EachListKeepsItsWholeFrame() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (int i = 0; i < 30; ++i)
      form.outputList().Append(Entry("/m/" + std::to_string(i) + ".mp3"));
    QVERIFY(!form.AdvListView1->isEnabled());
    // At the designed size and at sizes that put the edges elsewhere between pixels.
    for (const QSize client : {QSize(981, 472), QSize(1001, 481), QSize(990, 475)}) {
      form.resize(client + QSize(0, form.menuBar()->height()));
      QTRY_COMPARE(form.centralWidget()->size(), client);
      const QImage shown = form.centralWidget()->grab().toImage();
      for (const QWidget* list :
           {static_cast<QWidget*>(form.AdvListView1), static_cast<QWidget*>(form.AdvListView2)}) {
        for (const Qt::Edge edge : {Qt::LeftEdge, Qt::TopEdge, Qt::RightEdge, Qt::BottomEdge}) {
          QVERIFY2(EdgeHasALine(shown, *list, edge), qPrintable(QString("%1, edge %2, %3x%4")
                                                                    .arg(list->objectName())
                                                                    .arg(int(edge))
                                                                    .arg(client.width())
                                                                    .arg(client.height())));
        }
      }
    }
  }

  void EveryControlStaysInsideAtTheDesignedAndTheSmallestSize() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    fixture.space.space = {123'456'789'012, 999'999'999'999};
    form.outputList().Append(Entry("/m/" + std::string(200, 'x') + ".mp3"));
    form.SaveTo->setText("/media/stick");
    VerifyLayoutHolds(form);
    form.resize(100, 100);
    QTRY_COMPARE(form.size(), form.minimumSize());
    VerifyLayoutHolds(form);
  }

  // The screen is smaller in the window's own units at a larger scale; the report windows
  // still fit on it.
  void TheReportWindowsFitTheScreen() {
    TempDir dir;
    ReportJob job{"(9)", {"a"}, {}, QString::fromStdString(dir / "options.ini"), nullptr};
    ReportPreviewDialog preview(job);
    ReportOptionsDialog options(job);
    for (QDialog* dialog : {static_cast<QDialog*>(&preview), static_cast<QDialog*>(&options)}) {
      dialog->show();
      QVERIFY(QTest::qWaitForWindowExposed(dialog));
      QVERIFY2(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()),
               qPrintable(dialog->objectName()));
      dialog->hide();
    }
  }
};

}  // namespace tunelot::testing

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "1.25");
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", TUNELOT_TEST_PLATFORM);
  QApplication application(argc, argv);
  tunelot::testing::ScaledWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "scaled_window_test.moc"
