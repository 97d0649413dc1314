#pragma once

#include <QObject>
#include <QString>

class QAction;

namespace tunelot {

// Remembers the command the user gave last, in words a bug report can use: a menu item
// with its menus ("File > Save (Ctrl+S)"), a button ("Get files"), Enter in a box, a click
// or a drop in a list. It watches the application's input events; install it on the
// application object.
class CommandWatch : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  QString LastCommand() const { return last_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Remember(const QString& command);

  QString last_;
};

// A menu item with the menus that lead to it: "Stick > Playlist style > Car M3U".
QString CommandPath(const QAction& action);

}  // namespace tunelot
