#include "widgets/command_watch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include "widgets/menu_accessible.h"

namespace tunelot {
namespace {

bool IsActivationKey(const QEvent& event) {
  if (event.type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent&>(event).key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// How a screen reader would call the control.
QString ControlName(const QWidget& control) {
  if (!control.accessibleName().isEmpty()) return control.accessibleName();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
    return WithoutAccessMarks(button->text());
  }
  return control.objectName();
}

// The list a click or a drop inside a list's viewport belongs to.
const QAbstractItemView* ListOf(const QObject* watched) {
  for (const QObject* object = watched; object != nullptr; object = object->parent()) {
    if (const auto* list = qobject_cast<const QAbstractItemView*>(object)) return list;
  }
  return nullptr;
}

QAction* MenuActionOfInput(QMenu& menu, const QEvent& event) {
  QAction* action = event.type() == QEvent::MouseButtonRelease
                        ? menu.actionAt(static_cast<const QMouseEvent&>(event).position().toPoint())
                        : menu.activeAction();
  if (action == nullptr || action->isSeparator() || action->menu() != nullptr) return nullptr;
  return action;
}

}  // namespace

QString CommandPath(const QAction& action) {
  const QString caption = WithoutAccessMarks(action.text());
  const auto* menu = qobject_cast<const QMenu*>(MenuOwning(action));
  if (menu == nullptr) return caption;
  if (MenuOwning(*menu->menuAction()) != nullptr) {
    return CommandPath(*menu->menuAction()) + " > " + caption;
  }
  // A context menu: its name says whose it is.
  const QString menuName =
      menu->accessibleName().isEmpty() ? WithoutAccessMarks(menu->title()) : menu->accessibleName();
  return menuName.isEmpty() ? caption : menuName + " > " + caption;
}

bool CommandWatch::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Shortcut) {
    if (const auto* action = qobject_cast<const QAction*>(watched)) {
      const auto* shortcut = static_cast<const QShortcutEvent*>(event);
      Remember(CommandPath(*action) + " (" + shortcut->key().toString(QKeySequence::NativeText) +
               ")");
    }
    return false;
  }
  const bool release = type == QEvent::MouseButtonRelease;
  if (auto* menu = qobject_cast<QMenu*>(watched); menu && (release || IsActivationKey(*event))) {
    if (const QAction* action = MenuActionOfInput(*menu, *event)) Remember(CommandPath(*action));
    return false;
  }
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (widget == nullptr) return false;
  if (qobject_cast<const QAbstractButton*>(widget) && (release || IsActivationKey(*event))) {
    Remember(ControlName(*widget));
  } else if (qobject_cast<const QLineEdit*>(widget) && IsActivationKey(*event) &&
             static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space) {
    Remember("Enter in " + ControlName(*widget));
  } else if (const QAbstractItemView* list = ListOf(watched)) {
    if (type == QEvent::MouseButtonDblClick) Remember("Double-click in " + ControlName(*list));
    if (release) Remember("Click or drag in " + ControlName(*list));
    if (type == QEvent::Drop) Remember("Drop on " + ControlName(*list));
  }
  return false;
}

void CommandWatch::Remember(const QString& command) { last_ = command; }

}  // namespace tunelot
