#pragma once

#include <QIcon>
#include <QStyle>

#include <initializer_list>

// The icon of the desktop theme under the first of `names` the theme knows
// (null entries are skipped), otherwise the style's standard icon. The
// theme is searched when the icon is first drawn or measured, not here.
QIcon ThemeIcon(std::initializer_list<const char *> names, QStyle::StandardPixmap fallback);
