#include "widgets/menu_accessible.h"

#include <QActionGroup>
#include <QMenuBar>
#include <QStyle>
#include <QWindow>

namespace tunelot {
namespace {

// Marks an action whose checked changes are told already.
constexpr char kTellsChecked[] = "tunelotTellsChecked";

QAccessibleInterface* ItemOf(QAction* action) {
  return action != nullptr ? QAccessible::queryAccessibleInterface(action) : nullptr;
}

bool IsMenuOrBar(const QObject* object) {
  return qobject_cast<const QMenu*>(object) != nullptr ||
         qobject_cast<const QMenuBar*>(object) != nullptr;
}

QAction* ActiveActionOf(QWidget* owner) {
  if (auto* menu = qobject_cast<QMenu*>(owner)) return menu->activeAction();
  if (auto* bar = qobject_cast<QMenuBar*>(owner)) return bar->activeAction();
  return nullptr;
}

QRect ActionGeometryIn(QWidget* owner, QAction* action) {
  if (auto* menu = qobject_cast<QMenu*>(owner)) return menu->actionGeometry(action);
  if (auto* bar = qobject_cast<QMenuBar*>(owner)) return bar->actionGeometry(action);
  return {};
}

}  // namespace

QString WithoutAccessMarks(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      if (i + 1 == caption.size()) break;
      ++i;  // the marked letter, or the second "&" of a doubled one
    }
    shown += caption[i];
  }
  return shown;
}

QWidget* MenuOwning(const QAction& action) {
  for (QObject* object : action.associatedObjects()) {
    if (IsMenuOrBar(object)) return static_cast<QWidget*>(object);
  }
  return nullptr;
}

void TellCheckedChanges(QAction& action) {
  if (action.property(kTellsChecked).toBool()) return;
  action.setProperty(kTellsChecked, true);
  QObject::connect(&action, &QAction::toggled, &action, [&action] {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(&action, changed);
    QAccessible::updateAccessibility(&event);
  });
}

MenuAccessible::MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

QMenu* MenuAccessible::menu() const { return static_cast<QMenu*>(object()); }

int MenuAccessible::childCount() const { return static_cast<int>(menu()->actions().size()); }

QAccessibleInterface* MenuAccessible::child(int index) const {
  const QList<QAction*> actions = menu()->actions();
  return index >= 0 && index < actions.size() ? ItemOf(actions[index]) : nullptr;
}

int MenuAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) return -1;
  return static_cast<int>(menu()->actions().indexOf(qobject_cast<QAction*>(child->object())));
}

QAccessibleInterface* MenuAccessible::childAt(int x, int y) const {
  QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
  return action != nullptr && !action->isSeparator() ? ItemOf(action) : nullptr;
}

// A submenu's parent is the item that opens it.
QAccessibleInterface* MenuAccessible::parent() const {
  if (QAction* opener = menu()->menuAction()) {
    QList<QObject*> candidates{menu()->parentWidget()};
    candidates += opener->associatedObjects();
    for (QObject* candidate : candidates) {
      if (IsMenuOrBar(candidate) && static_cast<QWidget*>(candidate)->actions().contains(opener)) {
        return ItemOf(opener);
      }
    }
  }
  return QAccessibleWidget::parent();
}

QString MenuAccessible::text(QAccessible::Text t) const {
  const QString text = QAccessibleWidget::text(t);
  if (text.isEmpty() && t == QAccessible::Name) return menu()->windowTitle();
  return text;
}

MenuItemAccessible::MenuItemAccessible(QWidget* owner, QAction* action)
    : owner_(owner), action_(action) {
  TellCheckedChanges(*action);
}

bool MenuItemAccessible::isValid() const { return !action_.isNull() && !owner_.isNull(); }

QObject* MenuItemAccessible::object() const { return action_; }

QWindow* MenuItemAccessible::window() const {
  return owner_ != nullptr ? owner_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* MenuItemAccessible::childAt(int x, int y) const {
  QAccessibleInterface* submenu = child(0);
  return submenu != nullptr && submenu->rect().contains(x, y) ? submenu : nullptr;
}

QAccessibleInterface* MenuItemAccessible::parent() const {
  return QAccessible::queryAccessibleInterface(owner_);
}

QAccessibleInterface* MenuItemAccessible::child(int index) const {
  if (index != 0 || action_->menu() == nullptr) return nullptr;
  return QAccessible::queryAccessibleInterface(action_->menu());
}

int MenuItemAccessible::childCount() const { return action_->menu() != nullptr ? 1 : 0; }

int MenuItemAccessible::indexOfChild(const QAccessibleInterface* child) const {
  return child != nullptr && child->object() == action_->menu() ? 0 : -1;
}

QString MenuItemAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return WithoutAccessMarks(action_->text());
  if (t == QAccessible::Accelerator) {
    const QKeySequence key = !action_->shortcut().isEmpty()
                                 ? action_->shortcut()
                                 : QKeySequence::mnemonic(action_->text());
    return key.toString(QKeySequence::NativeText);
  }
  return {};
}

void MenuItemAccessible::setText(QAccessible::Text, const QString&) {}

QRect MenuItemAccessible::rect() const {
  const QRect inOwner = ActionGeometryIn(owner_, action_);
  return inOwner.isValid() ? inOwner.translated(owner_->mapToGlobal(QPoint(0, 0))) : QRect();
}

QAccessible::Role MenuItemAccessible::role() const {
  if (action_->isSeparator()) return QAccessible::Separator;
  if (!action_->isCheckable()) return QAccessible::MenuItem;
  const QActionGroup* group = action_->actionGroup();
  return group != nullptr && group->isExclusive() ? QAccessible::RadioButton
                                                  : QAccessible::CheckBox;
}

QAccessible::State MenuItemAccessible::state() const {
  QAccessible::State state;
  state.invisible = !owner_->isVisible() || !action_->isVisible();
  state.focused = ActiveActionOf(owner_) == action_;
  state.hotTracked = owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
  state.disabled = action_->isSeparator() || !action_->isEnabled();
  state.checkable = action_->isCheckable();
  state.checked = action_->isChecked();
  return state;
}

void* MenuItemAccessible::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                              : nullptr;
}

QStringList MenuItemAccessible::actionNames() const {
  if (action_.isNull() || action_->isSeparator()) return {};
  if (action_->menu() != nullptr) return {showMenuAction()};
  return {action_->isCheckable() ? toggleAction() : pressAction()};
}

void MenuItemAccessible::doAction(const QString& actionName) {
  if (!action_->isEnabled()) return;
  if (actionName == pressAction() || actionName == toggleAction()) {
    action_->trigger();
    return;
  }
  if (actionName != showMenuAction() || action_->menu() == nullptr) return;
  if (action_->menu()->isVisible()) {
    action_->menu()->hide();
  } else if (auto* menu = qobject_cast<QMenu*>(owner_)) {
    menu->setActiveAction(action_);
  } else if (auto* bar = qobject_cast<QMenuBar*>(owner_)) {
    bar->setActiveAction(action_);
  }
}

QStringList MenuItemAccessible::keyBindingsForAction(const QString&) const { return {}; }

}  // namespace tunelot
