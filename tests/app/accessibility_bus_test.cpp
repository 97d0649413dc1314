// What a screen reader hears of the main window through Qt's real bridge to the AT-SPI bus,
// read back over the bus as Orca reads it. Runs through tools/with-accessibility on an X
// display (see tests/CMakeLists.txt), where the bus is a private one; elsewhere it skips.
//
// Orca (43, Debian 12's) speaks a notification when it appears ("object:state-changed:
// showing" of an object with the notification role), speaks a progress bar's changes of
// value from its Value interface, and reads a menu item's checked state when the item is a
// check box or a radio button, or has the "checkable" state, which Qt 6.4's bridge never
// sends.
#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QtTest>
#include <filesystem>

#include "app/stick_order_part.h"
#include "app/stick_playlist_part.h"
#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"
#include "widgets/announcer.h"

namespace tunelot::testing {

// A client of the AT-SPI bus, as a screen reader is one: it asks the registry for events,
// hears those that Qt's bridge sends, and reads objects as a screen reader reads them. It
// talks to this very process's bridge over the bus, so each call lets the window's event
// loop run while it waits.
class AtspiListener : public QObject {
  Q_OBJECT

 public:
  struct Event {
    QString member;  // "StateChanged", "PropertyChange"
    QString kind;    // "showing", "checked", "accessible-value"
    int detail1;
    QString path;
  };

  // Roles and states by their AT-SPI numbers.
  static constexpr uint kCheckBox = 7;
  static constexpr uint kMenuItem = 35;
  static constexpr uint kProgressBar = 42;
  static constexpr uint kRadioButton = 44;
  static constexpr uint kNotification = 101;
  static constexpr int kChecked = 4;
  static constexpr int kShowing = 25;
  static constexpr int kCheckable = 41;

  // False when there is no accessibility bus to join.
  bool Join() {
    const QDBusReply<QString> address =
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    if (!address.isValid()) return false;
    bus_ = QDBusConnection::connectToBus(address.value(), "tunelot-test-listener");
    if (!bus_.isConnected()) return false;
    bus_.connect(QString(), QString(), "org.a11y.atspi.Event.Object", QString(), this,
                 SLOT(Heard(QDBusMessage)));
    // The events Orca listens to for these: the bridge sends only what someone asked for.
    for (const char* event : {"object:state-changed:showing", "object:state-changed:checked",
                              "object:property-change:accessible-value", "object:value-changed"}) {
      QDBusMessage request =
          QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                         "org.a11y.atspi.Registry", "RegisterEvent");
      request << QString(event);
      if (bus_.call(request, QDBus::BlockWithGui).type() == QDBusMessage::ErrorMessage) {
        return false;
      }
    }
    application_ = ApplicationBusName();
    return !application_.isEmpty();
  }

  // The bus path under which the bridge shows `object`.
  static QString PathOf(QObject* object) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    return "/org/a11y/atspi/accessible/" + QString::number(QAccessible::uniqueId(accessible));
  }

  uint Role(const QString& path) { return Call(path, "GetRole").toUInt(); }
  int IndexInParent(const QString& path) { return Call(path, "GetIndexInParent").toInt(); }
  QString Name(const QString& path) {
    return Property(path, "org.a11y.atspi.Accessible", "Name").toString();
  }
  double Value(const QString& path, const char* which) {
    return Property(path, "org.a11y.atspi.Value", which).toDouble();
  }
  bool HasState(const QString& path, int state) {
    const QList<uint> words = qdbus_cast<QList<uint>>(Call(path, "GetState"));
    const quint64 bits = words.size() == 2 ? words[0] | (quint64(words[1]) << 32) : 0;
    return (bits & (quint64(1) << state)) != 0;
  }

  std::vector<Event> heard;

 private slots:
  void Heard(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 2) return;
    heard.push_back(
        {message.member(), arguments[0].toString(), arguments[1].toInt(), message.path()});
  }

 private:
  // The registry lists the applications on the bus; this process is the only one.
  QString ApplicationBusName() {
    const QDBusMessage reply = bus_.call(
        QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                       "org.a11y.atspi.Accessible", "GetChildren"),
        QDBus::BlockWithGui);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const QDBusArgument children = reply.arguments().at(0).value<QDBusArgument>();
    QString name;
    children.beginArray();
    while (!children.atEnd()) {
      QDBusObjectPath path;
      children.beginStructure();
      children >> name >> path;
      children.endStructure();
    }
    children.endArray();
    return name;
  }

  QVariant Call(const QString& path, const char* method) {
    const QDBusMessage reply = bus_.call(
        QDBusMessage::createMethodCall(application_, path, "org.a11y.atspi.Accessible", method),
        QDBus::BlockWithGui);
    return reply.arguments().isEmpty() ? QVariant() : reply.arguments().first();
  }

  QVariant Property(const QString& path, const char* interface, const char* name) {
    QDBusMessage request = QDBusMessage::createMethodCall(application_, path,
                                                          "org.freedesktop.DBus.Properties", "Get");
    request << QString(interface) << QString(name);
    const QDBusMessage reply = bus_.call(request, QDBus::BlockWithGui);
    if (reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
  }

  QDBusConnection bus_{QString()};
  QString application_;
};

class AccessibilityBusTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 10000) QTest::qWait(50);
    if (!QAccessible::isActive() || !listener.Join()) {
      QSKIP("No AT-SPI bus with Qt's bridge on it: run through tools/with-accessibility");
    }
  }

  // The start and the end of a copy appear as notifications with their messages; the
  // progress bar tells each file done and reads as the share done.
  void ACopyIsHeardFromStartToEnd() {
    TempDir dir;
    FormFixture fixture;
    fixture.space.space = {1'000'000'000, 2'000'000'000};
    TFormTunelot& form = *fixture.form;
    for (int i = 1; i <= 4; ++i) {
      const std::string song = dir / ("song" + std::to_string(i) + ".mp3");
      WriteFile(song, "x");
      form.outputList().Append(Entry(song));
    }
    std::filesystem::create_directory(dir / "stick");
    const QString stick = QString::fromStdString(dir / "stick");
    form.SaveTo->setText(stick);
    const QString gauge = AtspiListener::PathOf(form.Gauge1);
    WaitUntilTheBridgeSends(form);

    listener.heard.clear();
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QTRY_VERIFY(Count("PropertyChange", "accessible-value", gauge) >= 5);
    // The end's notification may come over the bus after the last step of the gauge.
    QTRY_COMPARE(Notifications().mid(0, 2),
                 QStringList({"Copying 4 files to " + stick + ". Esc stops.",
                              "Copy completed. 4 file(s) copied."}));
    QCOMPARE(listener.Role(gauge), AtspiListener::kProgressBar);
    QCOMPARE(listener.Value(gauge, "CurrentValue"), 4.0);
    QCOMPARE(listener.Value(gauge, "MinimumValue"), 0.0);
    QCOMPARE(listener.Value(gauge, "MaximumValue"), 4.0);
  }

  // Each setting of the Stick menu is a check box, or a radio button among the playlist
  // styles, with its checked state; a command stays a menu item. Each is found at its place
  // in its menu, which a screen reader needs to take it for a live object.
  void TheStickSettingsReadAsSettings() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    StickOrderPart& order = form.stickOrder();
    StickPlaylistPart& playlist = form.stickPlaylist();
    struct Case {
      QAction* action;
      uint role;
    };
    const Case cases[] = {
        {order.NumberTheFileNames1, AtspiListener::kCheckBox},
        {order.DateFilesInListOrder1, AtspiListener::kCheckBox},
        {playlist.WritePlaylist1, AtspiListener::kCheckBox},
        {playlist.PlaylistM3u81, AtspiListener::kRadioButton},
        {playlist.PlaylistCarM3u1, AtspiListener::kRadioButton},
        {order.CheckOrderOnTheStick1, AtspiListener::kMenuItem},
    };
    for (const Case& c : cases) {
      const QString path = AtspiListener::PathOf(c.action);
      const QString what = c.action->text();
      QVERIFY2(listener.Role(path) == c.role, qPrintable(what));
      QCOMPARE(listener.Name(path), QString(c.action->text()).remove('&'));
      QCOMPARE(listener.HasState(path, AtspiListener::kChecked), c.action->isChecked());
      QWidget* menu = c.action->associatedObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QWidget*>(c.action->associatedObjects().first());
      QVERIFY(menu != nullptr);
      QCOMPARE(listener.IndexInParent(path), menu->actions().indexOf(c.action));
    }

    // Toggled, a setting reads as its new state and says so.
    const QString number = AtspiListener::PathOf(order.NumberTheFileNames1);
    const bool before = order.NumberTheFileNames1->isChecked();
    listener.heard.clear();
    order.NumberTheFileNames1->trigger();
    QCOMPARE(listener.HasState(number, AtspiListener::kChecked), !before);
    QTRY_COMPARE(Count("StateChanged", "checked", number), 1);
    order.NumberTheFileNames1->trigger();
    QCOMPARE(listener.HasState(number, AtspiListener::kChecked), before);
  }

 private:
  // The names of the notifications that appeared, in the order heard.
  QStringList Notifications() {
    QStringList appeared;
    for (const AtspiListener::Event& event : listener.heard) {
      if (event.kind != "showing" || event.detail1 != 1) continue;
      if (listener.Role(event.path) != AtspiListener::kNotification) continue;
      appeared << listener.Name(event.path);
    }
    return appeared;
  }

  int Count(const QString& member, const QString& kind, const QString& path) const {
    int count = 0;
    for (const AtspiListener::Event& event : listener.heard) {
      if (event.member == member && event.kind == kind && event.path == path) ++count;
    }
    return count;
  }

  // The bridge learns of the listener's registration from the bus in its own time; until
  // then it sends nothing.
  void WaitUntilTheBridgeSends(TFormTunelot& form) {
    const QString gauge = AtspiListener::PathOf(form.Gauge1);
    QElapsedTimer waited;
    waited.start();
    int probe = 0;
    while (Count("PropertyChange", "accessible-value", gauge) == 0 && waited.elapsed() < 10000) {
      form.Gauge1->setProgress(++probe);
      QTest::qWait(20);
    }
    QVERIFY(Count("PropertyChange", "accessible-value", gauge) > 0);
  }

  AtspiListener listener;
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::AccessibilityBusTest)
#include "accessibility_bus_test.moc"
