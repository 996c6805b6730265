#pragma once

#include <QStringList>

// velkor --report <Bericht> --user <Anmeldename> [--employee <Anmeldename>]
//        [--period <Zeitraum>] [--group <Gruppe>] --output <Datei.pdf>
// writes one printed report as a PDF file, without a window and without a
// printer. The user logs on with the password from VELKOR_PASSWORD or, when
// that is not set, from the first line of standard input; the logon counts
// and locks like the logon panel's. Returns the exit code: 0 written,
// 1 refused or failed (German message on standard error), 2 wrong call.
int WriteReportFromCommandLine(const QStringList &arguments);

// The usage text printed for a wrong call.
QString ReportCommandLineUsage();
