#include "widgets/edge_anchors.h"

#include <QEvent>

namespace tunelot {

EdgeAnchors::EdgeAnchors(QWidget* parent, QSize designed)
    : QObject(parent), parent_(parent), designed_(designed) {
  parent_->installEventFilter(this);
}

void EdgeAnchors::Anchor(QWidget* control, Edges edges) {
  anchored_.push_back({control, control->geometry(), edges});
  Place(anchored_.back());
}

int EdgeAnchors::Shift(Share share, int extra) {
  switch (share) {
    case Share::None:
      return 0;
    case Share::Half:
      return extra >= 0 ? extra / 2 : -((1 - extra) / 2);
    case Share::All:
      return extra;
  }
  return 0;
}

bool EdgeAnchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent_ && event->type() == QEvent::Resize) {
    for (const Anchored& anchored : anchored_) Place(anchored);
  }
  return QObject::eventFilter(watched, event);
}

void EdgeAnchors::Place(const Anchored& anchored) const {
  const int extraWidth = parent_->width() - designed_.width();
  const int extraHeight = parent_->height() - designed_.height();
  const Edges& edges = anchored.edges;
  const QRect& at = anchored.designed;
  QWidget* control = anchored.control;
  const int left = at.left() + Shift(edges.left, extraWidth);
  const int top = at.top() + Shift(edges.top, extraHeight);
  const int width = edges.left == edges.right ? control->width()
                                              : at.width() + Shift(edges.right, extraWidth) -
                                                    Shift(edges.left, extraWidth);
  const int height = edges.top == edges.bottom ? control->height()
                                               : at.height() + Shift(edges.bottom, extraHeight) -
                                                     Shift(edges.top, extraHeight);
  control->setGeometry(left, top, width, height);
}

}  // namespace tunelot
