#pragma once

#include <QIcon>
#include <QStyle>

#include <initializer_list>

// The icon of the desktop theme under the first of `names` the theme knows
// (null entries are skipped), otherwise the style's standard icon. The
// theme is searched when the icon is first drawn or measured, not here.
// The icons of the commands shown at every start are copies of the theme's
// icons compiled into the program (ui/common/icons/): the first of `names`
// that has such a copy is taken from it without searching the theme.
QIcon ThemeIcon(std::initializer_list<const char *> names, QStyle::StandardPixmap fallback);
