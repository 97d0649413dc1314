#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace tunelot {

// Where a top-level window opens: `position` is its frame's top-left corner, `size` the
// window's own size without the frame.
struct WindowPlace {
  QPoint position;
  QSize size;
};

// The designed place, made smaller (down to `minimum`) where the window with its frame would
// not fit into `available`, and then moved, as little as needed, into it. When even the
// minimum does not fit, the window's top-left corner stays inside.
WindowPlace FitWindow(const WindowPlace& designed, QSize minimum, const QMargins& frame,
                      const QRect& available);

// Makes a window that is about to be shown, with its frame, no larger than the free area
// of the screen it will show on; where it goes is left as it is.
void FitSizeToScreen(QWidget& window);

// The frame the window manager puts round `window`: its own once it is shown, else a
// guess of a title bar, so that a window placed before it is shown keeps its bottom on
// the screen.
QMargins ExpectedFrame(const QWidget& window);

}  // namespace tunelot
