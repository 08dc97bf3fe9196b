// The five frames of the splash animation: a little wizard at his pot, on black.
//   0  he leans over the pot from the right, a hand on its rim, frowning into it;
//   1  the same, one hand over the rim, the other on his chest, his eyes glancing aside;
//   2  he has jumped back, arms wide, eyes shut, smiling, shoes showing; sparkles rise at left;
//   3  standing, he stretches a hand to the pot; a rainbow star flashes at its mouth;
//   4  the pot bursts in a pink, white and yellow flash that blows him off his feet, hat flying.
// The wizard is drawn once, from a pose, in his own coordinates (origin between his feet, y up
// the picture is y down), so that every frame shows the same little man.
#include "pictures.h"
#include "quantiser.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSize = 188;
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kSkin = qRgb(255, 206, 156);
constexpr QRgb kHat = qRgb(206, 0, 206);
constexpr QRgb kRobe = qRgb(99, 49, 206);
constexpr QRgb kStar = qRgb(255, 206, 0);
constexpr QRgb kPot = qRgb(82, 82, 82);
constexpr QRgb kStand = qRgb(0, 206, 206);
constexpr QRgb kFlash = qRgb(255, 0, 206);
const QColor kShoe(40, 70, 235);
const QColor kBeard(236, 236, 236);
const QColor kMouth(150, 20, 30);
const QColor kPotRim(130, 130, 130);

enum class Eyes { Frown, Aside, Shut, Wide };
enum class Mouth { Frown, Smile, Open };

struct Pose {
    QPointF feet;      // where the point between his feet is, in the picture
    double lean;       // degrees, negative towards the pot (left)
    QPointF frontHand; // hand nearer the pot, in the picture
    QPointF backHand;  // the other hand, in the picture
    Eyes eyes;
    Mouth mouth;
    bool shoes; // robe lifted: shoes show
    bool hatOn; // false: the hat flies off, drawn at hatAt
    QPointF hatAt;
    double hatTurn;
};

QPainterPath star(QPointF centre, double outer, double turn = 0) {
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? outer * 0.42 : outer;
        const double a = (turn - 90 + i * 36) * std::numbers::pi / 180;
        const QPointF v(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
        i ? p.lineTo(v) : p.moveTo(v);
    }
    p.closeSubpath();
    return p;
}

// The pot on its stand, at the lower left; the same in every frame.
void drawPot(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kStand));
    p.drawRect(QRectF(14, 152, 64, 7)); // table top
    p.drawRect(QRectF(18, 159, 6, 22)); // legs
    p.drawRect(QRectF(68, 159, 6, 22));
    p.drawRect(QRectF(18, 172, 56, 4)); // stretcher
    p.setBrush(QColor(kPot));
    QPainterPath body;
    body.moveTo(20, 116);
    body.cubicTo(12, 150, 34, 154, 46, 154);
    body.cubicTo(58, 154, 80, 150, 72, 116);
    body.closeSubpath();
    p.drawPath(body);
    // Two ring handles on its flanks, then the rim and the dark mouth.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPotRim, 3));
    p.drawEllipse(QRectF(9, 122, 10, 10));
    p.drawEllipse(QRectF(73, 122, 10, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kPotRim);
    p.drawEllipse(QRectF(16, 110, 60, 12));
    p.setBrush(QColor(24, 24, 24));
    p.drawEllipse(QRectF(21, 112, 50, 8));
}

void drawHat(QPainter& p) {
    // In the head's coordinates: brim across the forehead, a tall cone bent back at the tip.
    p.setBrush(QColor(kHat));
    p.drawEllipse(QRectF(-24, -6, 48, 10));
    QPainterPath cone;
    cone.moveTo(-15, 0);
    cone.cubicTo(-10, -20, -4, -38, 10, -52);
    cone.cubicTo(6, -36, 12, -18, 15, 0);
    cone.closeSubpath();
    p.drawPath(cone);
    p.setBrush(QColor(kStar));
    p.drawPath(star({-3, -12}, 4.5, 10));
    p.drawPath(star({5, -28}, 3.5, -8));
    p.drawPath(star({-16, 0}, 2.5));
}

void drawArm(QPainter& p, QPointF shoulder, QPointF hand) {
    p.setPen(QPen(QColor(kRobe), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(shoulder, hand);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kSkin));
    p.drawEllipse(hand, 5, 5);
}

void drawWizard(QPainter& p, const Pose& pose) {
    // Body coordinates: origin between the feet, up is negative y, facing left (towards the pot).
    QTransform body;
    body.translate(pose.feet.x(), pose.feet.y());
    body.rotate(pose.lean);
    const QPointF shoulderFront = body.map(QPointF(-12, -76)),
                  shoulderBack = body.map(QPointF(12, -76));

    p.save();
    p.setTransform(body);
    p.setPen(Qt::NoPen);
    if (pose.shoes) {
        p.setBrush(kShoe);
        p.drawEllipse(QRectF(-22, -6, 18, 8));
        p.drawEllipse(QRectF(4, -6, 18, 8));
    }
    // The robe: a long bell from the shoulders to the hem, strewn with stars.
    QPainterPath robe;
    robe.moveTo(-14, -82);
    robe.cubicTo(-20, -50, -28, -20, -30, pose.shoes ? -7 : 0);
    robe.lineTo(30, pose.shoes ? -7 : 0);
    robe.cubicTo(28, -20, 20, -50, 14, -82);
    robe.closeSubpath();
    p.setBrush(QColor(kRobe));
    p.drawPath(robe);
    p.setBrush(QColor(kStar));
    const std::array<QPointF, 6> stars = {
        {{-8, -62}, {9, -50}, {-14, -32}, {6, -22}, {18, -12}, {-20, -10}}};
    for (std::size_t i = 0; i < stars.size(); ++i) {
        p.drawPath(star(stars[i], i % 2 ? 4.0 : 5.0, 12.0 * static_cast<double>(i)));
    }
    p.restore();

    // The back arm first, behind the body only when it rests on the chest.
    drawArm(p, shoulderBack, pose.backHand);

    p.save();
    p.setTransform(body);
    p.setPen(Qt::NoPen);
    // Head: a round face turned to the left, a white beard, a big nose and round spectacles.
    p.translate(0, -96);
    p.setBrush(kBeard);
    QPainterPath beard;
    beard.moveTo(-12, 2);
    beard.cubicTo(-14, 18, -4, 26, 2, 30);
    beard.cubicTo(6, 20, 12, 12, 12, 2);
    beard.closeSubpath();
    p.drawPath(beard);
    p.setBrush(QColor(kSkin));
    p.drawEllipse(QPointF(0, 0), 13, 14);
    p.drawEllipse(QPointF(-14, 4), 8, 6.5); // the nose
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 220, 255), 1.4));
    p.drawEllipse(QPointF(-8, -3), 4.5, 4.5);
    p.drawEllipse(QPointF(3, -3), 4.5, 4.5);
    p.drawLine(QPointF(-3.5, -3), QPointF(-1.5, -3));
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
    switch (pose.eyes) {
    case Eyes::Frown:
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(-9, -1.5), 1.2, 1.2);
        p.drawEllipse(QPointF(2, -1.5), 1.2, 1.2);
        p.drawLine(QPointF(-12, -10), QPointF(-5, -8)); // brows pulled down to the nose
        p.drawLine(QPointF(0, -8), QPointF(7, -10));
        break;
    case Eyes::Aside:
        // Pupils at the far side of the lenses, away from the pot.
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(-5, -4), 1.7, 1.7);
        p.drawEllipse(QPointF(6, -4), 1.7, 1.7);
        break;
    case Eyes::Shut:
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-11, -5, 6, 4), 0, 180 * 16);
        p.drawArc(QRectF(0, -5, 6, 4), 0, 180 * 16);
        break;
    case Eyes::Wide:
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(-8, -3), 2.8, 2.8);
        p.drawEllipse(QPointF(3, -3), 2.8, 2.8);
        break;
    }
    p.setPen(QPen(kMouth, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    switch (pose.mouth) {
    case Mouth::Frown:
        p.drawArc(QRectF(-9, 9, 8, 5), 20 * 16, 140 * 16);
        break;
    case Mouth::Smile:
        p.drawArc(QRectF(-10, 5, 10, 7), 200 * 16, 140 * 16);
        break;
    case Mouth::Open:
        p.setPen(Qt::NoPen);
        p.setBrush(kMouth);
        p.drawEllipse(QPointF(-5, 11), 3.5, 4.5);
        break;
    }
    p.setPen(Qt::NoPen);
    if (pose.hatOn) {
        p.translate(2, -9);
        drawHat(p);
    }
    p.restore();

    drawArm(p, shoulderFront, pose.frontHand);

    if (!pose.hatOn) {
        p.save();
        p.translate(pose.hatAt);
        p.rotate(pose.hatTurn);
        p.setPen(Qt::NoPen);
        drawHat(p);
        p.restore();
    }
}

// Tiny sparkles in many colours along an arc rising from the pot (frame 2).
void drawSparkleArc(QPainter& p) {
    const QColor colours[] = {QColor(255, 80, 80),  QColor(255, 220, 40),  QColor(80, 255, 120),
                              QColor(80, 200, 255), QColor(255, 120, 255), QColor(255, 255, 255)};
    for (int i = 0; i < 16; ++i) {
        const double a = (200 + i * 9.0) * std::numbers::pi / 180;
        const QPointF c(62 + 46 * std::cos(a), 98 + 70 * std::sin(a));
        p.setPen(QPen(colours[i % 6], 1.2));
        p.drawLine(c - QPointF(2, 0), c + QPointF(2, 0));
        p.drawLine(c - QPointF(0, 2), c + QPointF(0, 2));
    }
}

// A small star flashing in the colours of the rainbow at the pot's mouth, with rising sparks.
void drawRainbowStar(QPainter& p) {
    const QColor bands[] = {QColor(255, 40, 40), QColor(255, 150, 0),  QColor(255, 240, 0),
                            QColor(40, 220, 60), QColor(40, 140, 255), QColor(160, 60, 255)};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(bands[i]);
        p.drawPath(star({46, 110}, 16 - i * 2.4, 8));
    }
    const QPointF sparks[] = {{40, 88}, {52, 80}, {34, 74}, {58, 66}, {46, 58}};
    for (std::size_t i = 0; i < std::size(sparks); ++i) {
        p.setBrush(bands[(i * 2) % 6]);
        p.drawEllipse(sparks[i], 1.6, 1.6);
    }
}

// The explosion: a great ragged burst of pink around white around a yellow core.
void drawFlash(QPainter& p) {
    auto burst = [&](double outer, double inner, int rays, double turn, QColor c) {
        QPainterPath path;
        for (int i = 0; i < rays * 2; ++i) {
            const double r = i % 2 ? inner : outer * (0.8 + 0.2 * ((i * 7) % 5) / 4.0);
            const double a = (turn + i * 180.0 / rays) * std::numbers::pi / 180;
            const QPointF v(46 + r * std::cos(a), 106 + r * 0.9 * std::sin(a));
            i ? path.lineTo(v) : path.moveTo(v);
        }
        path.closeSubpath();
        p.setBrush(c);
        p.drawPath(path);
    };
    p.setPen(Qt::NoPen);
    burst(96, 56, 11, 5, QColor(kFlash));
    burst(62, 36, 9, 20, Qt::white);
    burst(34, 18, 7, 0, QColor(255, 240, 40));
}

// The wizard in each frame, 0 to 4.
const std::array<Pose, 5> kPoses = {{
    // leaning over the pot, a hand on its rim, frowning into it
    {.feet = {122, 180},
     .lean = -22,
     .frontHand = {64, 114},
     .backHand = {118, 132},
     .eyes = Eyes::Frown,
     .mouth = Mouth::Frown,
     .shoes = false,
     .hatOn = true,
     .hatAt = {},
     .hatTurn = 0},
    // a hand over the rim, the other on his chest, glancing aside
    {.feet = {122, 180},
     .lean = -20,
     .frontHand = {52, 108},
     .backHand = {114, 112},
     .eyes = Eyes::Aside,
     .mouth = Mouth::Frown,
     .shoes = false,
     .hatOn = true,
     .hatAt = {},
     .hatTurn = 0},
    // jumped back, arms wide, eyes shut, smiling
    {.feet = {146, 174},
     .lean = 0,
     .frontHand = {104, 60},
     .backHand = {180, 64},
     .eyes = Eyes::Shut,
     .mouth = Mouth::Smile,
     .shoes = true,
     .hatOn = true,
     .hatAt = {},
     .hatTurn = 0},
    // standing, a hand stretched to the pot
    {.feet = {140, 180},
     .lean = -6,
     .frontHand = {84, 110},
     .backHand = {150, 120},
     .eyes = Eyes::Wide,
     .mouth = Mouth::Frown,
     .shoes = false,
     .hatOn = true,
     .hatAt = {},
     .hatTurn = 0},
    // blown off his feet, arms flailing, mouth open, the hat flying away
    {.feet = {118, 158},
     .lean = 32,
     .frontHand = {100, 84},
     .backHand = {178, 96},
     .eyes = Eyes::Wide,
     .mouth = Mouth::Open,
     .shoes = true,
     .hatOn = false,
     .hatAt = {136, 60},
     .hatTurn = -20},
}};

} // namespace

QImage paintSplashFrame(int frame) {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(kBlack);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Nothing may touch the outer two rows and columns: the frame keeps a black margin.
    p.setClipRect(QRect(2, 2, kSize - 4, kSize - 4));
    if (frame == 4) {
        drawFlash(p);
    }
    drawPot(p);
    if (frame == 2) {
        drawSparkleArc(p);
    }
    if (frame == 3) {
        drawRainbowStar(p);
    }
    drawWizard(p, kPoses.at(static_cast<std::size_t>(frame)));
    p.end();
    return quantise(image, {.keep = {kBlack, kSkin, kHat, kRobe, kStar, kPot, kStand, kFlash},
                            .exclusive = {},
                            .dither = false});
}
