#pragma once

#include "accounts/account_row_store.h"
#include "accounts/periods.h"
#include "ui/reports/report_preview.h"

#include <QDate>
#include <QDialog>

class Permissions;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
struct Session;

// The dialog "variabler Druck:" that chooses the data of the variable
// reports: in date mode a range of days ("Von:", "Bis:", optionally with the
// target–actual comparison), in range mode a range of weeks or months
// ("Von:" and "Bis:" each with a period number and a year). "&Drucken" shows
// the report; "A&bbrechen" closes.
// Forms `TForm23` (date mode) and `TForm24` (range mode).
class VariablePrintDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Dates, Periods };

    VariablePrintDialog(Mode mode, Session &session, const Permissions &permissions, ReportPresenter present,
                        QWidget *parent = nullptr);

    // Prepares the fields for the shown employee and period and shows the
    // dialog modally.
    int execFor(const AccountEmployee &employee, const Period &shownPeriod);
    // The same without the event loop (tests show it and click).
    void prepare(const AccountEmployee &employee, const Period &shownPeriod);

    Mode mode() const { return m_mode; }
    QDateEdit *fromDate() const { return m_fromDate; }
    QDateEdit *toDate() const { return m_toDate; }
    QCheckBox *comparisonBox() const { return m_compare; }
    QSpinBox *fromPeriod() const { return m_fromPeriod; }
    QSpinBox *fromYear() const { return m_fromYear; }
    QSpinBox *toPeriod() const { return m_toPeriod; }
    QSpinBox *toYear() const { return m_toYear; }
    QLabel *fromPeriodLabel() const { return m_fromPeriodLabel; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *cancelButton() const { return m_cancel; }

    static constexpr int kFirstYear = 2002;
    static constexpr int kLastYear = 2199;

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLayout *createDateFields();
    QLayout *createPeriodFields();
    void printClicked();
    void cancelClicked();
    void printDates();
    void printPeriods();

    Mode m_mode;
    Session &m_session;
    const Permissions &m_permissions;
    ReportPresenter m_present;
    AccountEmployee m_employee;
    Period m_shownPeriod;
    QDate m_rememberedFrom;
    QDate m_rememberedTo;

    QDateEdit *m_fromDate = nullptr;
    QDateEdit *m_toDate = nullptr;
    QCheckBox *m_compare = nullptr;
    QSpinBox *m_fromPeriod = nullptr;
    QSpinBox *m_fromYear = nullptr;
    QSpinBox *m_toPeriod = nullptr;
    QSpinBox *m_toYear = nullptr;
    QLabel *m_fromPeriodLabel = nullptr;
    QLabel *m_toPeriodLabel = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_cancel = nullptr;
};
