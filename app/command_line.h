#pragma once

#include <QStringList>
#include <optional>

// Actions of the program that need no window:
//   velkor --create-database <folder>
//     creates the embedded database there (administrator password from
//     VELKOR_ADMIN_PASSWORD) and points the machine settings at it.
//   velkor --demo-data <n>
//     fills the configured database with n demonstration employees and this
//     year's entries up to yesterday (they get no password).
//   velkor --report <Bericht> --user <Anmeldename> … --output <Datei.pdf>
//     writes a printed report as PDF (app/report_command_line.h).
//   velkor --help | -h,  velkor --version
//     print the usage or the version.
// Returns the exit code when the arguments named such an action.
std::optional<int> RunCommandLineAction(const QStringList &arguments);

// Whether the arguments name an action without a window (the program then
// needs no display).
bool IsCommandLineAction(const QStringList &arguments);
