#include "widgets/accessible_interfaces.h"

#include <QAccessible>

#include "widgets/announcer.h"
#include "widgets/gauge.h"
#include "widgets/link_label.h"
#include "widgets/menu_accessible.h"

namespace tunelot {
namespace {

// Asked for each class of an object, its own first and then those it derives from.
QAccessibleInterface* OwnInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(QAction::staticMetaObject.className())) {
    auto* action = static_cast<QAction*>(object);
    QWidget* owner = MenuOwning(*action);
    return owner != nullptr ? new MenuItemAccessible(owner, action) : nullptr;
  }
  if (className == QLatin1String(QMenu::staticMetaObject.className())) {
    return new MenuAccessible(static_cast<QMenu*>(object));
  }
  if (className == QLatin1String(Gauge::staticMetaObject.className())) {
    return new GaugeAccessible(static_cast<Gauge*>(object));
  }
  if (className == QLatin1String(LinkLabel::staticMetaObject.className())) {
    return new LinkAccessible(static_cast<LinkLabel*>(object));
  }
  if (className == QLatin1String(Notice::staticMetaObject.className())) {
    return new NoticeAccessible(static_cast<Notice*>(object));
  }
  return nullptr;
}

}  // namespace

void UseOwnAccessibleInterfaces() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(OwnInterface);
}

}  // namespace tunelot
