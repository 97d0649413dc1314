#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>

#include <sys/prctl.h>

namespace tunelot::testing {

// A private D-Bus bus with a python-dbusmock stand-in for UDisks2 on it, for the life of
// the object. Where dbus-daemon or python-dbusmock is missing, `refusal()` says so, for
// the test's skip.
class FakeUdisks {
 public:
  FakeUdisks() {
    for (QProcess* process : {&bus_, &mock_}) {
      // A test that dies leaves no bus or service behind.
      process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    python_ = PythonWithDbusmock();
    if (daemon.isEmpty()) {
      refusal_ = "dbus-daemon is not installed (Debian package dbus)";
    } else if (python_.isEmpty()) {
      refusal_ = "python-dbusmock is not installed (Debian package python3-dbusmock)";
    } else {
      StartBus(daemon);
    }
  }

  ~FakeUdisks() {
    QDBusConnection::disconnectFromBus(kConnectionName);
    for (QProcess* process : {&mock_, &bus_}) {
      if (process->state() == QProcess::NotRunning) continue;
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
      process->waitForFinished();
    }
  }

  FakeUdisks(const FakeUdisks&) = delete;
  FakeUdisks& operator=(const FakeUdisks&) = delete;

  const QString& refusal() const { return refusal_; }
  QDBusConnection connection() const { return connection_; }

  // Puts UDisks2 on the bus and waits until it answers.
  bool StartService() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    mock_.setProcessEnvironment(environment);
    mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mock_.start(python_, {"-m", "dbusmock", "--session", "--template", UDISKS_MOCK_TEMPLATE});
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
      if (connection_.interface()->isServiceRegistered(kService)) return true;
      if (mock_.state() == QProcess::NotRunning) return false;
      QTest::qWait(20);
    }
    return false;
  }

  void AddStick(const QString& name, const QString& label, const QString& mountPoint,
                const QString& version, qulonglong size) {
    Call("AddStick", {name, label, mountPoint, version, size});
  }
  void AddSystemDisk(const QString& name, const QString& mountPoint) {
    Call("AddSystemDisk", {name, mountPoint});
  }
  void RemoveStick(const QString& name) { Call("RemoveStick", {name}); }
  void RefuseUnmount(const QString& name, const QString& errorName, const QString& message) {
    Call("RefuseUnmount", {name, errorName, message});
  }
  // "Unmount <object path> no-interaction", "PowerOff <object path> no-interaction", in order.
  QStringList CallLog() {
    const QDBusReply<QStringList> reply = connection_.call(MockCall("CallLog", {}));
    return reply.value();
  }

  static QString BlockPath(const QString& name) {
    return "/org/freedesktop/UDisks2/block_devices/" + name + "1";
  }
  static QString DrivePath(const QString& name) {
    return "/org/freedesktop/UDisks2/drives/" + name;
  }

 private:
  static constexpr char kConnectionName[] = "fake-udisks";
  static constexpr char kService[] = "org.freedesktop.UDisks2";

  // Debian's python, where python3-dbusmock lives, before any other python3 on the path.
  static QString PythonWithDbusmock() {
    for (const QString& python :
         {QString("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
      if (python.isEmpty()) continue;
      QProcess probe;
      probe.start(python, {"-c", "import dbusmock"});
      if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit &&
          probe.exitCode() == 0) {
        return python;
      }
    }
    return {};
  }

  static QDBusMessage MockCall(const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, "/org/freedesktop/UDisks2",
                                                       "org.freedesktop.DBus.Mock", method);
    call.setArguments(arguments);
    return call;
  }

  void Call(const QString& method, const QList<QVariant>& arguments) {
    const QDBusMessage reply = connection_.call(MockCall(method, arguments));
    QVERIFY2(reply.type() != QDBusMessage::ErrorMessage, qPrintable(reply.errorMessage()));
  }

  void StartBus(const QString& daemon) {
    bus_.start(daemon, {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!bus_.waitForReadyRead(10000)) {
      refusal_ = "dbus-daemon did not start";
      return;
    }
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    connection_ = QDBusConnection::connectToBus(address_, kConnectionName);
    if (!connection_.isConnected()) refusal_ = "the private bus refused the connection";
  }

  QString python_;
  QProcess bus_;
  QProcess mock_;
  QString address_;
  QDBusConnection connection_{QString()};
  QString refusal_;
};

}  // namespace tunelot::testing
