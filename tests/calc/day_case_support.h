#pragma once

// Tables of day rows for the day computation tests: a typed row, a change to
// the standard context, and the values and messages that must come out.

#include "calc/day_computation.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace day_cases {

// The six typed starts and ends; what is left out stays empty.
struct Typed {
    const char *vvon = "";
    const char *vbis = "";
    const char *nvon = "";
    const char *nbis = "";
    const char *avon = "";
    const char *abis = "";
};

// The nine block values vvon, vbis, vges, nvon, nbis, nges, avon, abis, ages;
// what is left out must be empty.
struct Blocks {
    const char *values[9];
};

struct DayCase {
    const char *name;
    Typed typed;
    std::function<void(DayRow &, DayContext &)> setup; // may be empty
    Blocks blocks;
    const char *tges;
    std::vector<const char *> entryErrors = {};  // `ShowEntryError`, in order
    std::vector<const char *> dialogErrors = {}; // "Eingabefehler:" dialog, in order
};

inline void PrintTo(const DayCase &c, std::ostream *out)
{
    *out << c.name;
}

inline std::string CaseName(const ::testing::TestParamInfo<DayCase> &info)
{
    return info.param.name;
}

inline QString Text(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

inline double Minutes(int minutes)
{
    return minutes / 1440.0;
}

inline double TimeOfDay(int hours, int minutes)
{
    return Minutes(hours * 60 + minutes);
}

// A day row of Monday 3 February 2014 with the typed starts and ends.
inline DayRow TypedRow(const Typed &typed)
{
    DayRow row;
    row.Tag = 34;
    row.KTag = 3;
    row.KMonat = 2;
    row.KJahr = 2014;
    row.vvon = Text(typed.vvon);
    row.vbis = Text(typed.vbis);
    row.nvon = Text(typed.nvon);
    row.nbis = Text(typed.nbis);
    row.avon = Text(typed.avon);
    row.abis = Text(typed.abis);
    return row;
}

inline void MakeSunday(DayRow &row)
{
    row.KTag = 2; // Sunday 2 February 2014
}

// Target 08.00; absence types U (credited), K (credited), X (not credited);
// release window 00.00 to 23.59 with action 2, block maximum 12.00, no
// midday or evening minimum, no break thresholds, no maximum day hours,
// `blockueber` and `autopause` off, no surcharges, no breaks.
inline DayContext StandardContext()
{
    DayContext context;
    context.target = QStringLiteral("08.00");
    context.absenceTypes.slot(1) = {QStringLiteral("Urlaub"), QStringLiteral("U"), true};
    context.absenceTypes.slot(2) = {QStringLiteral("Krank"), QStringLiteral("K"), true};
    context.absenceTypes.slot(3) = {QStringLiteral("Unbezahlt"), QStringLiteral("X"), false};
    context.rules.BeginnGrenzzeit = QStringLiteral("00.00");
    context.rules.EndeGrenzzeit = QStringLiteral("23.59");
    context.rules.Grenzzeitaction = 2;
    context.rules.maxBlockeingabe = QStringLiteral("12.00");
    return context;
}

// The statutory break rule of the day-total cases: 00.30 from 06.00, 00.45 from 09.00.
inline void StatutoryBreaks(WorkingTimeRules &rules)
{
    rules.firstminsumme = TimeOfDay(6, 0);
    rules.firstminpause = Minutes(30);
    rules.secminsumme = TimeOfDay(9, 0);
    rules.secminpause = Minutes(45);
}

inline std::vector<std::string> Labelled(const DayRow &row)
{
    const auto item = [](const char *name, const QString &value) { return std::string(name) + "=" + value.toStdString(); };
    return {item("vvon", row.vvon), item("vbis", row.vbis), item("vges", row.vges),
            item("nvon", row.nvon), item("nbis", row.nbis), item("nges", row.nges),
            item("avon", row.avon), item("abis", row.abis), item("ages", row.ages),
            item("tges", row.tges)};
}

inline std::vector<std::string> Strings(const std::vector<const char *> &texts)
{
    std::vector<std::string> result;
    for (const char *text : texts)
        result.emplace_back(text);
    return result;
}

inline std::vector<std::string> Strings(const QStringList &texts)
{
    std::vector<std::string> result;
    for (const QString &text : texts)
        result.push_back(text.toStdString());
    return result;
}

inline void ExpectDayCase(const DayCase &c)
{
    DayRow row = TypedRow(c.typed);
    DayContext context = StandardContext();
    if (c.setup)
        c.setup(row, context);

    const DayComputationResult result = EingabenDSUpdateData(row, context);

    DayRow expected;
    QString *fields[9] = {&expected.vvon, &expected.vbis, &expected.vges, &expected.nvon, &expected.nbis,
                          &expected.nges, &expected.avon, &expected.abis, &expected.ages};
    for (int i = 0; i < 9; ++i)
        *fields[i] = Text(c.blocks.values[i]);
    expected.tges = Text(c.tges);

    EXPECT_EQ(Labelled(result.row), Labelled(expected));
    EXPECT_EQ(Strings(result.entryErrors()), Strings(c.entryErrors));
    EXPECT_EQ(Strings(result.dialogErrors()), Strings(c.dialogErrors));
}

} // namespace day_cases
