#pragma once

#include <QAccessibleWidget>
#include <QObject>
#include <QString>
#include <QWidget>
#include <array>

namespace tunelot {

// Tells screen readers short news, such as how far a copy has come, without moving the
// focus. Qt 6.4 has no announcement of its own; what Orca speaks unasked is a notification
// that appears, so each message appears as one. The last few messages stay on notices of
// their own, so a screen reader that reads a message a moment after it appeared still reads
// that message and not the next.
class Announcer : public QObject {
  Q_OBJECT

 public:
  // The notices are `window`'s children, so screen readers find them in its tree.
  explicit Announcer(QWidget* window);

  void Announce(const QString& message);

 private:
  static constexpr std::size_t kNotices = 4;
  std::array<QWidget*, kNotices> notices_{};
  std::size_t next_ = 0;
};

// One notice: an empty widget that a screen reader sees as a notification whose name is the
// message.
class Notice : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
};

class NoticeAccessible : public QAccessibleWidget {
 public:
  explicit NoticeAccessible(Notice* notice);
  QString text(QAccessible::Text t) const override;
};

}  // namespace tunelot
