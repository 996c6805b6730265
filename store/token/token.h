#pragma once

#include <QString>

// The n-th field (from 1) of text split at separator; the last field is
// everything after the last separator. Empty when n is 0, the text is empty
// or has fewer than n fields. Positions are not limited to 8 bits here.
QString Token(const QString &text, QChar separator, int n);
