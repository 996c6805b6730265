#pragma once

#include <QString>

class SqlConnection;

// The row of table config, held in memory from the first show on.
struct SessionSettings {
    // Phases and account
    QString gelb, rot;
    int yellowFromMinutes = 0; // gelb in minutes
    int redFromMinutes = 0;    // rot in minutes
    bool showphasen = false;
    bool phasepr = false;
    // Logon and passwords
    int authentication = 2;
    int maxlogon = 0; // 0: the fixed rule of three attempts per session
    QString authdomain;
    int maxpasswordage = 0; // 0: passwords never expire
    int maxpasswordlength = 0;
    bool complexpassword = false;
    // Colours (colour names or #RRGGBB)
    QString colorsum, colorsat, colorsun, colorfeier, colorworkday, colornotworkday, colorveranst;
    // Edit windows
    int rueckw = 0, grrueckw = 0, rueckm = 0, frrueckm = 0;
    // Working-time defaults and carry-over
    QString autoueber, maxh, mittag, mszeit, maxueber, umaxueber, maxblock;
    int standardbl = 0;
    bool rundungen = false, f3112 = false, f2412 = false;
    int Sa = 0, So = 0, feier = 0;
    bool autopause = false, blockueber = false, showabwesenheiten = false, zusDaten = false;
    int autologoff = 0; // idle minutes; 0 = never
    int stdstyle = 0;
};

// Reads the first row of config with the start-up rules: the phase
// thresholds in minutes, maxlogon only without directory logon, empty
// numbers as 0. Throws AppError when the row is missing.
SessionSettings LoadSessionSettings(SqlConnection &main);
