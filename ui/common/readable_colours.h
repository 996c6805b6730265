#pragma once

#include <QColor>

// Colours of text that stay readable on any background a design or a
// setting gives, measured as WCAG 2 does.

// Relative luminance of a colour (0 black … 1 white).
double RelativeLuminance(const QColor &colour);

// Contrast ratio of two colours: 1 (same) … 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);

// The least contrast a text needs on its background.
inline constexpr double kReadableContrast = 4.5;

// Black or white, whichever stands out more on the background.
QColor ReadableTextOn(const QColor &background);

// The red of negative values: a deep red on light backgrounds, a light red
// on dark ones; readable on the background either way (black or white on
// the rare background no red stands out on).
QColor NegativeTextOn(const QColor &background);

// `preferred` when it is readable on the background, else ReadableTextOn().
QColor ReadableOr(const QColor &preferred, const QColor &background);
