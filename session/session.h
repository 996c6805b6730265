#pragma once

#include "session/permissions.h"
#include "session/session_settings.h"
#include "calc/absence_types.h"
#include "calc/surcharges.h"
#include "calc/weekly_plans.h"
#include "calc/working_time_rules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class TDM;

// Waits while the windows still repaint, but takes no input meanwhile, so
// that no second press of a button starts the same action again.
void WaitTakingNoInput(std::chrono::milliseconds pause);

// The user of the current session.
struct LoggedOnUser {
    int id = 0;
    QString userid;
    QString nachname;
    QString vorname;
    QString Anrede;
    int Rechte = 0; // 0 employee, 1 group manager, 2 administrator, above 2 a rights profile
    bool allgroups = false;
    bool directoryLogon = false; // accepted by the directory, not the own password

    bool isLoggedOn() const { return id > 0; }
    QString fullName() const { return nachname + QStringLiteral(", ") + vorname; }
};

// The employee whose account the main window shows, with everything the
// day, rule and account code reads of him.
struct ShownEmployee {
    int id = 0;
    QString userid;
    QString nachname;
    QString vorname;
    QString Arbeitszeit;     // weekly target, time text
    int Abrechnungsart = 0;  // 0 weekly, 1 monthly settlement
    WeekSchedule standardPlan; // day targets Mo…So and working days from Benutzer
    std::optional<QDate> Eintrittsdatum;
    int Bundesland = -1;
    int feiertagl = 0;
    int arbeitszeitl = 0;
    int aufschlagl = 0;
    QString Urlaubstage;
    QString maxueber;
    QString autoueber;
    int aufsonn = 0, aufsam = 0, auffeier = 0;
    WorkingTimeRules rules;           // of the employee's time definition
    QList<SurchargeItem> surcharges;  // of the employee's surcharge list
    QList<WeeklyPlan> weeklyPlans;    // the employee's own plans

    bool isShown() const { return id > 0; }
    QString fullName() const { return nachname + QStringLiteral(", ") + vorname; }
};

// The state of one program run: the data module, the settings row, the
// session's user and the shown employee. One instance, owned by the main
// window and handed to the services and dialogs that need it.
struct Session {
    TDM *tdm = nullptr;
    SessionSettings settings;
    AbsenceTypes absenceTypes;
    LoggedOnUser user;
    // What the user may do; the services that change data check it where
    // they act. Nothing is allowed without a logon.
    Permissions permissions;
    ShownEmployee shown;
    // The clock: tests set a fixed one.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // How the session waits when it must (the pause after failed logons):
    // tests record the pause instead.
    std::function<void(std::chrono::milliseconds)> wait = WaitTakingNoInput;

    QDate today() const { return now().date(); }
};
