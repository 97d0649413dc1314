#include "widgets/window_fit.h"

#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>

namespace tunelot {
namespace {

// The frame's left or top coordinate for a frame `length` long within [from, from + room).
int FitAxis(int designed, int length, int from, int room) {
  return std::max(from, std::min(designed, from + room - length));
}

}  // namespace

WindowPlace FitWindow(const WindowPlace& designed, QSize minimum, const QMargins& frame,
                      const QRect& available) {
  const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QSize size = designed.size.boundedTo(available.size() - frameExtra).expandedTo(minimum);
  const QSize outer = size + frameExtra;
  return {{FitAxis(designed.position.x(), outer.width(), available.left(), available.width()),
           FitAxis(designed.position.y(), outer.height(), available.top(), available.height())},
          size};
}

void FitSizeToScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QMargins frame = ExpectedFrame(window);
  const QSize room = screen->availableGeometry().size() -
                     QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
}

QMargins ExpectedFrame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  if (handle != nullptr && handle->isVisible()) return handle->frameMargins();
  return {0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), 0, 0};
}

}  // namespace tunelot
