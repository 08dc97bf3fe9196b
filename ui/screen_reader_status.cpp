#include "screen_reader_status.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace tavelune {

namespace {

const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kScreenReaderEnabled = QStringLiteral("ScreenReaderEnabled");

} // namespace

ScreenReaderStatus::ScreenReaderStatus(QObject* parent) : QObject(parent) {
    if (QAccessible::isActive()) {
        watch();
    }
    QAccessible::installActivationObserver(this);
}

ScreenReaderStatus::~ScreenReaderStatus() {
    QAccessible::removeActivationObserver(this);
}

void ScreenReaderStatus::accessibilityActiveChanged(bool active) {
    if (active && !watching_) {
        watch();
    }
}

void ScreenReaderStatus::watch() {
    watching_ = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage get =
        QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kStatus << kScreenReaderEnabled;
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusVariant> reply = *call;
                if (!changeSeen_ && reply.isValid()) {
                    running_ = reply.value().variant().toBool();
                }
                call->deleteLater();
            });
}

void ScreenReaderStatus::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList& /*invalidated*/) {
    const auto found = changed.find(kScreenReaderEnabled);
    if (interface == kStatus && found != changed.end()) {
        changeSeen_ = true;
        running_ = found->toBool();
    }
}

} // namespace tavelune
