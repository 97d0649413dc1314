#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWindow>
#include <string>
#include <vector>

namespace tunelot::testing {

// A text/uri-list naming the paths, each percent-encoded byte for byte.
inline QByteArray UriListOf(const std::vector<std::string>& paths) {
  QByteArray uriList;
  for (const std::string& path : paths) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    uriList += "file://" + bytes.toPercentEncoding("/") + "\r\n";
  }
  return uriList;
}

// Drags `data` in from the file manager and drops it on the middle of `list` the way the
// platform does: to the window, which finds the widget under the point that takes drops.
// Whether both the drag and the drop were taken.
inline bool DropOnList(QAbstractItemView* list, const QMimeData& data) {
  QWidget* viewport = list->viewport();
  QWidget* top = viewport->window();
  const QPoint point = viewport->mapTo(top, viewport->rect().center());
  QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(top->windowHandle(), &enter);
  QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(top->windowHandle(), &drop);
  QCoreApplication::processEvents();
  return enter.isAccepted() && drop.isAccepted();
}

inline bool DropPathsOnList(QAbstractItemView* list, const std::vector<std::string>& paths) {
  QMimeData data;
  data.setData("text/uri-list", UriListOf(paths));
  return DropOnList(list, data);
}

}  // namespace tunelot::testing
