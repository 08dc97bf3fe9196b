// The nine digit pictures: each numeral in its flat colour, centred on a ground of its own.
#include "digit_grounds.h"
#include "numeral.h"
#include "pictures.h"
#include "quantiser.h"

#include <array>
#include <vector>

namespace {

struct DigitStyle {
    QImage (*ground)(int size);
    QRgb numeral;
    std::vector<QRgb> groundColours; // the ground's own named colours, kept exactly
};

const std::array<DigitStyle, 9> kStyles = {{
    {whirlpoolGround, qRgb(255, 0, 255), {}},
    {crackedGround, qRgb(255, 0, 255), {}},
    {mandelbrotGround, qRgb(219, 117, 8), {kMandelbrotGround}},
    {branchingGround, qRgb(48, 227, 227), {}},
    {borderedGround, qRgb(0, 255, 0), {kBorderedGround, kBorderLight, kBorderDark, kBorderBottom}},
    {mossGround, qRgb(255, 0, 0), {}},
    {tiledGround, qRgb(0, 0, 0), {}},
    {fantasyGround, qRgb(255, 0, 0), {}},
    {gardenGround, qRgb(255, 0, 0), {}},
}};

} // namespace

QImage paintDigit(int d) {
    const DigitStyle& style = kStyles.at(static_cast<std::size_t>(d - 1));
    // The 3 is one pixel larger each way than the other squares, as its square has always been.
    const int size = d == 3 ? 79 : 78;
    QImage picture = style.ground(size);
    drawNumeral(picture, d, QColor(style.numeral));
    std::vector<QRgb> keep = style.groundColours;
    keep.push_back(style.numeral);
    // Grounds are dithered lightly by the quantiser; the numeral, kept, is never touched.
    return quantise(picture, {.keep = keep, .exclusive = {style.numeral}, .dither = true});
}
