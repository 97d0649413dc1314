#pragma once

#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>

namespace tunelot {

// A menu as screen readers see it: Qt's own menu, whose items come from MenuItemAccessible.
class MenuAccessible : public QAccessibleWidget {
 public:
  explicit MenuAccessible(QMenu* menu);

  QMenu* menu() const;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QString text(QAccessible::Text t) const override;
};

// A menu item as screen readers see it. An item that can be checked is a check box, or a
// radio button among exclusive items, with its checked state: Qt 6.4 tells every item as a
// plain menu item and its bridge to AT-SPI drops the "checkable" state, so a setting that is
// off would sound like a command. Everything else is as Qt tells it.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QWidget* owner, QAction* action);

  bool isValid() const override;
  QObject* object() const override;
  QWindow* window() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  QRect rect() const override;
  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;
  QStringList keyBindingsForAction(const QString& actionName) const override;

 private:
  QPointer<QWidget> owner_;
  QPointer<QAction> action_;
};

// The menu or menu bar an action shows in first; nullptr when it is in none.
QWidget* MenuOwning(const QAction& action);

// A caption as read out: the access letters' marks gone, a doubled "&" kept as one.
QString WithoutAccessMarks(const QString& caption);

// Tells screen readers that a checkable action has been checked or unchecked.
void TellCheckedChanges(QAction& action);

}  // namespace tunelot
