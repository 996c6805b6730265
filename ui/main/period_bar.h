#pragma once

#include "ui/main/window_colours.h"

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

// The bar above the entry grid: period name, first and last day, the date
// picker, previous/next period, the weekly-plan choice and the buttons that
// close and reopen the period. It shows what it is told and reports what
// the user asks for; choosing and loading the period is done elsewhere.
class PeriodBar : public QWidget
{
    Q_OBJECT

public:
    explicit PeriodBar(QWidget *parent = nullptr);

    // The design's colours: the bar, its texts, the period's name and the bottom line.
    void setColours(const WindowColours &colours);

    void setPeriodName(const QString &text); // `GB_Zeitraum`, e.g. "KW: 01"
    void setFirstDay(const QString &text);   // `GB_DatumVon`
    void setLastDay(const QString &text);    // `GB_DatumBis`
    QString periodName() const;
    QString firstDay() const;
    QString lastDay() const;

    // `PlannerDatePicker1`: the date of the picker, shown without reporting a choice.
    void setPickerDate(const QDate &date);
    QDate pickerDate() const;
    void openDatePicker();
    bool isDatePickerOpen() const;
    QToolButton *datePickerButton() const;

    QToolButton *firstDayButton() const;
    QToolButton *lastDayButton() const;
    QToolButton *previousButton() const;
    QToolButton *nextButton() const;
    QPushButton *closePeriodButton() const;  // "&Abschließen"
    QPushButton *reopenPeriodButton() const; // "&Zurückziehen" (`AdvGlassButton4`)

    // A closed period shows the marker "abgeschlossen" and cannot be closed
    // again: "&Abschließen" is disabled until the closing is withdrawn.
    void setPeriodClosed(bool closed);
    bool isPeriodClosed() const;
    QLabel *closedMarker() const;

    // `cbb_wochenplan` with its hidden companion `cbb_wochenplanid`
    // (one plan id per entry of the plan box).
    QComboBox *weeklyPlanBox() const;
    QComboBox *weeklyPlanIdBox() const;
    void setWeeklyPlanChoiceVisible(bool visible);
    bool isWeeklyPlanChoiceVisible() const;

signals:
    void previousPeriodRequested();
    void nextPeriodRequested();
    void dayChosen(const QDate &date);
    void closePeriodRequested();
    void reopenPeriodRequested();
    void weeklyPlanChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void chooseDay(const QDate &date);

    QLabel *m_periodName;
    QToolButton *m_firstDay;
    QToolButton *m_lastDay;
    QToolButton *m_picker;
    QFrame *m_calendarPopup;
    QCalendarWidget *m_calendar;
    QToolButton *m_previous;
    QToolButton *m_next;
    QWidget *m_planChoice;
    QComboBox *m_planBox;
    QComboBox *m_planIdBox;
    QPushButton *m_close;
    QPushButton *m_reopen;
    QLabel *m_closedMarker;
    QColor m_background;
    QColor m_bottomLine;
};
