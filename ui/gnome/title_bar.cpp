#include "title_bar.h"

#include "compositor.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace tavelune::gnome {

namespace {

// GNOME's own title bars, light style: a pale grey bar over a thin line, the title in bold, and
// round buttons with a plain symbol.
const QColor kBar(0xeb, 0xeb, 0xeb);
const QColor kLine(0xd6, 0xd6, 0xd6);
const QColor kInk(0x2e, 0x34, 0x36);
constexpr int kButton = 24;
constexpr int kButtonGap = 6;
constexpr int kMargin = 8;

class WindowButton final : public QAbstractButton {
public:
    enum class Symbol { Minimise, Close };

    WindowButton(Symbol symbol, const QString& name, QWidget* parent)
        : QAbstractButton(parent), symbol_(symbol) {
        setObjectName(name);
        setAccessibleName(name);
        setToolTip(name);
        // The keyboard stays with the game: Tab goes through the squares and counters alone.
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(kButton, kButton);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        int shade = 22;
        if (isDown()) {
            shade = 64;
        } else if (underMouse()) {
            shade = 38;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, shade));
        painter.drawEllipse(rect());
        painter.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre = QRectF(rect()).center();
        if (symbol_ == Symbol::Close) {
            constexpr double half = 3.5;
            painter.drawLine(centre + QPointF(-half, -half), centre + QPointF(half, half));
            painter.drawLine(centre + QPointF(-half, half), centre + QPointF(half, -half));
        } else {
            painter.drawLine(centre + QPointF(-4, 3.5), centre + QPointF(4, 3.5));
        }
    }

    void enterEvent(QEnterEvent* event) override {
        update();
        QAbstractButton::enterEvent(event);
    }

    void leaveEvent(QEvent* event) override {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    Symbol symbol_;
};

} // namespace

TitleBar::TitleBar(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("titleBar"));
    if (window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint)) {
        minimise_ =
            new WindowButton(WindowButton::Symbol::Minimise, QStringLiteral("Réduire"), this);
        connect(minimise_, &QAbstractButton::clicked, window, &QWidget::showMinimized);
    }
    close_ = new WindowButton(WindowButton::Symbol::Close, QStringLiteral("Fermer"), this);
    // As the desktop's own close button: the window hears of a close request and answers it.
    connect(close_, &QAbstractButton::clicked, window, &QWidget::close);
    window->installEventFilter(this);
    setGeometry(0, 0, window->width(), kHeight);
}

bool TitleBar::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        setGeometry(0, 0, parentWidget()->width(), kHeight);
    } else if (event->type() == QEvent::WindowTitleChange) {
        update();
    }
    return false;
}

void TitleBar::resizeEvent(QResizeEvent*) {
    const int top = (kHeight - kButton) / 2;
    int left = width() - kMargin - kButton;
    close_->move(left, top);
    if (minimise_ != nullptr) {
        left -= kButtonGap + kButton;
        minimise_->move(left, top);
    }
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBar);
    painter.fillRect(0, height() - 1, width(), 1, kLine);
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(kInk);
    // Centred on the bar, clear of the buttons on both sides.
    const int buttons = width() - (minimise_ != nullptr ? minimise_->x() : close_->x());
    const QRect title = rect().adjusted(buttons, 0, -buttons, -1);
    painter.drawText(
        title, Qt::AlignCenter,
        painter.fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, title.width()));
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
        window()->windowHandle()->startSystemMove();
    }
}

void paintWithoutFrameCallbackLimit() {
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT")) {
        qputenv("QT_WAYLAND_FRAME_CALLBACK_TIMEOUT", "0");
    }
}

void drawOwnTitleBar(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
        compositorOffers().drawsTitleBars) {
        return;
    }
    // Qt drops the frameless hint from flags that customise the title bar's buttons: the bar's
    // own buttons are read from the flags first.
    auto* bar = new TitleBar(window);
    window->setWindowFlags((window->windowFlags() & ~Qt::CustomizeWindowHint) |
                           Qt::FramelessWindowHint);
    QMargins margins = window->contentsMargins();
    margins.setTop(margins.top() + TitleBar::kHeight);
    window->setContentsMargins(margins);
    bar->raise();
}

} // namespace tavelune::gnome
