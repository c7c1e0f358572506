/*
 * Drives the GlobalShortcuts portal over D-Bus in two requests: Bind asks for a session, and the
 * Response to that request starts BindShortcuts, whose Response is checked shortcut by shortcut.
 * Request subscribes to each request's Response before calling. step_ tells onResponse which
 * answer it holds, and session_ lets onActivated accept only presses from this session. A failed
 * session or binding reports every shortcut through failed() and then finished().
 */
#include "platform/portalshortcuts.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace tessary::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

void RegisterTypes() {
    // The static initializer runs once however many objects are built, so each type is registered
    // with D-Bus a single time.
    static const bool once = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<PortalShortcutList>();
        return true;
    }();
    (void)once;
}

// A session handle or object path, however the portal sent it.
QString PathOf(const QVariant& value) {
    // Handles may arrive as object paths or as plain strings; both come out as the path text.
    if (value.canConvert<QDBusObjectPath>()) {
        const QString path = value.value<QDBusObjectPath>().path();
        if (!path.isEmpty()) return path;
    }
    return value.toString();
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

PortalShortcuts::PortalShortcuts(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    RegisterTypes();
}

bool PortalShortcuts::offered() const {
    if (!bus_.isConnected()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    // Reading the interface's version property succeeds only where the portal exists; an error or
    // no answer within 2 seconds means not offered.
    const QDBusMessage reply = bus_.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void PortalShortcuts::Bind(const std::vector<Shortcut>& shortcuts) {
    shortcuts_ = shortcuts;
    // Subscribed before any request, so no activation is missed; onActivated filters the presses
    // by session.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusMessage)));
    step_ = Step::CreatingSession;
    // A fresh token per request keeps request paths apart: the first Bind uses "tessary1".
    const QString token = QStringLiteral("tessary%1").arg(++tokens_);
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), token}};
    // When the call fails outright no Response will come, so all shortcuts fail at once.
    if (!Request(QStringLiteral("CreateSession"), {options}, token)) FailAll();
}

bool PortalShortcuts::Request(const QString& method, const QList<QVariant>& arguments,
                              const QString& token) {
    // The request's path is known before the call, so its answer cannot come unheard.
    QString sender = bus_.baseService().mid(1);
    // The predicted path uses the unique bus name without its leading ':' and with dots as
    // underscores: ":1.42" gives "1_42".
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    pendingRequest_ = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    bus_.connect(kService, pendingRequest_, kRequest, QStringLiteral("Response"), this,
                 SLOT(onResponse(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    // Blocks up to 5 seconds for the immediate reply, which holds the request path; the actual
    // answer arrives later in onResponse.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const QString path = PathOf(reply.arguments().constFirst());
    if (path != pendingRequest_) { // an older portal chose its own path
        bus_.disconnect(kService, pendingRequest_, kRequest, QStringLiteral("Response"), this,
                        SLOT(onResponse(QDBusMessage)));
        pendingRequest_ = path;
        bus_.connect(kService, pendingRequest_, kRequest, QStringLiteral("Response"), this,
                     SLOT(onResponse(QDBusMessage)));
    }
    return true;
}

void PortalShortcuts::onResponse(const QDBusMessage& message) {
    // Each request is answered once, so its subscription is dropped as soon as its Response
    // arrives.
    if (message.path() != pendingRequest_) return;
    bus_.disconnect(kService, pendingRequest_, kRequest, QStringLiteral("Response"), this,
                    SLOT(onResponse(QDBusMessage)));
    const QList<QVariant> args = message.arguments();
    // Response code 0 is success; any other code, or fewer than two arguments, is a failure.
    const bool ok = args.size() >= 2 && args[0].toUInt() == 0;
    QVariantMap results;
    if (args.size() >= 2) {
        if (args[1].userType() == qMetaTypeId<QDBusArgument>())
            args[1].value<QDBusArgument>() >> results;
        else
            results = args[1].toMap();
    }
    if (step_ == Step::CreatingSession) {
        // An empty handle, from a failed response or a missing entry, ends the whole binding.
        session_ = ok ? PathOf(results.value(QStringLiteral("session_handle"))) : QString();
        if (session_.isEmpty()) return FailAll();
        step_ = Step::Binding;
        PortalShortcutList list;
        for (const Shortcut& s : shortcuts_)
            list.push_back({QString::number(s.id),
                            {{QStringLiteral("description"), s.description},
                             {QStringLiteral("preferred_trigger"), s.trigger}}});
        const QString token = QStringLiteral("tessary%1").arg(++tokens_);
        // Arguments: the session, the list with ids as decimal strings, an empty parent window,
        // and options carrying the next token.
        if (!Request(QStringLiteral("BindShortcuts"),
                     {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(list),
                      QString(), QVariantMap{{QStringLiteral("handle_token"), token}}},
                     token))
            FailAll();
        return;
    }
    if (step_ != Step::Binding) return;
    step_ = Step::Idle;
    if (!ok) return FailAll();
    PortalShortcutList bound;
    QVariant list = results.value(QStringLiteral("shortcuts"));
    // The bound list may come wrapped in a variant and still marshalled; both layers are
    // unwrapped.
    if (list.userType() == qMetaTypeId<QDBusVariant>()) list = list.value<QDBusVariant>().variant();
    if (list.userType() == qMetaTypeId<QDBusArgument>())
        list.value<QDBusArgument>() >> bound;
    else if (list.userType() == qMetaTypeId<PortalShortcutList>())
        bound = list.value<PortalShortcutList>();
    for (const Shortcut& s : shortcuts_) {
        bool found = false;
        for (const PortalShortcut& b : bound)
            found = found || b.id == QString::number(s.id);
        // Ids missing from the bound list are reported failed; the others stay bound.
        if (!found) emit failed(s.id);
    }
    emit finished();
}

void PortalShortcuts::onActivated(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || PathOf(args[0]) != session_ || session_.isEmpty()) return;
    bool ok = false;
    // Ids went out as decimal strings, so the activated id is parsed back; a non-number is
    // dropped.
    const int id = args[1].toString().toInt(&ok);
    if (ok) emit activated(id);
}

void PortalShortcuts::FailAll() {
    step_ = Step::Idle;
    for (const Shortcut& s : shortcuts_)
        emit failed(s.id);
    emit finished();
}

} // namespace tessary::platform
