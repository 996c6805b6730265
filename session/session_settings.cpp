/*
 * Reads the config table's first row into a SessionSettings through RecordReader. Most fields are
 * copied as text, number or flag under their column names. The phase thresholds are converted to
 * minutes as well, and maxlogon depends on the authentication value read before it.
 */
#include "session/session_settings.h"

#include "calc/time_values.h"
#include "core/app_error.h"
#include "store/record_reader.h"
#include "store/sql_connection.h"

#include <QSqlRecord>

SessionSettings LoadSessionSettings(SqlConnection &main)
{
    QSqlQuery query = main.exec(QStringLiteral("Select * From config"));
    // Only the first row is used; an empty table throws a Database error instead of returning
    // defaults.
    if (!query.next())
        throw AppError(AppError::Kind::Database, QStringLiteral("Die Tabelle config enthält keine Einstellungen."));
    const RecordReader row(query.record());

    SessionSettings s;
    s.zusDaten = row.flag("zusDaten");
    s.gelb = row.text("gelb");
    s.rot = row.text("rot");
    // Both minute forms are derived here from the texts just read, so each stays in step with its
    // text from the same row.
    s.yellowFromMinutes = TimeToMinutes(s.gelb);
    s.redFromMinutes = TimeToMinutes(s.rot);
    s.showphasen = row.flag("showphasen");

    // Must be read before maxlogon, which depends on it.
    s.authentication = row.number("authentication");
    // With authentication 1 the column is ignored and maxlogon stays 0; otherwise an empty column
    // also gives 0, the fixed three-attempt rule.
    s.maxlogon = (s.authentication != 1 && !row.isEmpty("maxlogon")) ? row.number("maxlogon") : 0;
    s.authdomain = row.text("authdomain");
    s.maxpasswordage = row.number("maxpasswordage");
    s.maxpasswordlength = row.number("maxpasswordlength");
    s.complexpassword = row.flag("complexpassword");

    s.colorsum = row.text("colorsum");
    s.colorsat = row.text("colorsat");
    s.colorsun = row.text("colorsun");
    s.colorfeier = row.text("colorfeier");
    s.colorworkday = row.text("colorworkday");
    s.colornotworkday = row.text("colornotworkday");
    s.colorveranst = row.text("colorveranst");

    s.rueckw = row.number("rueckw");
    s.grrueckw = row.number("grrueckw");
    s.autoueber = row.text("autoueber");
    s.standardbl = row.number("standardbl");
    s.mittag = row.text("mittag");
    s.maxh = row.text("maxh");
    s.mszeit = row.text("mszeit");
    s.maxueber = row.text("maxueber");
    s.rundungen = row.flag("rundungen");
    s.f3112 = row.flag("f3112");
    s.f2412 = row.flag("f2412");
    s.rueckm = row.number("rueckm");
    s.frrueckm = row.number("frrueckm");
    s.phasepr = row.flag("phasepr");
    s.Sa = row.number("Sa");
    s.So = row.number("So");
    s.feier = row.number("feier");
    s.umaxueber = row.text("umaxueber");
    s.maxblock = row.text("maxblock");
    s.autopause = row.flag("autopause");
    s.blockueber = row.flag("blockueber");
    s.showabwesenheiten = row.flag("showabwesenheiten");
    s.autologoff = row.number("autologoff");
    s.stdstyle = row.number("stdstyle");
    return s;
}
