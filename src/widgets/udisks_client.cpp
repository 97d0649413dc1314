#include "widgets/udisks_client.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QMap>

#include "widgets/qt_text.h"

namespace tunelot {
namespace {

using InterfaceMap = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

constexpr char kService[] = "org.freedesktop.UDisks2";
constexpr char kRoot[] = "/org/freedesktop/UDisks2";
constexpr char kBlock[] = "org.freedesktop.UDisks2.Block";
constexpr char kFileSystem[] = "org.freedesktop.UDisks2.Filesystem";
constexpr char kDrive[] = "org.freedesktop.UDisks2.Drive";
constexpr char kObjectManager[] = "org.freedesktop.DBus.ObjectManager";
// Unmounting flushes what is still cached for the stick, which can take minutes.
constexpr int kRemovalTimeoutMs = 10 * 60 * 1000;

void RegisterTypes() {
  static const bool registered = [] {
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
    return true;
  }();
  (void)registered;
}

// The service keeps paths as byte strings ending in a NUL.
std::string ByteString(QByteArray bytes) {
  if (bytes.endsWith('\0')) bytes.chop(1);
  return bytes.toStdString();
}

std::vector<std::string> ByteStrings(const QVariant& value) {
  std::vector<std::string> strings;
  for (const QByteArray& bytes : qdbus_cast<QByteArrayList>(value)) {
    strings.push_back(ByteString(bytes));
  }
  return strings;
}

ServiceBlock BlockOf(const QString& path, const InterfaceMap& interfaces) {
  const QVariantMap block = interfaces.value(kBlock);
  ServiceBlock result;
  result.objectPath = FromQt(path);
  result.drivePath = FromQt(qdbus_cast<QDBusObjectPath>(block.value("Drive")).path());
  result.label = FromQt(block.value("IdLabel").toString());
  result.idType = FromQt(block.value("IdType").toString());
  result.idVersion = FromQt(block.value("IdVersion").toString());
  result.size = block.value("Size").toULongLong();
  result.hintSystem = block.value("HintSystem").toBool();
  result.hintIgnore = block.value("HintIgnore").toBool();
  result.hasFileSystem = interfaces.contains(kFileSystem);
  if (result.hasFileSystem) {
    result.mountPoints = ByteStrings(interfaces.value(kFileSystem).value("MountPoints"));
  }
  return result;
}

ServiceDrive DriveOf(const QString& path, const QVariantMap& drive) {
  return {FromQt(path), drive.value("Removable").toBool(),
          FromQt(drive.value("ConnectionBus").toString()), drive.value("CanPowerOff").toBool()};
}

}  // namespace

UdisksClient::UdisksClient(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
  if (!bus_.isConnected()) return;
  RegisterTypes();
  for (const char* signal : {"InterfacesAdded", "InterfacesRemoved"}) {
    bus_.connect(kService, kRoot, kObjectManager, signal, this, SLOT(ObjectsChanged(QDBusMessage)));
  }
  // Mounting and unmounting change a file system's mount points on an object that stays.
  bus_.connect(kService, QString(), "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
               SLOT(ObjectsChanged(QDBusMessage)));
  // The service may start after the window, or restart.
  auto* service =
      new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(service, &QDBusServiceWatcher::serviceRegistered, this, &UdisksClient::Fetch);
  connect(service, &QDBusServiceWatcher::serviceUnregistered, this, &UdisksClient::Forget);
  Fetch();
}

void UdisksClient::ObjectsChanged(const QDBusMessage&) { Fetch(); }

// One question at a time; changes that arrive meanwhile ask once more when it is answered.
void UdisksClient::Fetch() {
  if (fetching_) {
    fetchAgain_ = true;
    return;
  }
  fetching_ = true;
  const QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kRoot, kObjectManager, "GetManagedObjects");
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, &UdisksClient::TakeObjects);
}

void UdisksClient::TakeObjects(QDBusPendingCallWatcher* call) {
  call->deleteLater();
  fetching_ = false;
  const QDBusPendingReply<ManagedObjects> reply = *call;
  if (fetchAgain_) {
    fetchAgain_ = false;
    Fetch();
    return;
  }
  // No service: the box works as it does without one.
  if (reply.isError()) return Forget();
  blocks_.clear();
  drives_.clear();
  const ManagedObjects objects = reply.value();
  for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
    const QString path = object.key().path();
    if (object->contains(kBlock)) blocks_.push_back(BlockOf(path, *object));
    if (object->contains(kDrive)) drives_.push_back(DriveOf(path, object->value(kDrive)));
  }
  sticks_ = OfferedSticks(blocks_, drives_);
}

void UdisksClient::Forget() {
  blocks_.clear();
  drives_.clear();
  sticks_.clear();
}

QDBusMessage UdisksClient::CallAndWait(const QString& path, const QString& interface,
                                       const QString& method) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
  const QVariantMap options{{"auth.no_user_interaction", true}};
  call << options;
  QDBusPendingCallWatcher watcher(bus_.asyncCall(call, kRemovalTimeoutMs));
  if (!watcher.isFinished()) {
    QEventLoop loop;
    connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return watcher.reply();
}

std::optional<std::string> UdisksClient::RemoveSafely(const Stick& stick) {
  const std::vector<ServiceBlock> blocks = blocks_;
  for (const std::string& block : MountedBlocksOf(blocks, stick.drivePath)) {
    const QDBusMessage answer = CallAndWait(ToQt(block), kFileSystem, "Unmount");
    if (answer.type() == QDBusMessage::ErrorMessage) {
      return RemovalRefusalText(RemovalStep::Unmount, FromQt(answer.errorName()),
                                FromQt(answer.errorMessage()));
    }
  }
  const auto drive = std::find_if(drives_.begin(), drives_.end(), [&](const ServiceDrive& d) {
    return d.objectPath == stick.drivePath;
  });
  if (drive == drives_.end() || !drive->canPowerOff) return std::nullopt;
  const QDBusMessage answer = CallAndWait(ToQt(stick.drivePath), kDrive, "PowerOff");
  if (answer.type() == QDBusMessage::ErrorMessage) {
    return RemovalRefusalText(RemovalStep::PowerOff, FromQt(answer.errorName()),
                              FromQt(answer.errorMessage()));
  }
  return std::nullopt;
}

}  // namespace tunelot
