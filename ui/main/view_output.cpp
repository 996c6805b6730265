/*
 * Turns the main window's current page into an export file or a printed report, and prints the
 * shown employee's account reports. An export picks a proposed name for the page, asks the chooser
 * for a path and format, adds the format's extension, asks before overwriting, builds a text grid
 * from the page and only then writes it. A print either dispatches on the page or, for employee
 * reports, reads the shown employee's account through forShownEmployee and hands the finished
 * document to the report presenter. The two variable-print dialogs are built on first use and kept
 * until the presenter is replaced.
 */
#include "ui/main/view_output.h"

#include "accounts/account_row_store.h"
#include "core/user_messages.h"
#include "reports/printed_reports.h"
#include "session/session.h"
#include "ui/common/app_exception.h"
#include "ui/common/shown_failures.h"
#include "ui/main/entry_grid_view.h"
#include "ui/main/group_overview_pages.h"
#include "ui/main/group_overview_view.h"
#include "ui/main/main_window.h"
#include "ui/main/period_view.h"
#include "ui/reports/variable_print_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTextDocumentFragment>

namespace {

// Codes handed to RunGuarded, one per handler; kHandlerCode is shared by the period overview and
// both variable prints.
const char *const kExportCode = "001028000";
const char *const kPrintViewCode = "001029000";
const char *const kYearPrintCode = "001041000";
const char *const kHandlerCode = "001000000";

const QString kOverwriteTitle = QStringLiteral("Sicherheitsabfrage!");
const QString kOverwriteQuestion =
    QStringLiteral("Die Datei besteht bereits. Soll die bestehende Datei überschrieben werden?");

// The default export chooser: a save dialog that starts in the home directory with the proposed
// name, returns nothing on cancel or when no file is selected, and takes the format from the
// selected name filter.
std::optional<ViewOutput::ExportTarget> AskForExportFile(QWidget *parent, const QString &proposedName)
{
    QFileDialog dialog(parent, QStringLiteral("Daten exportieren"), QDir::home().filePath(proposedName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(ExportFilters());
    // The overwrite question comes after the extension is fixed.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ViewOutput::ExportTarget{dialog.selectedFiles().first(), ExportFormatOfFilter(dialog.selectedNameFilter())};
}

// Two-row header captions are read as HTML and reduced to trimmed plain text, so no markup reaches
// the exported header.
QString PlainText(const QString &caption)
{
    return QTextDocumentFragment::fromHtml(caption).toPlainText().trimmed();
}

} // namespace

// Columns are chosen once in model order and used for every row. For example, with five columns,
// column 1 hidden and skippedColumns {0}, the grid holds columns 2, 3 and 4. A view without a
// model yields an empty grid with its default header-row count.
TextGrid GridAsShown(const QTableView &view, const QList<int> &skippedColumns)
{
    const QAbstractItemModel *model = view.model();
    TextGrid grid;
    if (!model)
        return grid;
    QList<int> columns;
    for (int column = 0; column < model->columnCount(); ++column)
        if (!view.isColumnHidden(column) && !skippedColumns.contains(column))
            columns << column;
    // Any other header falls back to one caption row taken from the model's horizontal header
    // data.
    const auto *twoRows = qobject_cast<const TwoRowHeaderView *>(view.horizontalHeader());
    grid.headerRows = twoRows ? 2 : 1;
    for (int headerRow = 0; headerRow < grid.headerRows; ++headerRow) {
        QStringList captions;
        for (int column : columns)
            captions << (twoRows ? PlainText(twoRows->caption(column, headerRow))
                                 : model->headerData(column, Qt::Horizontal).toString());
        grid.rows.append(captions);
    }
    // Cells are read through the model's display role, so they hold the model's texts and not any
    // delegate's painting.
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column : columns)
            cells << model->index(row, column).data().toString();
        grid.rows.append(cells);
    }
    return grid;
}

// The default presenter shows reports in a preview on the window and takes the time from
// session.now(). The session is captured by reference, which is why the session must outlive this
// object.
ViewOutput::ViewOutput(MainWindow &window, Session &session, const Permissions &permissions, PeriodView &periodView,
                       GroupOverviewView &overview, QObject *parent)
    : QObject(parent), m_window(window), m_session(session), m_permissions(permissions), m_periodView(periodView),
      m_overview(overview), m_chooseExportFile(AskForExportFile),
      m_present(PreviewPresenter(&window, [&session] { return session.now(); }))
{
}

ViewOutput::~ViewOutput() = default;

// Drops both cached variable dialogs, so the next variableDialog call builds new ones.
void ViewOutput::setReportPresenter(ReportPresenter presenter)
{
    m_present = std::move(presenter);
    m_dateDialog.reset();
    m_rangeDialog.reset();
}

void ViewOutput::present(const ReportDocument &document, const QString &subject)
{
    m_present(document, subject);
}

// ------------------------------------------------------------------ export

QString ViewOutput::proposedExportName(int page)
{
    const Period &period = m_periodView.shownPeriod();
    // A page not listed leaves m_lastProposedName untouched. Before any listed page has been asked
    // for, that is an empty string.
    switch (page) {
    case MainWindow::PeriodPage:
        m_lastProposedName =
            PeriodOverviewExportName(period.kind == SettlementKind::Monthly, period.week, period.month);
        break;
    case MainWindow::YearPage:
        m_lastProposedName = YearOverviewExportName(m_periodView.shownYear());
        break;
    case MainWindow::OlderGroupOverviewPage:
        m_lastProposedName = OlderGroupOverviewExportName(m_overview.olderChosenGroup(), m_session.today());
        break;
    case MainWindow::GroupOverviewPage:
        m_lastProposedName = GroupOverviewExportName(m_overview.chosenGroup(), m_overview.yearFieldText());
        break;
    default:
        break;
    }
    return m_lastProposedName;
}

// Built from the overview model's full row list, the chosen columns and the column widths rather
// than from a table view. Export and print of this page use the same grid.
TextGrid ViewOutput::groupOverviewExportGrid() const
{
    return FillExportGrid(m_overview.columnChoice(), m_overview.model()->allRows(), m_overview.columnWidths())
        .asTextGrid();
}

// The entry grid drops its marker column. A page not listed gives nothing, and exportPage then
// ends without writing, even though the file dialog has already been answered.
std::optional<TextGrid> ViewOutput::gridOfPage(int page) const
{
    switch (page) {
    case MainWindow::PeriodPage:
        return GridAsShown(*m_window.entryGrid(), {EntryGridMarkerColumn});
    case MainWindow::YearPage:
        return GridAsShown(*m_window.yearGrid());
    case MainWindow::OlderGroupOverviewPage:
        return GridAsShown(*m_window.olderGroupOverviewPage()->grid());
    case MainWindow::GroupOverviewPage:
        return groupOverviewExportGrid();
    default:
        return std::nullopt;
    }
}

// written turns true only after WriteExportFile returns. A cancel, an empty path, a declined
// overwrite, a page without a grid or a failure shown by RunShowingFailures all return false.
bool ViewOutput::exportPage(int page)
{
    bool written = false;
    RunGuarded(kExportCode, [&] {
        const QString proposed = proposedExportName(page);
        const std::optional<ExportTarget> target = m_chooseExportFile(&m_window, proposed);
        if (!target || target->path.isEmpty())
            return;
        // The extension is added before the existence check, so the overwrite question refers to
        // the name that will actually be written.
        const QString path = WithExportExtension(target->path, target->format);
        if (QFileInfo::exists(path) && !messages().question(kOverwriteTitle, kOverwriteQuestion))
            return;
        const std::optional<TextGrid> grid = gridOfPage(page);
        if (!grid)
            return;
        RunShowingFailures([&] {
            WriteExportFile(path, *grid, target->format);
            written = true;
        });
    });
    return written;
}

// ------------------------------------------------------------------- print

void ViewOutput::printPage(int page)
{
    RunGuarded(kPrintViewCode, [&] {
        switch (page) {
        case MainWindow::PeriodPage:
            printPeriodOverview();
            break;
        case MainWindow::YearPage:
            printYearOverview();
            break;
        case MainWindow::OlderGroupOverviewPage:
            printOlderGroupOverview();
            break;
        case MainWindow::GroupOverviewPage:
            // The group overview is printed as a generic grid report titled "Gruppenübersicht",
            // with the chosen group as subject.
            RunShowingFailures([&] {
                present(GridReport(QStringLiteral("Gruppenübersicht"), groupOverviewExportGrid()),
                        m_overview.chosenGroup());
            });
            break;
        default:
            break;
        }
    });
}

// The report name combines the older overview's group and its index. After presenting, the first
// row is selected, and the row-count check keeps index(0, 0) from being asked of an empty model.
void ViewOutput::printOlderGroupOverview()
{
    RunShowingFailures([&] {
        const QString group = ReportGroupName(m_overview.olderChosenGroup(), m_overview.olderChosenIndex());
        present(GroupOverviewReport(group, m_overview.olderModel()->employees(), m_session.settings.showphasen), group);
        QTableView *grid = m_window.olderGroupOverviewPage()->grid();
        if (m_overview.olderModel()->rowCount() > 0)
            grid->setCurrentIndex(m_overview.olderModel()->index(0, 0));
    });
}

// Two layers: RunGuarded wraps the whole handler, and RunShowingFailures wraps reading the account
// by the shown id from session.tdm together with the print itself.
void ViewOutput::forShownEmployee(const char *locationCode, const std::function<void(const AccountEmployee &)> &print)
{
    RunGuarded(locationCode, [&] {
        if (!m_session.shown.isShown())
            return;
        RunShowingFailures([&] { print(ReadAccountEmployee(*m_session.tdm, m_session.shown.id)); });
    });
}

void ViewOutput::printPeriodOverview()
{
    forShownEmployee(kHandlerCode, [this](const AccountEmployee &employee) {
        const Period &period = m_periodView.shownPeriod();
        const PeriodReportData data = LoadPeriodReport(m_session, m_permissions, employee, period);
        present(PeriodOverviewReport(ReportHeaderOf(employee, period), data.rows, data.sums), employee.fullName());
    });
}

// The data is loaded for the shown year, while the report header is built from the shown period.
void ViewOutput::printYearOverview()
{
    forShownEmployee(kYearPrintCode, [this](const AccountEmployee &employee) {
        const YearReportData data = LoadYearReport(m_session, m_permissions, employee, m_periodView.shownYear());
        present(YearOverviewReport(ReportHeaderOf(employee, m_periodView.shownPeriod()), data.rows,
                                   employee.settlementKind, data.absences),
                employee.fullName());
    });
}

// Keeps one dialog per mode, owned here and parented to the window, and builds it on first
// request. Its callback goes through present(), so it reaches whichever presenter is current when
// a report is produced.
VariablePrintDialog *ViewOutput::variableDialog(bool dates)
{
    std::unique_ptr<VariablePrintDialog> &dialog = dates ? m_dateDialog : m_rangeDialog;
    if (!dialog) {
        dialog = std::make_unique<VariablePrintDialog>(
            dates ? VariablePrintDialog::Mode::Dates : VariablePrintDialog::Mode::Periods, m_session, m_permissions,
            [this](const ReportDocument &document, const QString &subject) { present(document, subject); }, &m_window);
    }
    return dialog.get();
}

void ViewOutput::printVariablePeriodOverview()
{
    forShownEmployee(kHandlerCode, [this](const AccountEmployee &employee) {
        // true selects the Dates mode; printVariableYearOverview passes false for the Periods
        // mode. Both start from the shown period.
        variableDialog(true)->execFor(employee, m_periodView.shownPeriod());
    });
}

void ViewOutput::printVariableYearOverview()
{
    forShownEmployee(kHandlerCode, [this](const AccountEmployee &employee) {
        variableDialog(false)->execFor(employee, m_periodView.shownPeriod());
    });
}
