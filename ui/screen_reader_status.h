#pragma once

#include <QAccessible>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace tavelune {

// Whether a screen reader runs, as the desktop's accessibility bus says: its status property
// ScreenReaderEnabled, which the desktop sets as it starts a screen reader and clears as it stops
// it. Qt's accessibility turns on as that happens; only then is the bus asked, once and without
// waiting, and followed as it changes. False until the bus answers, and without a session bus.
class ScreenReaderStatus final : public QObject, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    explicit ScreenReaderStatus(QObject* parent);
    ~ScreenReaderStatus() override;

    bool running() const { return running_; }

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);

private:
    void accessibilityActiveChanged(bool active) override;
    void watch();

    bool watching_ = false;
    bool running_ = false;
    bool changeSeen_ = false; // a change heard before the first answer is the newer word
};

} // namespace tavelune
