#include "widgets/announcer.h"

namespace tunelot {

Announcer::Announcer(QWidget* window) : QObject(window) {
  setObjectName("Announcer");
  for (QWidget*& notice : notices_) {
    notice = new Notice(window);
    notice->setObjectName("Notice");
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice->setGeometry(0, 0, 0, 0);
  }
}

// The notice hides and shows again, as a notification that comes anew.
void Announcer::Announce(const QString& message) {
  QWidget* notice = notices_[next_];
  next_ = (next_ + 1) % kNotices;
  notice->setAccessibleName(message);
  QAccessibleEvent hidden(notice, QAccessible::ObjectHide);
  QAccessible::updateAccessibility(&hidden);
  QAccessibleEvent shown(notice, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

NoticeAccessible::NoticeAccessible(Notice* notice)
    : QAccessibleWidget(notice, QAccessible::Notification) {}

QString NoticeAccessible::text(QAccessible::Text t) const {
  return t == QAccessible::Name ? widget()->accessibleName() : QString();
}

}  // namespace tunelot
