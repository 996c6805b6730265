/*
 * Builds the variable print dialog in one of two modes and drives its print and cancel buttons.
 * The constructor creates only the widgets of the chosen mode, either the date fields or the
 * period fields; the other mode's pointers stay null. prepare must run before each showing: it
 * stores the employee and the shown period, which printDates and printPeriods use to load the rows
 * and build the report header, and it presets the fields on first use. Printing hands the built
 * report to the presenter and then accepts; a ConversionError shows a message and keeps the dialog
 * open.
 */
#include "ui/reports/variable_print_dialog.h"

#include "core/app_error.h"
#include "core/user_messages.h"
#include "reports/printed_reports.h"
#include "session/permissions.h"
#include "session/session.h"
#include "store/tdm.h"
#include "ui/common/app_exception.h"
#include "ui/common/dialog_layout.h"
#include "ui/common/help.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Upper bounds of the period spin boxes; prepare switches between them by the employee's
// settlement kind.
constexpr int kMaximumWeek = 53;
constexpr int kMaximumMonth = 12;
// Both date fields start on the same day, so the first show presets them.
const QDate kInitialDate(2002, 1, 1);

QDateEdit *DateField(const QString &name)
{
    auto *field = new QDateEdit(kInitialDate);
    field->setObjectName(name);
    field->setCalendarPopup(true);
    field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return field;
}

// The range is set before the value, so a value outside the range is clamped to it.
QSpinBox *NumberField(const QString &name, int minimum, int maximum, int value)
{
    auto *field = new QSpinBox;
    field->setObjectName(name);
    field->setRange(minimum, maximum);
    field->setValue(value);
    return field;
}

} // namespace

VariablePrintDialog::VariablePrintDialog(Mode mode, Session &session, const Permissions &permissions,
                                         ReportPresenter present, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_session(session), m_permissions(permissions), m_present(std::move(present))
{
    setObjectName(mode == Mode::Dates ? QStringLiteral("TForm23") : QStringLiteral("TForm24"));
    setWindowTitle(QStringLiteral("variabler Druck:"));

    auto *text = new QLabel(QStringLiteral("Bitte legen Sie den Zeitraum fest, der ausgedurckt werden soll."));
    text->setWordWrap(true);
    m_print = new QPushButton(QStringLiteral("&Drucken"));
    m_print->setObjectName(QStringLiteral("PrintButton"));
    m_print->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("A&bbrechen"));
    m_cancel->setObjectName(QStringLiteral("CancelButton"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    // Only one of the two field groups is built, so the accessors of the other mode return null.
    layout->addLayout(mode == Mode::Dates ? createDateFields() : createPeriodFields());
    layout->addStretch(1);
    layout->addLayout(ButtonRow({}, {m_print, m_cancel}));

    connect(m_print, &QPushButton::clicked, this, &VariablePrintDialog::printClicked);
    connect(m_cancel, &QPushButton::clicked, this, &VariablePrintDialog::cancelClicked);
    // The size is fixed per mode, so the dialog can't be resized.
    setFixedSize(mode == Mode::Dates ? QSize(380, 200) : QSize(400, 190));
}

QLayout *VariablePrintDialog::createDateFields()
{
    m_fromDate = DateField(QStringLiteral("FromDate"));
    m_toDate = DateField(QStringLiteral("ToDate"));
    m_compare = new QCheckBox(QStringLiteral("Ausdruck mit Soll - Ist Vergleich"));
    m_compare->setObjectName(QStringLiteral("ComparisonBox"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Von:")), 0, 0);
    grid->addWidget(m_fromDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bis:")), 0, 2);
    grid->addWidget(m_toDate, 0, 3);
    grid->addWidget(m_compare, 1, 0, 1, 4);
    return grid;
}

QLayout *VariablePrintDialog::createPeriodFields()
{
    // Period fields start at 1 and year fields at kFirstYear; prepare takes a from-year still at
    // kFirstYear as the sign that nothing was preset yet.
    m_fromPeriod = NumberField(QStringLiteral("FromPeriod"), 1, kMaximumWeek, 1);
    m_fromYear = NumberField(QStringLiteral("FromYear"), kFirstYear, kLastYear, kFirstYear);
    m_toPeriod = NumberField(QStringLiteral("ToPeriod"), 1, kMaximumWeek, 1);
    m_toYear = NumberField(QStringLiteral("ToYear"), kFirstYear, kLastYear, kFirstYear);
    m_fromPeriodLabel = new QLabel(QStringLiteral("Woche:"));
    m_toPeriodLabel = new QLabel(QStringLiteral("Woche:"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Von:")), 0, 0);
    grid->addWidget(m_fromPeriodLabel, 0, 1);
    grid->addWidget(m_fromPeriod, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Jahr:")), 0, 3);
    grid->addWidget(m_fromYear, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Bis:")), 1, 0);
    grid->addWidget(m_toPeriodLabel, 1, 1);
    grid->addWidget(m_toPeriod, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Jahr:")), 1, 3);
    grid->addWidget(m_toYear, 1, 4);
    return grid;
}

void VariablePrintDialog::prepare(const AccountEmployee &employee, const Period &shownPeriod)
{
    m_employee = employee;
    m_shownPeriod = shownPeriod;
    if (m_mode == Mode::Dates) {
        // The comparison box is hidden for the per-employee SQL Server database kind; printDates
        // then ignores whether it is checked.
        m_compare->setVisible(m_session.tdm->kind() != DatabaseKind::SqlServerPerEmployee);
        // The dates on entry are kept so that reject can put them back if the user cancels.
        m_rememberedFrom = m_fromDate->date();
        m_rememberedTo = m_toDate->date();
        // Equal dates count as never set, so both fields get the shown period's first and last
        // day; this also replaces a one-day range chosen earlier. Different dates keep the last
        // chosen range.
        if (m_rememberedFrom == m_rememberedTo) {
            m_fromDate->setDate(shownPeriod.firstDay);
            m_toDate->setDate(shownPeriod.lastDay);
        }
        m_fromDate->setFocus();
        return;
    }
    const bool monthly = employee.settlementKind == SettlementKind::Monthly;
    const QString caption = monthly ? QStringLiteral("Monat:") : QStringLiteral("Woche:");
    m_fromPeriodLabel->setText(caption);
    m_toPeriodLabel->setText(caption);
    // The maximum follows the settlement kind, 12 for monthly and 53 for weekly employees;
    // QSpinBox clamps a larger value already in the field, so week 40 becomes 12 when a monthly
    // employee is shown.
    m_fromPeriod->setMaximum(monthly ? kMaximumMonth : kMaximumWeek);
    m_toPeriod->setMaximum(monthly ? kMaximumMonth : kMaximumWeek);
    // On the first showing all four fields take the shown period, e.g. week 17 of 2024 gives
    // 17/2024 to 17/2024; later showings keep the previous range unless the from-year was set back
    // to kFirstYear.
    if (m_fromYear->value() == kFirstYear) {
        const int period = monthly ? shownPeriod.month : shownPeriod.week;
        m_fromPeriod->setValue(period);
        m_toPeriod->setValue(period);
        m_fromYear->setValue(shownPeriod.year);
        m_toYear->setValue(shownPeriod.year);
    }
    m_fromPeriod->setFocus();
}

int VariablePrintDialog::execFor(const AccountEmployee &employee, const Period &shownPeriod)
{
    // prepare runs first so the fields are filled before the dialog appears.
    prepare(employee, shownPeriod);
    return exec();
}

void VariablePrintDialog::printClicked()
{
    const char *code = m_mode == Mode::Dates ? "023001000" : "024001000";
    RunGuarded(code, [this] {
        RunUnlessRefused([this] {
            try {
                if (m_mode == Mode::Dates)
                    printDates();
                else
                    printPeriods();
            } catch (const ConversionError &error) {
                // A day total or target that is no time: nothing is printed.
                messages().error(QStringLiteral("Fehler:"), error.message());
                return;
            }
            // Accepted only after the presenter returns; with PreviewPresenter that is after the
            // modal preview has closed.
            accept();
        });
    });
}

void VariablePrintDialog::printDates()
{
    const QDate from = m_fromDate->date();
    const QDate to = m_toDate->date();
    const DateRangeReportData data = LoadDateRangeReport(m_session, m_permissions, m_employee, from, to);
    // isVisibleTo(this) drops a checked box that prepare hid for this database kind.
    const bool compare = m_compare->isChecked() && m_compare->isVisibleTo(this);
    // The header comes from the employee and the period shown in the calling window, not from the
    // chosen dates; the full name is the subject that completes the proposed PDF name.
    m_present(VariablePeriodReport(ReportHeaderOf(m_employee, m_shownPeriod), from, to, data.rows, data.sums, compare),
              m_employee.fullName());
}

void VariablePrintDialog::printPeriods()
{
    // The range goes on as entered; the two ends are not ordered or compared here.
    const PeriodRange range{m_fromPeriod->value(), m_fromYear->value(), m_toPeriod->value(), m_toYear->value()};
    const QList<SettlementRow> rows = LoadSettlementRange(m_session, m_permissions, m_employee, range);
    // The employee's settlement kind goes along with the rows, as the period numbers were chosen
    // for it.
    m_present(VariableYearOverviewReport(ReportHeaderOf(m_employee, m_shownPeriod), rows, m_employee.settlementKind),
              m_employee.fullName());
}

void VariablePrintDialog::cancelClicked()
{
    // Goes through reject, so the button and Escape share the restoring of the dates.
    RunGuarded(m_mode == Mode::Dates ? "023002000" : "024002000", [this] { reject(); });
}

void VariablePrintDialog::reject()
{
    // Cancelling (also by Escape) brings back the dates the dialog was shown with.
    if (m_mode == Mode::Dates && m_rememberedFrom.isValid()) {
        m_fromDate->setDate(m_rememberedFrom);
        m_toDate->setDate(m_rememberedTo);
    }
    QDialog::reject();
}

void VariablePrintDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys that ShowHelpForKey handles are consumed; all others go to QDialog, where Escape leads
    // to reject.
    if (!ShowHelpForKey(event->key()))
        QDialog::keyPressEvent(event);
}
