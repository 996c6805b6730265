#pragma once

#include "accounts/year_service.h"

#include <QList>
#include <QString>

// One line of the absence list of a year ("Abwesenheiten" on the year page
// and the second page of the printed year overview).
struct AbsenceListLine {
    QString caption;
    QString value;
    bool emphasised = false; // "Resturlaub": bold and selected

    bool operator==(const AbsenceListLine &) const = default;
};

// "Urlaubsanspruch:", "gen. Urlaub:", "Resturlaub", then every absence type
// 3 to 14 that is listed, with its count of the year.
QList<AbsenceListLine> AbsenceListLines(const AbsenceCountResult &counted, const AbsenceTypes &types);
