#pragma once

#include <QString>

class QApplication;
class QWidget;

// The help: the German pages of help/src (installed: /usr/share/velkor/help/src), shown in the program's own help
// window at the page that fits the window that had the focus. The same pages
// are compiled into "../help/velkor.chm" for a CHM viewer.

// The compiled help file "velkor.chm" in the shipped "help" folder (see ShippedFolder).
QString HelpFilePath();

// The folder of the help pages: VELKOR_HELP_DIR, else "src" in the shipped
// "help" folder (see ShippedFolder).
QString HelpPagesFolder();

// The page (with its section, as "page.html#section") that fits a widget:
// the "helpPage" property of the widget or the nearest parent that has one,
// else the page of its window's form name, else "index.html".
QString HelpPageFor(const QWidget *widget);

// Opens the help window at the page that fits `context` (the focused widget;
// none: the overview). While a modal dialog is open the help window is modal
// on top of it, so that it can be read and closed. False when the pages are
// missing; the person is told so.
bool ShowHelp(const QWidget *context);

// Every window's key handler calls this first: F1 opens the help for the
// focused widget (true), any other key does nothing (false).
bool ShowHelpForKey(int key);

// F1 anywhere in the program opens the help for the focused widget, in the
// main window and in every dialog alike.
void InstallHelpKey(QApplication &application);
