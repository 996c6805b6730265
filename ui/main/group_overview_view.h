#pragma once

#include "reports/grid_export.h"
#include "shell/logon_service.h"

#include <QObject>
#include <QString>

class GroupOverviewModel;
class GroupOverviewWidget;
class MainWindow;
class OlderGroupOverviewModel;
class OlderGroupOverviewWidget;
class PeriodView;
class Permissions;
struct Session;

// The two group overview pages of the main window: "Gruppenübersicht" with
// its year, its column choice and its colours, and the older page reached by
// keyboard. A double click on an employee opens his account (the year page
// of the overview's year, or the period page from the older page). Every
// handler runs guarded; what the person must know is shown as a message.
class GroupOverviewView : public QObject
{
    Q_OBJECT

public:
    // Every argument must outlive the view.
    GroupOverviewView(MainWindow &window, Session &session, const Permissions &permissions, PeriodView &periodView,
                      QObject *parent = nullptr);

    // At logon: the group choices of both pages ("Alle Gruppen" first); the
    // overview selects the first entry, the older page none.
    void setGroupChoices(const QList<GroupChoice> &choices);
    // The columns from the settings and the absence types, with their
    // initial visibility and check marks (start-up, logon, and after the
    // absence types were saved).
    void rebuildColumns();
    // After the absence types were saved: the columns rebuilt, and the
    // employees listed before read again under the new columns.
    void followAbsenceTypes();
    // Log-off: the grids are emptied.
    void clear();

    GroupOverviewModel *model() const { return m_model; }
    OlderGroupOverviewModel *olderModel() const { return m_olderModel; }

    // The handlers, also reachable without the widgets.
    void enterPage();
    void refresh();
    void stepYear(int step);
    void applyColumnChoice();
    void openAccount(int row);
    void enterOlderPage();
    void refreshOlder();
    void openOlderAccount(int row);

    // What the export and the print take from the pages.
    QString chosenGroup() const;      // the text of the overview's choice
    QString olderChosenGroup() const; // the text of the older page's choice
    int olderChosenIndex() const;
    QString yearFieldText() const;
    // The column choice and the grid's column widths, for FillExportGrid.
    QList<ColumnChoiceEntry> columnChoice() const;
    QList<int> columnWidths() const;

private:
    GroupOverviewWidget &page() const;
    OlderGroupOverviewWidget &olderPage() const;
    void connectWidgets();
    int yearInField() const;
    int displayYear() const;
    void fitColumn(int column);
    void fitShownColumns();
    void showAccount(const QString &userid);

    MainWindow &m_window;
    Session &m_session;
    const Permissions &m_permissions;
    PeriodView &m_periodView;
    GroupOverviewModel *m_model;
    OlderGroupOverviewModel *m_olderModel;
};
