#include "widgets/window_fit.h"

#include <QtTest>

#include "support/gui/qtest_main.h"

namespace tunelot::testing {

class WindowFitTest : public QObject {
  Q_OBJECT

 private slots:
  void TheWindowKeepsItsDesignedPlaceWhereItFitsAndIsFittedElsewhere() {
    const WindowPlace designed{{6, 132}, {981, 493}};
    const QSize minimum(720, 341);
    struct Case {
      const char* what;
      QMargins frame;
      QRect available;
      QPoint position;
      QSize size;
    };
    const Case cases[] = {
        {"room enough", {}, {0, 0, 1280, 800}, {6, 132}, {981, 493}},
        {"exactly enough", {0, 20, 0, 0}, {0, 0, 987, 645}, {6, 132}, {981, 493}},
        {"moved up for the bottom", {0, 20, 0, 0}, {0, 0, 1280, 600}, {6, 87}, {981, 493}},
        {"moved left for the right", {2, 20, 2, 2}, {0, 0, 988, 800}, {3, 132}, {981, 493}},
        {"narrower", {}, {0, 0, 900, 800}, {0, 132}, {900, 493}},
        {"lower, the frame counted", {0, 20, 0, 0}, {0, 0, 1280, 480}, {6, 0}, {981, 460}},
        {"a panel at the top and left", {}, {40, 150, 1240, 650}, {40, 150}, {981, 493}},
        {"a screen to the right", {}, {1280, 0, 1920, 1080}, {1280, 132}, {981, 493}},
        {"not even the minimum fits", {0, 20, 0, 0}, {0, 0, 640, 300}, {0, 0}, {720, 341}},
    };
    for (const Case& c : cases) {
      const WindowPlace place = FitWindow(designed, minimum, c.frame, c.available);
      QVERIFY2(place.position == c.position, c.what);
      QVERIFY2(place.size == c.size, c.what);
    }
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::WindowFitTest)
#include "window_fit_test.moc"
