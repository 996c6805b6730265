/*
 * Keeps the current location code in one file-level string that SetLocationCode replaces and
 * CurrentLocationCode returns; until a handler sets it, it reads as nine zeros.
 */
#include "core/location_code.h"

namespace {
QString currentCode = QStringLiteral("000000000");
}

void SetLocationCode(const QString &code)
{
    currentCode = code;
}

QString CurrentLocationCode()
{
    return currentCode;
}
