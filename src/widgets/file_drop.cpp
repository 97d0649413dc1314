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

FileDrop::FileDrop(QAbstractItemView* view) : QObject(view) {
  view->setAcceptDrops(true);
  view->viewport()->setAcceptDrops(true);
  view->viewport()->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!CarriesFiles(drag)) return QObject::eventFilter(watched, event);
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!CarriesFiles(drop)) return QObject::eventFilter(watched, event);
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      emit dropped(drop->mimeData()->data(kUriListFormat));
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace tunelot
