// The installed icon: every size in the hicolor theme is the drawn 16 or 32 pixel icon enlarged by
// a whole factor, each drawn pixel a solid block, so no size blurs the pixel art or adds colours.
#include <QImage>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTest>

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(".*")); }

    void sizeIsTheDrawingEnlarged_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("drawing");
        QTest::newRow("16") << 16 << "icon-window-16.png";
        QTest::newRow("32") << 32 << "icon-window-32.png";
        QTest::newRow("48") << 48 << "icon-window-16.png";
        QTest::newRow("64") << 64 << "icon-window-32.png";
        QTest::newRow("128") << 128 << "icon-window-32.png";
    }

    void sizeIsTheDrawingEnlarged() {
        QFETCH(int, size);
        QFETCH(QString, drawing);
        const QString root = qEnvironmentVariable("TAVELUNE_INSTALL_ROOT");
        QVERIFY2(!root.isEmpty(), "TAVELUNE_INSTALL_ROOT names the staging folder");
        const QString path = QStringLiteral("%1/usr/share/icons/hicolor/%2x%2/apps/"
                                            "io.github.tavelune.Tavelune.png")
                                 .arg(root)
                                 .arg(size);
        const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = QImage(QStringLiteral(TAVELUNE_ASSETS_DIR "/") + drawing)
                                 .convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QVERIFY(!drawn.isNull());
        QCOMPARE(icon.size(), QSize(size, size));
        QCOMPARE(size % drawn.width(), 0);

        const int factor = size / drawn.width();
        QSet<QRgb> colours;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = icon.pixel(x, y);
                if (pixel != drawn.pixel(x / factor, y / factor))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is not the drawn pixel %3,%4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(x / factor)
                                         .arg(y / factor)));
                colours.insert(pixel);
            }
        }
        QVERIFY(colours.size() <= 16);
    }
};

QTEST_GUILESS_MAIN(IconTest)
#include "icon_test.moc"
