#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "sticks/stick_volumes.h"

class QDBusPendingCallWatcher;

namespace tunelot {

// The sticks as the desktop's disk service, UDisks2, sees them over D-Bus, kept up to date
// while sticks come and go. Without the bus or the service the list stays empty, silently.
class UdisksClient : public QObject {
  Q_OBJECT

 public:
  explicit UdisksClient(const QDBusConnection& bus, QObject* parent = nullptr);

  const std::vector<Stick>& sticks() const { return sticks_; }

  // Unmounts every mounted file system of the stick's drive, then switches the drive off,
  // without a password prompt. The window keeps handling its events meanwhile. Empty when
  // it worked, otherwise what to tell the user.
  std::optional<std::string> RemoveSafely(const Stick& stick);

 private slots:
  void ObjectsChanged(const QDBusMessage& message);

 private:
  void Fetch();
  void TakeObjects(QDBusPendingCallWatcher* call);
  void Forget();
  // Calls a method with the no-password option and waits for its answer.
  QDBusMessage CallAndWait(const QString& path, const QString& interface, const QString& method);

  QDBusConnection bus_;
  bool fetching_ = false;
  bool fetchAgain_ = false;
  std::vector<ServiceBlock> blocks_;
  std::vector<ServiceDrive> drives_;
  std::vector<Stick> sticks_;
};

}  // namespace tunelot
