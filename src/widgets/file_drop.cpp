#include "widgets/file_drop.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace tunelot {
namespace {

bool CarriesFiles(const QDropEvent* event) {
  return event->mimeData() != nullptr && event->mimeData()->hasFormat(FileDrop::kUriListFormat);
}

}  // namespace

FileDrop::FileDrop(QAbstractItemView* view) : QObject(view), view_(view) {
  view->viewport()->installEventFilter(this);
  view->installEventFilter(this);
  if (QWidget* parent = view->parentWidget()) {
    parent->setAcceptDrops(true);
    parent->installEventFilter(this);
  }
  FollowEnabled();
}

// A disabled view that accepted drops would be the platform's target and swallow them.
void FileDrop::FollowEnabled() {
  view_->setAcceptDrops(view_->isEnabled());
  view_->viewport()->setAcceptDrops(view_->isEnabled());
}

bool FileDrop::IsOverDisabledView(QObject* watched, const QDropEvent* event) const {
  return watched == view_->parentWidget() && !view_->isEnabled() &&
         view_->geometry().contains(event->position().toPoint());
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    if (event->type() == QEvent::EnabledChange) FollowEnabled();
    return QObject::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
      const auto* drop = static_cast<QDropEvent*>(event);
      const bool ours = watched == view_->viewport() || IsOverDisabledView(watched, drop);
      if (!ours || !CarriesFiles(drop)) return QObject::eventFilter(watched, event);
      return TakeDrag(event);
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

bool FileDrop::TakeDrag(QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (event->type() == QEvent::Drop) emit dropped(drop->mimeData()->data(kUriListFormat));
  return true;
}

}  // namespace tunelot
