// The installed application icon: at every size of the hicolor theme, a picture that fills its
// square on a transparent ground, in the figure's flat colours with its black outline, and that is
// the scalable drawing rendered at that size. Desktops that draw the scalable icon themselves use
// librsvg, so the drawing must look the same there as in Qt's renderer, which made the pictures.
#include "icon_render.h"

#include <QImage>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QSvgRenderer>
#include <QTest>
#include <algorithm>
#include <cstdlib>

namespace {

const QString kName = QStringLiteral("io.github.tavelune.tavelune");

QString themeDir() {
    return qEnvironmentVariable("TAVELUNE_INSTALL_ROOT") +
           QStringLiteral("/usr/share/icons/hicolor");
}

QString scalablePath() {
    return themeDir() + QStringLiteral("/scalable/apps/") + kName + QStringLiteral(".svg");
}

QImage installed(int size) {
    return QImage(QStringLiteral("%1/%2x%2/apps/%3.png").arg(themeDir()).arg(size).arg(kName))
        .convertToFormat(QImage::Format_ARGB32);
}

QImage renderedByQt(int size) {
    QSvgRenderer drawing(scalablePath());
    return renderIcon(drawing, size);
}

// rsvg-convert's picture at that size, drawn before the test (packaging.icon_librsvg).
QImage renderedByLibrsvg(int size) {
    return QImage(QStringLiteral("%1/%2.png")
                      .arg(qEnvironmentVariable("TAVELUNE_LIBRSVG_PICTURES"))
                      .arg(size))
        .convertToFormat(QImage::Format_ARGB32);
}

int channelGap(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

} // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("TAVELUNE_INSTALL_ROOT"),
                 "TAVELUNE_INSTALL_ROOT names the staging folder");
        QVERIFY2(!qEnvironmentVariableIsEmpty("TAVELUNE_LIBRSVG_PICTURES"),
                 "TAVELUNE_LIBRSVG_PICTURES names the folder of rsvg-convert's pictures");
        QVERIFY2(QSvgRenderer(scalablePath()).isValid(), qPrintable(scalablePath()));
    }

    void sizes_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }

    // Transparent corners, and the opaque part reaching across nearly the whole square both ways,
    // centred in it: a round icon that fills its place among the others, not a strip or a speck.
    void sizes() {
        QFETCH(int, size);
        const QImage icon = installed(size);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.size(), QSize(size, size));
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            QCOMPARE(qAlpha(icon.pixel(corner)), 0);

        QRect opaque;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (qAlpha(icon.pixel(x, y)) >= 128)
                    opaque |= QRect(x, y, 1, 1);
        QVERIFY2(
            opaque.width() >= size * 85 / 100 && opaque.height() >= size * 85 / 100,
            qPrintable(QStringLiteral("opaque %1x%2").arg(opaque.width()).arg(opaque.height())));
        QVERIFY(std::abs(opaque.center().x() - size / 2) <= size / 10);
        QVERIFY(std::abs(opaque.center().y() - size / 2) <= size / 10);
    }

    // The picture installed at each size is the scalable drawing at that size, not an old or
    // enlarged one.
    void renderings_data() { sizes_data(); }
    void renderings() {
        QFETCH(int, size);
        const QImage icon = installed(size);
        QVERIFY(!icon.isNull());
        QCOMPARE(icon, renderedByQt(size));
    }

    // librsvg draws the same picture, give or take its anti-aliasing: a shape that one renderer
    // drew and the other skipped would change far more pixels than the edges do. Below 64 pixels
    // the edges are most of the picture, so the sizes compared are the larger ones.
    void sameInLibrsvg_data() {
        QTest::addColumn<int>("size");
        for (int size : {64, 128, 512})
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void sameInLibrsvg() {
        QFETCH(int, size);
        const QImage qt = renderedByQt(size);
        const QImage librsvg = renderedByLibrsvg(size);
        QVERIFY2(!librsvg.isNull(), "rsvg-convert rendered the scalable icon at this size");
        QCOMPARE(librsvg.size(), qt.size());
        qint64 total = 0;
        int farApart = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int gap = channelGap(qt.pixel(x, y), librsvg.pixel(x, y));
                total += gap;
                farApart += gap > 64 ? 1 : 0;
            }
        }
        const double meanGap = double(total) / (size * size);
        const double farShare = double(farApart) / (size * size);
        QVERIFY2(meanGap < 4.0, qPrintable(QStringLiteral("mean gap %1").arg(meanGap)));
        QVERIFY2(farShare < 0.005, qPrintable(QStringLiteral("share far apart %1").arg(farShare)));
    }

    // From 64 pixels up the figure keeps its flat colours: the hero's blue suit, red cape, yellow
    // hair and belt, white face and fist, and the black outline round every shape, each as
    // solid pixels, not only blended at edges.
    void colours_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<double>("share");
        const struct {
            const char* name;
            QRgb colour;
            double share; // of the whole square, at least
        } colours[] = {{"outline", qRgb(0, 0, 0), 0.05},
                       {"suit", qRgb(0, 0, 255), 0.012},
                       {"cape", qRgb(255, 0, 0), 0.03},
                       {"hair", qRgb(255, 255, 0), 0.005},
                       {"face", qRgb(255, 255, 255), 0.008}};
        for (int size : {64, 128, 512})
            for (const auto& c : colours)
                QTest::addRow("%d %s", size, c.name) << size << c.colour << c.share;
    }
    void colours() {
        QFETCH(int, size);
        QFETCH(QRgb, colour);
        QFETCH(double, share);
        const QImage icon = installed(size);
        QVERIFY(!icon.isNull());
        int count = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                count += channelGap(icon.pixel(x, y), colour) <= 8 ? 1 : 0;
        QVERIFY2(count >= share * size * size,
                 qPrintable(QStringLiteral("%1 of %2 pixels").arg(count).arg(size * size)));
    }
};

QTEST_GUILESS_MAIN(IconTest)
#include "icon_test.moc"
