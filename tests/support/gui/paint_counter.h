#pragma once

#include <QEvent>
#include <QObject>

namespace tunelot::testing {

// Counts the paints a widget gets, installed as its event filter.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

}  // namespace tunelot::testing
