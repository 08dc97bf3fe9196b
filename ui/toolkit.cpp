#include "toolkit.h"

#include "gnome/compositor.h"
#include "gnome/dialog_role.h"
#include "gnome/title_bar.h"
#include "hide_after_frame.h"
#include "sound/sound_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QImageReader>
#include <QInputDialog>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>

namespace tavelune::toolkit {

namespace {

struct BundledFamilies {
    QString normande;
    QString sansSerif;
};

QString addFont(const QString& resource) {
    const int id = QFontDatabase::addApplicationFont(resource);
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

// Registered once, on first use, after the application exists.
const BundledFamilies& bundledFamilies() {
    static const BundledFamilies families{
        addFont(QStringLiteral(":/fonts/AbrilFatface-Regular.ttf")),
        addFont(QStringLiteral(":/fonts/Arimo-Bold.ttf"))};
    return families;
}

// Sizes go in pixels, not points, so that the text fits its control whatever dots per inch the
// system reports: the layout was made for 96.
QFont bundledFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(points * 96 / 72)));
    font.setBold(bold);
    return font;
}

// Repaints a widget window whole when its frame differs from the one it was last painted with,
// which the window keeps as a property of its own.
class FrameWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            repaintIfFrameChanged(*static_cast<QWindow*>(watched));
        }
        return false;
    }

private:
    static void repaintIfFrameChanged(QWindow& window) {
        const QVariant frame = QVariant::fromValue(window.frameMargins());
        if (window.property(kPaintedFrame) == frame) {
            return;
        }
        window.setProperty(kPaintedFrame, frame);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == &window) {
                // An update of the window alone would leave out the controls that cover it.
                widget->update();
                for (QWidget* control : widget->findChildren<QWidget*>()) {
                    control->update();
                }
            }
        }
    }

    static constexpr char kPaintedFrame[] = "tavelunePaintedFrame";
};
// The embedded sounds, in the order the sound service knows them by.
const std::array<QString, 4> kSoundNames{
    QStringLiteral("beep.wav"), QStringLiteral("TAVELUNE1.wav"), QStringLiteral("TAVELUNE2.wav"),
    QStringLiteral("TAVELUNE3.wav")};

sound::SoundService& soundService() {
    static sound::SoundService service;
    return service;
}

QtMessageHandler nextMessageHandler = nullptr;

// Each of these warnings has a category or a text of its own: Qt 6.4 gives the warning of a key
// that the screen reader did not answer in time no category, nor the one of the answer that comes
// for it once Qt has given up on it; the text input's warning names the surface, null once it is
// gone.
bool isToolkitNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtWarningMsg) {
        return false;
    }
    if (message.startsWith(QLatin1String("QSpiApplication::keyEventError")) ||
        message ==
            QLatin1String(
                "QSpiApplication::notifyKeyboardListenerCallback with no queued key called")) {
        return true;
    }
    return context.category != nullptr &&
           std::strcmp(context.category, "qt.qpa.wayland.textinput") == 0 &&
           message.contains(QLatin1String("Got leave event for surface 0x0 "));
}

void dropToolkitNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!isToolkitNoise(type, context, message)) {
        nextMessageHandler(type, context, message);
    }
}

} // namespace

BoxAnswer messageBox(QWidget* parent, const QString& text, const QString& title,
                     texts::BoxStyle style) {
    HiddenAfterFrame<QMessageBox> box(parent);
    drawOwnTitleBar(&box);
    placeAsDialog(&box);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // A selectable text would bring a context menu in the toolkit's own language.
    box.setTextInteractionFlags(Qt::NoTextInteraction);
    switch (style) {
    case texts::BoxStyle::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.exec();
        return BoxAnswer::Ok;
    case texts::BoxStyle::YesNoQuestion:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        box.exec();
        return box.clickedButton() == box.button(QMessageBox::Yes) ? BoxAnswer::Yes : BoxAnswer::No;
    }
    qFatal("messageBox: no box of style %d", static_cast<int>(style));
}

QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                 const QString& defaultText) {
    HiddenAfterFrame<QInputDialog> box(parent);
    drawOwnTitleBar(&box);
    placeAsDialog(&box);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Annuler"));
    // The field's context menu would speak the toolkit's own language.
    if (auto* field = box.findChild<QLineEdit*>()) {
        field->setContextMenuPolicy(Qt::NoContextMenu);
    }
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

void beep() {
    if (!soundService().playInTurn(0)) {
        QApplication::beep();
    }
}

void openSound() {
    std::vector<sound::Samples> sounds;
    for (const QString& name : kSoundNames) {
        QFile file(QStringLiteral(":/sounds/") + name);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        sounds.push_back(sound::decodeWav(std::as_bytes(std::span(bytes.data(), bytes.size()))));
    }
    soundService().open({QGuiApplication::applicationName().toStdString(),
                         QGuiApplication::desktopFileName().toStdString()},
                        std::move(sounds));
}

void playSound(const QString& name) {
    const auto* found = std::find(kSoundNames.begin(), kSoundNames.end(), name);
    if (found != kSoundNames.end()) {
        soundService().play(static_cast<std::size_t>(found - kSoundNames.begin()));
    }
}

void holdSoundOpen(bool held) {
    soundService().holdOpen(held);
}

QRect screenRect() {
    return QGuiApplication::primaryScreen()->geometry();
}

QPoint centredOnScreen(const QSize& outer) {
    const QRect screen = screenRect();
    return {screen.x() + screen.width() / 2 - outer.width() / 2,
            screen.y() + screen.height() / 2 - outer.height() / 2};
}

void centreOnScreen(QWidget* window, const QSize& outer) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        window->move(centredOnScreen(outer));
    }
}

void placeAsDialog(QWidget* window) {
    gnome::showAsDialog(window);
}

void drawOwnTitleBar(QWidget* window) {
    gnome::drawOwnTitleBar(window);
}

void paintWithoutFrameCallbackLimit() {
    gnome::paintWithoutFrameCallbackLimit();
}

void repaintWindowsOnFrameChange() {
    // Lives as long as the application, as its child.
    qApp->installEventFilter(new FrameWatch(qApp));
}

QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QPixmap embeddedPicture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon embeddedIcon(const QString& path32, const QString& path16) {
    QIcon icon;
    icon.addPixmap(embeddedPicture(path32));
    icon.addPixmap(embeddedPicture(path16));
    return icon;
}

QFont normandeFont(double points, bool bold) {
    return bundledFont(bundledFamilies().normande, points, bold);
}

QFont sansSerifFont(double points, bool bold) {
    return bundledFont(bundledFamilies().sansSerif, points, bold);
}

void quietToolkitNoise() {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.accessibility.atspi.warning=false"));
    nextMessageHandler = qInstallMessageHandler(dropToolkitNoise);
}

void settleWindowSystem() {
    gnome::awaitConnectionReaders();
}

void endProgram() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
    }
    QCoreApplication::exit(0);
}

} // namespace tavelune::toolkit
