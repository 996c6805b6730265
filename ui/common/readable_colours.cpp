/*
 * Computes WCAG 2 relative luminance and contrast ratio, and picks text colours from them.
 * ReadableTextOn picks black or white, NegativeTextOn tries a fixed list of reds, and ReadableOr
 * keeps a preferred colour; each candidate is measured against kReadableContrast, with black or
 * white as the fallback.
 */
#include "ui/common/readable_colours.h"

#include <algorithm>
#include <cmath>

namespace {

double LinearChannel(double channel)
{
    // Channels are in 0…1: values up to 0.03928 are scaled linearly, and higher values are
    // linearised with exponent 2.4.
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The reds a negative value may take, the most saturated first.
const QColor kReds[] = {QColor(0xc0, 0x00, 0x00), QColor(0x90, 0x00, 0x00), QColor(0xff, 0x70, 0x70),
                        QColor(0xff, 0x90, 0x90), QColor(0xff, 0xb0, 0xb0)};

} // namespace

double RelativeLuminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF()) +
           0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The 0.05 offset keeps the divisor positive for black: white against black gives (1 + 0.05) /
    // (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextOn(const QColor &background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // On equal contrast, black is chosen.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor NegativeTextOn(const QColor &background)
{
    // The deep reds come first, so a light background takes one of them; on a dark background they
    // miss the threshold and the lighter reds are reached.
    for (const QColor &red : kReds)
        if (ContrastRatio(red, background) >= kReadableContrast)
            return red;
    return ReadableTextOn(background);
}

QColor ReadableOr(const QColor &preferred, const QColor &background)
{
    return ContrastRatio(preferred, background) >= kReadableContrast ? preferred : ReadableTextOn(background);
}
