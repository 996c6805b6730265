#pragma once

#include "calc/day_row.h"

// A day row with the given block columns (UTF-8); every other column stays empty.
inline DayRow BlockRow(const char *vvon, const char *vbis, const char *nvon, const char *nbis, const char *avon,
                       const char *abis, const char *nges, const char *ages, const char *tges)
{
    DayRow row;
    row.vvon = QString::fromUtf8(vvon);
    row.vbis = QString::fromUtf8(vbis);
    row.nvon = QString::fromUtf8(nvon);
    row.nbis = QString::fromUtf8(nbis);
    row.avon = QString::fromUtf8(avon);
    row.abis = QString::fromUtf8(abis);
    row.nges = QString::fromUtf8(nges);
    row.ages = QString::fromUtf8(ages);
    row.tges = QString::fromUtf8(tges);
    return row;
}
