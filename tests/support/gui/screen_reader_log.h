#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>
#include <vector>

namespace tunelot::testing {

// What Qt tells screen readers while it lives, recorded through Qt's update handler in place
// of a platform's bridge: the messages that notifications show, the values progress bars
// take, the checked changes. One at a time.
class ScreenReaderLog {
 public:
  struct Value {
    QString name;  // of the progress bar at the time
    int value;
    int maximum;
  };

  ScreenReaderLog() {
    active() = this;
    previous_ = QAccessible::installUpdateHandler(&ScreenReaderLog::Record);
  }
  ~ScreenReaderLog() {
    QAccessible::installUpdateHandler(previous_);
    active() = nullptr;
  }
  ScreenReaderLog(const ScreenReaderLog&) = delete;
  ScreenReaderLog& operator=(const ScreenReaderLog&) = delete;

  // The messages of the notifications that appeared, in order.
  QStringList announcements;
  std::vector<Value> values;
  // Objects whose checked state changed, by the name they have then, with the new state.
  QStringList checkedChanges;

 private:
  static ScreenReaderLog*& active() {
    static ScreenReaderLog* log = nullptr;
    return log;
  }

  static void Record(QAccessibleEvent* event) {
    ScreenReaderLog* log = active();
    QAccessibleInterface* subject = event->accessibleInterface();
    if (log == nullptr || subject == nullptr) return;
    switch (event->type()) {
      case QAccessible::ObjectShow:
        if (subject->role() == QAccessible::Notification) {
          log->announcements << subject->text(QAccessible::Name);
        }
        break;
      case QAccessible::ValueChanged:
        if (QAccessibleValueInterface* value = subject->valueInterface()) {
          log->values.push_back({subject->text(QAccessible::Name), value->currentValue().toInt(),
                                 value->maximumValue().toInt()});
        }
        break;
      case QAccessible::StateChanged:
        if (static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked) {
          log->checkedChanges << subject->text(QAccessible::Name) + ": " +
                                     (subject->state().checked ? "checked" : "not checked");
        }
        break;
      default:
        break;
    }
  }

  QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace tunelot::testing
