#pragma once

#include "reports/grid_export.h"
#include "ui/reports/report_preview.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

struct AccountEmployee;
class GroupOverviewView;
class MainWindow;
class PeriodView;
class Permissions;
class QTableView;
class VariablePrintDialog;
struct Session;

// The cells of a grid as shown: its caption rows (the two rows of the entry
// grid's header, plain text), then every row; hidden columns and the
// `skippedColumns` (the entry grid's row marker) are left out.
TextGrid GridAsShown(const QTableView &view, const QList<int> &skippedColumns = {});

// Export and print of the current page ("E", "P", "&Drucken" with "aktuelle
// &Ansicht") and the print menu's reports of the shown employee. Reports are
// shown in the preview; the variable ones after the dialog "variabler
// Druck:". Every handler runs guarded and shows what the person must know.
class ViewOutput : public QObject
{
    Q_OBJECT

public:
    struct ExportTarget {
        QString path;
        ExportFormat format = ExportFormat::Csv;
    };
    // The save dialog: the proposed name in, the typed name and the chosen
    // type out; nothing when cancelled.
    using ExportFileChooser = std::function<std::optional<ExportTarget>(QWidget *parent, const QString &proposedName)>;

    // Every argument must outlive the object.
    ViewOutput(MainWindow &window, Session &session, const Permissions &permissions, PeriodView &periodView,
               GroupOverviewView &overview, QObject *parent = nullptr);
    ~ViewOutput() override;

    void setExportFileChooser(ExportFileChooser chooser) { m_chooseExportFile = std::move(chooser); }
    void setReportPresenter(ReportPresenter presenter);

    // The proposed export name of a page; other pages keep the last one.
    QString proposedExportName(int page);

    // "E" on page `page` (read before any dialog hides it). True when a file
    // was written.
    bool exportPage(int page);
    // "P", "&Drucken" and "aktuelle &Ansicht".
    void printPage(int page);
    // The print menu.
    void printPeriodOverview();
    void printVariablePeriodOverview();
    void printYearOverview();
    void printVariableYearOverview();

    VariablePrintDialog *variableDialog(bool dates);

private:
    std::optional<TextGrid> gridOfPage(int page) const;
    TextGrid groupOverviewExportGrid() const;
    void printOlderGroupOverview();
    // Runs a print of the shown employee's account, guarded, with the
    // failures shown; nothing while no employee is shown.
    void forShownEmployee(const char *locationCode, const std::function<void(const AccountEmployee &)> &print);
    void present(const ReportDocument &document, const QString &subject);

    MainWindow &m_window;
    Session &m_session;
    const Permissions &m_permissions;
    PeriodView &m_periodView;
    GroupOverviewView &m_overview;
    ExportFileChooser m_chooseExportFile;
    ReportPresenter m_present;
    QString m_lastProposedName;
    std::unique_ptr<VariablePrintDialog> m_dateDialog;
    std::unique_ptr<VariablePrintDialog> m_rangeDialog;
};
