// The hot keys through the desktop's GlobalShortcuts portal, against a small portal of our
// own on a private session bus: binding, activation, a key the desktop refuses, and a bus
// without the portal.
#include "platform/hotkeys.h"
#include "platform/portalshortcuts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <QTimer>
#include <memory>

using namespace tessary::platform;

namespace {

// What the desktop's portal does for global shortcuts, as far as the program uses it.
class FakePortal : public QDBusVirtualObject {
    Q_OBJECT
public:
    // Keeps its own connection only so that Activate can send signals; replies to calls go out on
    // the connection handed to handleMessage.
    explicit FakePortal(QDBusConnection bus) : bus_(std::move(bus)) {}

    // Ids listed here are dropped from the shortcuts that BindShortcuts reports back, so the
    // program sees them as not bound.
    QStringList refused; // ids it does not bind
    // When set, CreateSession still replies and sends its Response, but with code 2 instead of 0,
    // so the session counts as failed.
    bool failSession = false;
    // The whole list from the last BindShortcuts call, refused ids included, recorded before any
    // filtering; tests poll it to see what the program asked for.
    PortalShortcutList requested;
    // Session handle made by the last CreateSession; BindShortcuts binds nothing for any other
    // handle, and Activate sends it as the signal's first argument.
    QString session;

    // Broadcasts an Activated signal with the current session path, the given id, a timestamp of 1
    // and an empty options map, as if the desktop had seen the key.
    void Activate(const QString& id) {
        QDBusMessage signal =
            QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.GlobalShortcuts", "Activated");
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << quint64(1)
               << QVariantMap();
        bus_.send(signal);
    }

    // Offers no introspection data; calls are recognised only by their member name in
    // handleMessage.
    QString introspect(const QString&) const override { return {}; }

    // Dispatches on the member name and the argument count; returning false leaves any other
    // message unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QList<QVariant> args = message.arguments();
        // Any property read on the GlobalShortcuts interface answers uint 1, whatever property
        // name is in the second argument.
        if (message.member() == "Get" &&
            args.value(0).toString() == "org.freedesktop.portal.GlobalShortcuts") {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        // Turns the caller's unique bus name into a path element, e.g. ":1.7" becomes "1_7", so
        // request and session paths can be built from it.
        QString sender = message.service().mid(1).replace('.', '_');
        // CreateSession takes one options map; the session path ends in the caller's path element
        // and its session_handle_token, so the caller can know it in advance.
        if (message.member() == "CreateSession" && args.size() == 1) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args[0]);
            session = "/org/freedesktop/portal/desktop/session/" + sender + "/" +
                      options.value("session_handle_token").toString();
            Respond(message, connection, options, failSession ? 2u : 0u,
                    {{"session_handle", session}});
            return true;
        }
        // BindShortcuts takes the session handle, the shortcut list, a parent window (args[2],
        // unused here) and an options map that carries the handle_token.
        if (message.member() == "BindShortcuts" && args.size() == 4) {
            const QString handle = qvariant_cast<QDBusObjectPath>(args[0]).path();
            const PortalShortcutList list = qdbus_cast<PortalShortcutList>(args[1]);
            PortalShortcutList bound;
            for (const PortalShortcut& s : list)
                if (!refused.contains(s.id) && handle == session) bound.push_back(s);
            requested = list;
            Respond(message, connection, qdbus_cast<QVariantMap>(args[3]), 0,
                    {{"shortcuts", QVariant::fromValue(bound)}});
            return true;
        }
        return false;
    }

private:
    // Answers with the request object; its Response follows the reply.
    void Respond(const QDBusMessage& message, const QDBusConnection& connection,
                 const QVariantMap& options, uint code, const QVariantMap& results) {
        // The request path ends in the caller's path element and handle_token, e.g.
        // ".../request/1_7/t3", the same path the caller builds to wait for the Response.
        const QString sender = message.service().mid(1).replace('.', '_');
        const QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
                             options.value("handle_token").toString();
        // The reply carrying the request path goes out before the Response signal, so a caller
        // that waits for the reply learns the path before the result arrives.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        QDBusMessage response =
            QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        response << code << results;
        connection.send(response);
    }
    QDBusConnection bus_;
};

// Each test runs against a dbus-daemon of its own, started once for the whole case, so the
// desktop's real bus is never touched.
class PortalShortcutsTest : public QObject {
    Q_OBJECT

    QProcess daemon_;
    QString address_;
    // Counts connections so that each one gets a fresh name; connectToBus with a name already in
    // use hands back the existing connection instead of opening a new one.
    int connections_ = 0;

    QDBusConnection Connect() {
        return QDBusConnection::connectToBus(address_, QString("c%1").arg(++connections_));
    }

    // A portal on its own connection and thread (the program's calls wait for their
    // answers), offered under the portal's well-known name for as long as it lives.
    struct PortalHost {
        QDBusConnection bus;
        std::unique_ptr<FakePortal> portal;
        QThread thread;
        // The portal moves to its thread before it is registered, so messages for it are handled
        // on that thread while the test thread blocks in the program's calls.
        explicit PortalHost(QDBusConnection connection)
            : bus(std::move(connection)), portal(std::make_unique<FakePortal>(bus)) {
            portal->moveToThread(&thread);
            thread.start();
            bus.registerVirtualObject("/org/freedesktop/portal/desktop", portal.get());
            bus.registerService("org.freedesktop.portal.Desktop");
        }
        // Releases the name and the object path before disconnecting, then stops the thread and
        // waits for it, because the QThread member must be finished before it is destroyed.
        ~PortalHost() {
            bus.unregisterService("org.freedesktop.portal.Desktop");
            bus.unregisterObject("/org/freedesktop/portal/desktop");
            QDBusConnection::disconnectFromBus(bus.name());
            thread.quit();
            thread.wait();
        }
        // Lets tests write portal->refused and the like straight through the host.
        FakePortal* operator->() { return portal.get(); }
    };

private slots:
    // Registers the D-Bus types so that the shortcut list can be marshalled, then starts a private
    // session daemon that prints its address on standard output.
    void initTestCase() {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<PortalShortcutList>();
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        // A missing dbus-daemon skips the whole case instead of failing it.
        if (!daemon_.waitForStarted(5000)) QSKIP("dbus-daemon is not installed");
        QVERIFY(daemon_.waitForReadyRead(5000));
        // The first line the daemon writes is its address; each later Connect uses it.
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        QVERIFY(!address_.isEmpty());
    }
    void cleanupTestCase() {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

    // Three keys share the letter and differ only in their modifiers, so the triggers show how
    // each modifier is written.
    void hotKeysAreBoundAndActivatedThroughThePortal() {
        PortalHost portal(Connect());
        GlobalHotKeys keys;
        keys.setPortalBus(Connect());
        QSignalSpy failed(&keys, &GlobalHotKeys::registrationFailed);
        QSignalSpy activated(&keys, &GlobalHotKeys::activated);
        QVERIFY(keys.Register(0, 'n', GlobalHotKeys::Super));
        QVERIFY(keys.Register(1, 'n', GlobalHotKeys::Super | GlobalHotKeys::Alt));
        QVERIFY(keys.Register(2, 'n', GlobalHotKeys::Super | GlobalHotKeys::Ctrl));
        // Binding happens asynchronously over the bus, so the test polls until the portal has seen
        // all three shortcuts.
        QTRY_COMPARE(portal->requested.size(), 3);
        QStringList triggers;
        for (const PortalShortcut& s : portal->requested)
            triggers << s.id + "=" + s.properties.value("preferred_trigger").toString();
        // Super becomes LOGO and comes before ALT or CTRL, with the key last; ids are the numbers
        // given to Register.
        QCOMPARE(triggers, (QStringList{"0=LOGO+n", "1=LOGO+ALT+n", "2=LOGO+CTRL+n"}));
        // Gives any late registrationFailed a chance to arrive before the count is checked.
        QTest::qWait(100);
        QCOMPARE(failed.count(), 0);

        // An Activated signal for id "2" must come out as activated(2).
        portal->Activate("2");
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toInt(), 2);
    }

    // Of three keys, only the one the portal leaves out of its answer may be reported, with its
    // own id.
    void aKeyTheDesktopDoesNotBindIsReported() {
        PortalHost portal(Connect());
        portal->refused = {"1"};
        GlobalHotKeys keys;
        keys.setPortalBus(Connect());
        QSignalSpy failed(&keys, &GlobalHotKeys::registrationFailed);
        for (int id = 0; id < 3; ++id)
            QVERIFY(keys.Register(id, 'n', GlobalHotKeys::Super));
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toInt(), 1);
    }

    // A failed session is reported once for each registered key, two here.
    void aSessionThePortalRefusesFailsEveryKey() {
        PortalHost portal(Connect());
        portal->failSession = true;
        GlobalHotKeys keys;
        keys.setPortalBus(Connect());
        QSignalSpy failed(&keys, &GlobalHotKeys::registrationFailed);
        QVERIFY(keys.Register(0, 'n', GlobalHotKeys::Super));
        QVERIFY(keys.Register(1, 'n', GlobalHotKeys::Super));
        QTRY_COMPARE(failed.count(), 2);
    }

    // No PortalHost here, so nobody owns the portal's name.
    void withoutThePortalRegisterFails() {
        GlobalHotKeys keys;
        keys.setPortalBus(Connect()); // nobody owns the portal's name here
        // Without the portal on the bus, Register returns false at once rather than failing later
        // through a signal.
        QVERIFY(!keys.Register(0, 'n', GlobalHotKeys::Super));
    }
};

} // namespace

QTEST_MAIN(PortalShortcutsTest)
#include "portalshortcuts_test.moc"
