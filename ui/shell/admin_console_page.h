/*
 * Declares the admin console page, which owns its AdminConsole by value and keeps plain pointers
 * to the child widgets of the query panel, the two stacked grids and the navigation bar. Every
 * widget pointer starts as null. The accessors hand out the console and each widget, so callers
 * can drive the public handlers directly or through the widgets.
 */
#pragma once

#include "shell/admin_console.h"

#include <QWidget>

class Permissions;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTableView;
class QToolButton;
struct Session;

// The page "Datenbank Administration" of the main window: the collapsible
// query panel with "Haupttabellen:", "Benutzer:", the refresh picture and the
// query field; the table grid or the log grid; the navigation bar.
class AdminConsolePage : public QWidget
{
    Q_OBJECT

public:
    // NavigationCount is not a button: it only sizes m_navigation, so each real value from First
    // to AppendRow indexes one slot.
    enum Navigation { First, Previous, Next, Last, DeleteRow, AppendRow, NavigationCount };

    AdminConsolePage(Session &session, const Permissions &permissions, ConsoleTruthColumns truthColumns,
                     QWidget *parent = nullptr);

    AdminConsole &console() { return m_console; }
    QComboBox *tableChoice() const { return m_tableChoice; }
    QComboBox *employeeChoice() const { return m_employeeChoice; }
    QToolButton *refreshButton() const { return m_refresh; }
    QPlainTextEdit *queryField() const { return m_query; }
    QToolButton *panelToggle() const { return m_panelToggle; }
    QTableView *tableGrid() const { return m_tableGrid; }
    QTableView *logGrid() const { return m_logGrid; }
    // Precondition: navigation must be below NavigationCount, since the value indexes the array
    // unchecked.
    QToolButton *navigationButton(Navigation navigation) const { return m_navigation[navigation]; }
    QLineEdit *recordField() const { return m_recordField; }
    QLabel *rowCountLabel() const { return m_rowCount; }

    // The handlers, also reachable without the widgets.
    void tableChosen(int index);
    void employeeChosen(int index);
    void refreshClicked();
    void navigate(Navigation navigation);
    void recordFieldEntered();
    void panelToggled(bool expanded);

private:
    QWidget *buildPanel();
    QWidget *buildNavigationBar();
    void showModels();
    void showLogGrid(bool log);
    QTableView *shownGrid() const;
    void goToRow(int row);
    void showRecordNumber();
    bool storePendingRow();
    void rowChosen(int row);

    // Held by value, so the console lives exactly as long as the page, and console() returns a
    // reference into the page.
    AdminConsole m_console;
    QWidget *m_panel = nullptr;
    QComboBox *m_tableChoice = nullptr;
    QLabel *m_employeeCaption = nullptr;
    QComboBox *m_employeeChoice = nullptr;
    QToolButton *m_refresh = nullptr;
    QPlainTextEdit *m_query = nullptr;
    QToolButton *m_panelToggle = nullptr;
    QSplitter *m_splitter = nullptr;
    QStackedWidget *m_grids = nullptr;
    QTableView *m_tableGrid = nullptr;
    QTableView *m_logGrid = nullptr;
    // One button per Navigation value, all null until set.
    QToolButton *m_navigation[NavigationCount] = {};
    QLineEdit *m_recordField = nullptr;
    QLabel *m_rowCount = nullptr;
    bool m_filling = false;
};
