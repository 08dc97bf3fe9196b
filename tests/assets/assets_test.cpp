// Checks every picture of the game as embedded in the program: sizes, formats, the colours that
// each picture must show in its place, the numerals, the splash frames' margin and the icons.
#include <QFile>
#include <QImage>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QImage picture(const QString& file) {
    return QImage(":/pictures/" + file);
}

QRgb rgb(int r, int g, int b) {
    return qRgb(r, g, b);
}

bool isStandard(QRgb c) {
    static const QSet<QRgb> table = {
        rgb(0, 0, 0),       rgb(128, 0, 0),   rgb(0, 128, 0),   rgb(128, 128, 0),
        rgb(0, 0, 128),     rgb(128, 0, 128), rgb(0, 128, 128), rgb(192, 192, 192),
        rgb(128, 128, 128), rgb(255, 0, 0),   rgb(0, 255, 0),   rgb(255, 255, 0),
        rgb(0, 0, 255),     rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255)};
    return table.contains(c | 0xff000000u);
}

bool opaque(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) == 255;
}

int countIn(const QImage& image, QRect area, const std::function<bool(QRgb)>& test) {
    int n = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += test(image.pixel(x, y) | 0xff000000u) ? 1 : 0;
    return n;
}

// The most frequent colour of an area.
QRgb commonest(const QImage& image, QRect area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    return std::max_element(counts.begin(), counts.end()).key();
}

// Pixels of exactly one colour: their bounding box and how many.
struct Mask {
    QRect box;
    int pixels = 0;
    QImage bits;
};
Mask maskOf(const QImage& image, QRgb colour) {
    Mask m;
    m.bits = QImage(image.size(), QImage::Format_Mono);
    m.bits.fill(0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) == (colour | 0xff000000u)) {
                m.box |= QRect(x, y, 1, 1);
                ++m.pixels;
                m.bits.setPixel(x, y, 1);
            }
    return m;
}

// Reads the PNG header's colour type from the file itself: 3 is "indexed colour".
int pngColourType(const QString& file) {
    QFile f(":/pictures/" + file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = f.read(26);
    return head.size() == 26 && head.startsWith("\x89PNG") ? static_cast<unsigned char>(head[25])
                                                           : -1;
}

void failOnWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "Qt message during the test: %s\n", qPrintable(message));
    std::abort();
}

using Pred = std::function<bool(QRgb)>;

bool skyish(QRgb c) {
    return qBlue(c) + 12 >= qRed(c) && qBlue(c) >= qGreen(c) - 12;
}
int spread(QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
}
int brightness(QRgb c) {
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

} // namespace

class AssetsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qInstallMessageHandler(failOnWarnings); }

    // Every picture is there, at its size, as an indexed PNG; the quantised ones carry a table of
    // at most 256 colours, the icons only colours of the standard 16 and a transparent ground.
    void formats_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("icon");
        QTest::newRow("background") << "background.png" << QSize(640, 480) << false;
        QTest::newRow("square-rest") << "square-rest.png" << QSize(78, 78) << false;
        QTest::newRow("square-lit") << "square-lit.png" << QSize(78, 78) << false;
        for (int d = 1; d <= 9; ++d) {
            const int side = d == 3 ? 79 : 78;
            const QString file = QString("digit-%1.png").arg(d);
            QTest::newRow(qPrintable(file)) << file << QSize(side, side) << false;
        }
        for (int f = 0; f <= 4; ++f) {
            const QString file = QString("splash-%1.png").arg(f);
            QTest::newRow(qPrintable(file)) << file << QSize(188, 188) << false;
        }
        for (const char* kind : {"window", "splash"})
            for (int side : {32, 16}) {
                const QString file = QString("icon-%1-%2.png").arg(kind).arg(side);
                QTest::newRow(qPrintable(file)) << file << QSize(side, side) << true;
            }
        QTest::newRow("pointer") << "pointer.png" << QSize(32, 32) << true;
    }
    void formats() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(bool, icon);
        const QImage image = picture(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        QCOMPARE(image.size(), size);
        QCOMPARE(pngColourType(file), 3);
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QVERIFY(image.colorCount() <= 256);
        if (!icon) {
            QVERIFY2(!image.hasAlphaChannel(), "only icons have transparency");
            return;
        }
        int clear = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (qAlpha(c) == 0)
                    ++clear;
                else
                    QVERIFY2(
                        qAlpha(c) == 255 && isStandard(c),
                        qPrintable(QString("(%1, %2) is not a standard colour").arg(x).arg(y)));
            }
        QVERIFY2(clear > 0, "an icon needs its transparent ground");
    }

    // The named colours, each where it belongs: at least `minimum` pixels of it inside `area`.
    void namedColours_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("minimum");
        const QRect sky(0, 0, 640, 120);
        QTest::newRow("sky") << "background.png" << rgb(181, 198, 206) << sky << 640 * 120 * 3 / 10;
        QTest::newRow("marble") << "square-rest.png" << rgb(156, 173, 115) << QRect(0, 0, 78, 78)
                                << 78 * 78 * 4 / 10;
        QTest::newRow("amber") << "square-lit.png" << rgb(252, 172, 10) << QRect(0, 0, 78, 78)
                               << 78 * 78 / 6;
        QTest::newRow("orange") << "square-lit.png" << rgb(252, 128, 20) << QRect(0, 0, 78, 78)
                                << 78 * 78 / 6;
        // The 3's ground is flat dark blue where the set and its halo leave it, in the corners.
        for (QPoint corner : {QPoint(0, 0), QPoint(69, 0), QPoint(0, 69), QPoint(69, 69)})
            QTest::addRow("3 ground %d,%d", corner.x(), corner.y())
                << "digit-3.png" << rgb(0, 0, 170) << QRect(corner, QSize(10, 10)) << 40;
        QTest::newRow("5 ground") << "digit-5.png" << rgb(82, 24, 82) << QRect(1, 1, 76, 75) << 600;
        QTest::newRow("5 figure") << "digit-5.png" << rgb(0, 0, 0) << QRect(10, 10, 58, 58) << 300;
        // The wizard and his things; the pot and its stand stay at the lower left in every frame.
        for (int f = 0; f <= 4; ++f) {
            const QString file = QString("splash-%1.png").arg(f);
            const QRect all(0, 0, 188, 188), lowerLeft(0, 94, 94, 94);
            QTest::newRow(qPrintable(file + " skin")) << file << rgb(255, 206, 156) << all << 300;
            QTest::newRow(qPrintable(file + " robe")) << file << rgb(99, 49, 206) << all << 1500;
            QTest::newRow(qPrintable(file + " stars")) << file << rgb(255, 206, 0) << all << 40;
            QTest::newRow(qPrintable(file + " pot"))
                << file << rgb(82, 82, 82) << lowerLeft << 1000;
            QTest::newRow(qPrintable(file + " stand"))
                << file << rgb(0, 206, 206) << QRect(0, 140, 94, 48) << 300;
            // The hat sits on his head in the upper half, or flies there.
            QTest::newRow(qPrintable(file + " hat"))
                << file << rgb(206, 0, 206) << QRect(0, 0, 188, 100) << 400;
        }
        QTest::newRow("flash pink")
            << "splash-4.png" << rgb(255, 0, 206) << QRect(0, 0, 188, 188) << 3000;
        QTest::newRow("flash white")
            << "splash-4.png" << rgb(255, 255, 255) << QRect(0, 0, 140, 188) << 1500;
        QTest::newRow("flash yellow")
            << "splash-4.png" << rgb(255, 240, 40) << QRect(0, 0, 140, 188) << 500;
    }
    void namedColours() {
        QFETCH(QString, file);
        QFETCH(QRgb, colour);
        QFETCH(QRect, area);
        QFETCH(int, minimum);
        const QImage image = picture(file);
        const int n =
            countIn(image, area, [colour](QRgb c) { return c == (colour | 0xff000000u); });
        QVERIFY2(n >= minimum, qPrintable(QString("%1 pixels, %2 wanted").arg(n).arg(minimum)));
    }

    // The pictures whose description says "mostly" that colour show it more than any other.
    void commonestColour_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("sky") << "background.png" << QRect(0, 0, 640, 120) << rgb(181, 198, 206);
        QTest::newRow("marble") << "square-rest.png" << QRect(0, 0, 78, 78) << rgb(156, 173, 115);
        QTest::newRow("5 ground") << "digit-5.png" << QRect(1, 1, 76, 75) << rgb(82, 24, 82);
        QTest::newRow("splash ground") << "splash-0.png" << QRect(0, 0, 188, 188) << rgb(0, 0, 0);
    }
    void commonestColour() {
        QFETCH(QString, file);
        QFETCH(QRect, area);
        QFETCH(QRgb, colour);
        QCOMPARE(commonest(picture(file), area), colour | 0xff000000u);
    }

    // The lit square is bright, warm and busy; the square at rest pale, cool and calm.
    void litAndRestDiffer() {
        const QImage rest = picture("square-rest.png"), lit = picture("square-lit.png");
        const QRect all(0, 0, 78, 78);
        const int warm = countIn(lit, all, [](QRgb c) { return qRed(c) > 200 && qBlue(c) < 80; });
        const int sage = countIn(rest, all, [](QRgb c) {
            return qGreen(c) > qRed(c) && qGreen(c) > qBlue(c) && brightness(c) < 200;
        });
        QVERIFY(warm > 78 * 78 * 8 / 10);
        QVERIFY(sage > 78 * 78 * 9 / 10);
        // Busy against calm: how often a pixel differs from its right neighbour.
        auto changes = [](const QImage& image) {
            int n = 0;
            for (int y = 0; y < 78; ++y)
                for (int x = 0; x + 1 < 78; ++x)
                    n += image.pixel(x, y) != image.pixel(x + 1, y) ? 1 : 0;
            return n;
        };
        QVERIFY(changes(lit) > 2 * changes(rest));
        // Veins: a darker green, somewhere.
        QVERIFY(countIn(rest, all,
                        [](QRgb c) { return brightness(c) < 110 && qGreen(c) > qRed(c); }) > 40);
    }

    // The landscape's parts where the game window's board and counters expect them.
    void landscape_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<Pred>("test");
        QTest::addColumn<double>("share");
        QTest::newRow("sky above the board") << QRect(0, 0, 640, 120) << Pred(skyish) << 1.0;
        QTest::newRow("no sky below row 150")
            << QRect(0, 150, 640, 330) << Pred([](QRgb c) { return c == rgb(181, 198, 206); })
            << 0.0;
        QTest::newRow("snow on the crest left of centre")
            << QRect(150, 118, 170, 30)
            << Pred([](QRgb c) { return qRed(c) > 215 && qGreen(c) > 215 && qBlue(c) > 215; })
            << 0.08;
        QTest::newRow("pale green plain right of centre")
            << QRect(400, 149, 140, 10) << Pred([](QRgb c) {
                   return qGreen(c) > qRed(c) && qGreen(c) > qBlue(c) && brightness(c) > 150;
               })
            << 0.8;
        QTest::newRow("dark ridge at the right edge")
            << QRect(610, 150, 30, 80) << Pred([](QRgb c) { return brightness(c) < 90; }) << 0.8;
        QTest::newRow("brown and grey mountain band")
            << QRect(0, 200, 640, 15)
            << Pred([](QRgb c) { return qRed(c) >= qBlue(c) && brightness(c) < 170; }) << 0.8;
        QTest::newRow("wooded valley under the counters")
            << QRect(187, 259, 240, 74) << Pred([](QRgb c) {
                   return qBlue(c) < qGreen(c) && qBlue(c) < qRed(c) + 10 && !skyish(c);
               })
            << 0.9;
        QTest::newRow("boulder at the lower left")
            << QRect(10, 400, 110, 70)
            << Pred([](QRgb c) { return spread(c) < 60 && qRed(c) >= qBlue(c); }) << 0.9;
    }
    void landscape() {
        QFETCH(QRect, area);
        QFETCH(Pred, test);
        QFETCH(double, share);
        const QImage image = picture("background.png");
        const double got = double(countIn(image, area, test)) / (area.width() * area.height());
        if (share == 0.0)
            QCOMPARE(got, 0.0);
        else
            QVERIFY2(got >= share, qPrintable(QString("share %1, %2 wanted").arg(got).arg(share)));
    }

    // Trees of all four autumn colours dot the valley.
    void autumnTrees_data() {
        QTest::addColumn<Pred>("hue");
        QTest::newRow("red") << Pred(
            [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 70 && qBlue(c) < 60; });
        QTest::newRow("orange") << Pred([](QRgb c) {
            return qRed(c) > 190 && qGreen(c) > 90 && qGreen(c) < 150 && qBlue(c) < 60;
        });
        QTest::newRow("yellow") << Pred(
            [](QRgb c) { return qRed(c) > 190 && qGreen(c) > 170 && qBlue(c) < 90; });
        QTest::newRow("green") << Pred(
            [](QRgb c) { return qGreen(c) > qRed(c) + 30 && qGreen(c) > qBlue(c) + 40; });
    }
    void autumnTrees() {
        QFETCH(Pred, hue);
        QVERIFY(countIn(picture("background.png"), QRect(0, 220, 640, 260), hue) > 300);
    }

    // Each numeral: one flat colour found nowhere else, 34 or 35 pixels tall, 22 to 25 wide
    // (the 1: 16), centred within 6 pixels, and no shading between it and its ground.
    void numerals_data() {
        QTest::addColumn<int>("digit");
        QTest::addColumn<QRgb>("colour");
        const QRgb colours[9] = {rgb(255, 0, 255),  rgb(255, 0, 255), rgb(219, 117, 8),
                                 rgb(48, 227, 227), rgb(0, 255, 0),   rgb(255, 0, 0),
                                 rgb(0, 0, 0),      rgb(255, 0, 0),   rgb(255, 0, 0)};
        for (int d = 1; d <= 9; ++d)
            QTest::newRow(qPrintable(QString("digit %1").arg(d))) << d << colours[d - 1];
    }
    void numerals() {
        QFETCH(int, digit);
        QFETCH(QRgb, colour);
        const QImage image = picture(QString("digit-%1.png").arg(digit));
        // The ground never takes the numeral's colour: none of it near the edges, far from the
        // figure.
        const Mask m = maskOf(image, colour);
        const Mask inner = maskOf(image.copy(2, 2, image.width() - 4, image.height() - 4), colour);
        QCOMPARE(m.pixels, inner.pixels);
        QVERIFY(m.box.height() == 34 || m.box.height() == 35);
        if (digit == 1)
            QCOMPARE(m.box.width(), 16);
        else
            QVERIFY2(m.box.width() >= 22 && m.box.width() <= 25,
                     qPrintable(QString::number(m.box.width())));
        const QPointF centre = QRectF(m.box).center(), middle = QRectF(image.rect()).center();
        QVERIFY(std::hypot(centre.x() - middle.x(), centre.y() - middle.y()) <= 6);
        // A heavy figure: at least a third of its box is filled.
        QVERIFY(m.pixels * 3 > m.box.width() * m.box.height());
        // No anti-aliasing: no other colour of the picture is a shade close to the numeral's.
        for (QRgb c : image.colorTable()) {
            if ((c | 0xff000000u) == (colour | 0xff000000u))
                continue;
            const int d = std::abs(qRed(c) - qRed(colour)) + std::abs(qGreen(c) - qGreen(colour)) +
                          std::abs(qBlue(c) - qBlue(colour));
            QVERIFY2(d > 40,
                     qPrintable(QString("colour %1 too close to the numeral").arg(c, 0, 16)));
        }
    }

    // Each digit picture shows its own figure: no two numerals have the same shape.
    void numeralsDiffer() {
        const QRgb colours[9] = {rgb(255, 0, 255),  rgb(255, 0, 255), rgb(219, 117, 8),
                                 rgb(48, 227, 227), rgb(0, 255, 0),   rgb(255, 0, 0),
                                 rgb(0, 0, 0),      rgb(255, 0, 0),   rgb(255, 0, 0)};
        std::vector<QImage> shapes;
        for (int d = 1; d <= 9; ++d) {
            const QImage image = picture(QString("digit-%1.png").arg(d)).copy(0, 0, 78, 76);
            const Mask m = maskOf(image, colours[d - 1]);
            shapes.push_back(m.bits.copy(m.box).scaled(24, 35));
        }
        for (int a = 0; a < 9; ++a)
            for (int b = a + 1; b < 9; ++b) {
                int same = 0;
                for (int y = 0; y < 35; ++y)
                    for (int x = 0; x < 24; ++x)
                        same += shapes[a].pixelIndex(x, y) == shapes[b].pixelIndex(x, y) ? 1 : 0;
                QVERIFY2(same < 24 * 35 * 9 / 10,
                         qPrintable(QString("%1 and %2").arg(a + 1).arg(b + 1)));
            }
    }

    // The 5's frame: light violet along the top and the left, dark purple down the right, and
    // its two bottom rows black.
    void fiveFrame() {
        const QImage image = picture("digit-5.png");
        const QRgb light = rgb(165, 82, 189), black = rgb(0, 0, 0);
        for (int i = 0; i < 76; ++i) {
            QCOMPARE(image.pixel(i, 0), light);
            QCOMPARE(image.pixel(0, i), light);
        }
        for (int y = 1; y < 76; ++y) {
            const QRgb right = image.pixel(77, y);
            QVERIFY(qRed(right) == qBlue(right) && qGreen(right) < qRed(right) &&
                    brightness(right) < 60);
        }
        for (int x = 0; x < 78; ++x) {
            QCOMPARE(image.pixel(x, 76), black);
            QCOMPARE(image.pixel(x, 77), black);
        }
    }

    // The splash frames keep a black margin of at least one pixel on every side.
    void splashMargin_data() {
        QTest::addColumn<int>("frame");
        for (int f = 0; f <= 4; ++f)
            QTest::newRow(qPrintable(QString("frame %1").arg(f))) << f;
    }
    void splashMargin() {
        QFETCH(int, frame);
        const QImage image = picture(QString("splash-%1.png").arg(frame));
        const QRgb black = rgb(0, 0, 0);
        for (int i = 0; i < 188; ++i) {
            QCOMPARE(image.pixel(i, 0), black);
            QCOMPARE(image.pixel(i, 187), black);
            QCOMPARE(image.pixel(0, i), black);
            QCOMPARE(image.pixel(187, i), black);
        }
    }

    // Icons keep to their band across the middle; the splash icon is the French flag in a frame.
    void iconBands_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("fullWidth");
        QTest::newRow("window 32") << "icon-window-32.png" << 11 << false;
        QTest::newRow("window 16") << "icon-window-16.png" << 6 << false;
        QTest::newRow("splash 32") << "icon-splash-32.png" << 20 << true;
        QTest::newRow("splash 16") << "icon-splash-16.png" << 10 << true;
    }
    void iconBands() {
        QFETCH(QString, file);
        QFETCH(int, rows);
        QFETCH(bool, fullWidth);
        const QImage image = picture(file);
        const int side = image.width();
        QList<int> used;
        for (int y = 0; y < side; ++y) {
            int n = 0;
            for (int x = 0; x < side; ++x)
                n += opaque(image, x, y) ? 1 : 0;
            if (n > 0)
                used.push_back(y);
            if (fullWidth && n > 0)
                QCOMPARE(n, side);
        }
        QCOMPARE(used.size(), rows);
        QCOMPARE(used.back() - used.front() + 1, rows);
        QVERIFY(std::abs(used.front() + used.back() + 1 - side) <= 1);
        // A black outline or frame, and several colours inside it.
        QSet<QRgb> colours;
        for (int y : used)
            for (int x = 0; x < side; ++x)
                if (opaque(image, x, y))
                    colours.insert(image.pixel(x, y));
        QVERIFY(colours.contains(rgb(0, 0, 0)));
        QVERIFY(colours.size() >= 4);
        if (!fullWidth)
            return;
        const int top = used.front(), bottom = used.back(), mid = (top + bottom) / 2;
        for (int x = 0; x < side; ++x) {
            QCOMPARE(image.pixel(x, top), rgb(0, 0, 0));
            QCOMPARE(image.pixel(x, bottom), rgb(0, 0, 0));
        }
        QCOMPARE(image.pixel(0, mid), rgb(0, 0, 0));
        QCOMPARE(image.pixel(side - 1, mid), rgb(0, 0, 0));
        QCOMPARE(image.pixel(side / 6, mid), rgb(0, 0, 255));
        QCOMPARE(image.pixel(side / 2, mid), rgb(255, 255, 255));
        QCOMPARE(image.pixel(side - 1 - side / 6, mid), rgb(255, 0, 0));
    }

    // The pointer: a pig's head filling the square, outlined in black, on a transparent ground.
    void pointer() {
        const QImage image = picture("pointer.png");
        QRect box;
        int black = 0, pink = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (opaque(image, x, y)) {
                    box |= QRect(x, y, 1, 1);
                    black += image.pixel(x, y) == rgb(0, 0, 0) ? 1 : 0;
                    pink += image.pixel(x, y) == rgb(255, 0, 255) ? 1 : 0;
                }
        QVERIFY(box.width() >= 28 && box.height() >= 28);
        QVERIFY(black > 60);
        QVERIFY(pink > 300);
    }
};

QTEST_GUILESS_MAIN(AssetsTest)
#include "assets_test.moc"
