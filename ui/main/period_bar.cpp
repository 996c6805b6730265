/*
 * Builds the bar above the entry grid, lays its widgets out in one row and turns their clicks into
 * the class's signals. The date picker is a popup frame holding a calendar. The two day buttons
 * and the picker button open it, and clicking or activating a day hides it, makes that day the
 * picker date and emits dayChosen. The labels, buttons, calendar and combo boxes hold the bar's
 * state themselves, so the setters and getters read and write them directly. Colours given to
 * setColours are stored and painted by paintEvent; until then the bar paints no background of its
 * own.
 */
#include "ui/main/period_bar.h"

#include "ui/main/ribbon.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Text of the picker button's tooltip: day and month padded to two digits and a four-digit year,
// separated by dots.
const QString PickerDateFormat = QStringLiteral("dd.MM.yyyy");

// A flat 28×28 arrow button, used for the previous and next period.
QToolButton *ArrowButton(Qt::ArrowType arrow, const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(28, 28);
    return button;
}

// A flat text button for the first or last day of the period; its text comes from setFirstDay or
// setLastDay, and a click opens the date picker.
QToolButton *DayButton(const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The font is taken by value, so the caller's font is not changed; a pointSize of zero or less
// keeps the font's own size.
QFont Bold(QFont font, int pointSize = -1)
{
    font.setBold(true);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

// "abgeschlossen": white on green in a box with rounded corners.
class ClosedMarker final : public QLabel
{
public:
    // The margins keep the text clear of the rounded box's edges; the white text is readable only
    // because paintEvent fills the green box behind it.
    ClosedMarker(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setContentsMargins(8, 2, 8, 2);
        setFont(Bold(font()));
        SetTextColour(this, Qt::white);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x2e7d32));
            painter.drawRoundedRect(rect(), 3, 3);
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

// The member initialisers run in declaration order, and m_calendarPopup and m_planChoice are
// declared before the widgets that use them as parents. The Qt::Popup flag makes the calendar
// frame its own top-level window, which closes when the user clicks outside it.
PeriodBar::PeriodBar(QWidget *parent)
    : QWidget(parent),
      m_periodName(new QLabel(this)),
      m_firstDay(DayButton(QStringLiteral("GB_DatumVon"), this)),
      m_lastDay(DayButton(QStringLiteral("GB_DatumBis"), this)),
      m_picker(new QToolButton(this)),
      m_calendarPopup(new QFrame(this, Qt::Popup)),
      m_calendar(new QCalendarWidget(m_calendarPopup)),
      m_previous(ArrowButton(Qt::LeftArrow, QStringLiteral("PeriodPrevious"), this)),
      m_next(ArrowButton(Qt::RightArrow, QStringLiteral("PeriodNext"), this)),
      m_planChoice(new QWidget(this)),
      m_planBox(new QComboBox(m_planChoice)),
      m_planIdBox(new QComboBox(m_planChoice)),
      m_close(new QPushButton(QStringLiteral("&Abschließen"), this)),
      m_reopen(new QPushButton(QStringLiteral("&Zurückziehen"), this)),
      m_closedMarker(new ClosedMarker(QStringLiteral("abgeschlossen"), this))
{
    setObjectName(QStringLiteral("PeriodBar"));

    m_periodName->setObjectName(QStringLiteral("GB_Zeitraum"));
    m_periodName->setMinimumWidth(80);
    m_periodName->setAlignment(Qt::AlignCenter);
    m_periodName->setFont(Bold(m_periodName->font(), 11));
    m_firstDay->setFont(Bold(m_firstDay->font()));
    m_lastDay->setFont(Bold(m_lastDay->font()));

    m_picker->setObjectName(QStringLiteral("PlannerDatePicker1"));
    m_picker->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_picker->setIcon(ThemeIcon({"x-office-calendar", "view-calendar", "office-calendar"}, QStyle::SP_FileDialogDetailedView));
    m_picker->setIconSize(QSize(18, 18));
    m_picker->setAutoRaise(true);

    m_calendar->setObjectName(QStringLiteral("PlannerCalendar"));
    m_calendar->setGridVisible(false);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    // Weeks begin on Monday and the left column shows ISO week numbers, the same weeks that weekly
    // periods use.
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    auto *popupLayout = new QVBoxLayout(m_calendarPopup);
    popupLayout->setContentsMargins(1, 1, 1, 1);
    popupLayout->addWidget(m_calendar);
    m_calendarPopup->setFrameShape(QFrame::StyledPanel);

    m_planBox->setObjectName(QStringLiteral("cbb_wochenplan"));
    m_planBox->setMinimumWidth(110);
    m_planIdBox->setObjectName(QStringLiteral("cbb_wochenplanid"));
    // The id box is never added to a layout and stays hidden; it holds the plan id for the entry
    // at the same index of the plan box.
    m_planIdBox->hide();
    auto *planLayout = new QHBoxLayout(m_planChoice);
    planLayout->setContentsMargins(0, 0, 0, 0);
    planLayout->addWidget(m_planBox);
    // The whole plan choice stays hidden until setWeeklyPlanChoiceVisible(true).
    m_planChoice->hide();

    m_close->setObjectName(QStringLiteral("PeriodClose"));
    m_close->setToolTip(QStringLiteral("Zeitraum abschließen"));
    m_close->setIcon(ThemeIcon({"document-save", "emblem-readonly"}, QStyle::SP_DialogApplyButton));
    m_reopen->setObjectName(QStringLiteral("AdvGlassButton4"));
    m_reopen->setToolTip(QStringLiteral("Abschluss zurückziehen"));
    m_reopen->setIcon(ThemeIcon({"edit-undo", "document-revert"}, QStyle::SP_ArrowBack));
    // The bar itself never shows this button; its caller sets it visible when the shown period is
    // closed.
    m_reopen->hide();

    m_closedMarker->setObjectName(QStringLiteral("PeriodClosedMarker"));
    m_closedMarker->setToolTip(QStringLiteral("Dieser Zeitraum ist abgeschlossen."));
    m_closedMarker->hide();

    auto *dash = new QLabel(QStringLiteral("–"), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(m_previous);
    layout->addWidget(m_periodName);
    layout->addWidget(m_next);
    layout->addSpacing(10);
    layout->addWidget(m_firstDay);
    layout->addWidget(dash);
    layout->addWidget(m_lastDay);
    layout->addSpacing(6);
    layout->addWidget(m_picker);
    layout->addSpacing(10);
    layout->addWidget(m_closedMarker);
    // The stretch pushes the plan choice and the close and reopen buttons to the right edge.
    layout->addStretch(1);
    layout->addWidget(m_planChoice);
    layout->addSpacing(6);
    layout->addWidget(m_close);
    layout->addWidget(m_reopen);

    connect(m_previous, &QToolButton::clicked, this, &PeriodBar::previousPeriodRequested);
    connect(m_next, &QToolButton::clicked, this, &PeriodBar::nextPeriodRequested);
    connect(m_firstDay, &QToolButton::clicked, this, &PeriodBar::openDatePicker);
    connect(m_lastDay, &QToolButton::clicked, this, &PeriodBar::openDatePicker);
    connect(m_picker, &QToolButton::clicked, this, &PeriodBar::openDatePicker);
    // A single click and activation by Enter or double-click both choose the day.
    connect(m_calendar, &QCalendarWidget::clicked, this, &PeriodBar::chooseDay);
    connect(m_calendar, &QCalendarWidget::activated, this, &PeriodBar::chooseDay);
    connect(m_close, &QPushButton::clicked, this, &PeriodBar::closePeriodRequested);
    connect(m_reopen, &QPushButton::clicked, this, &PeriodBar::reopenPeriodRequested);
    // activated is emitted only when the user picks an entry, not when code fills the box or sets
    // its index, so refilling it reports no choice.
    connect(m_planBox, &QComboBox::activated, this, &PeriodBar::weeklyPlanChosen);
}

// findChildren reaches every tool button of the bar, including the arrow, day and picker buttons.
// The period name is coloured last, so its accent colour overrides the general text colour just
// given to it.
void PeriodBar::setColours(const WindowColours &colours)
{
    SetTextColour(this, colours.windowText);
    for (QToolButton *button : findChildren<QToolButton *>())
        SetTextColour(button, colours.windowText);
    SetTextColour(m_periodName, colours.windowAccent);
    m_background = colours.window;
    m_bottomLine = colours.border;
    update();
}

void PeriodBar::paintEvent(QPaintEvent *)
{
    // A default-constructed QColor is invalid, so before setColours runs nothing is painted and
    // the parent's background shows through.
    if (!m_background.isValid())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    // A one-pixel line along the bar's bottom edge.
    painter.fillRect(QRect(0, height() - 1, width(), 1), m_bottomLine);
}

void PeriodBar::setPeriodName(const QString &text)
{
    m_periodName->setText(text);
}

void PeriodBar::setFirstDay(const QString &text)
{
    m_firstDay->setText(text);
}

void PeriodBar::setLastDay(const QString &text)
{
    m_lastDay->setText(text);
}

QString PeriodBar::periodName() const
{
    return m_periodName->text();
}

QString PeriodBar::firstDay() const
{
    return m_firstDay->text();
}

QString PeriodBar::lastDay() const
{
    return m_lastDay->text();
}

// Changing the calendar's selection in code does not emit its clicked or activated signal, so this
// shows a date without reporting a choice.
void PeriodBar::setPickerDate(const QDate &date)
{
    m_calendar->setSelectedDate(date);
    m_picker->setToolTip(date.toString(PickerDateFormat));
}

QDate PeriodBar::pickerDate() const
{
    return m_calendar->selectedDate();
}

void PeriodBar::openDatePicker()
{
    m_calendar->setSelectedDate(pickerDate());
    m_calendarPopup->adjustSize();
    // The popup is a top-level window, so its position is the picker button's lower-left corner
    // mapped to screen coordinates.
    m_calendarPopup->move(m_picker->mapToGlobal(QPoint(0, m_picker->height())));
    m_calendarPopup->show();
    // The calendar receives the focus so that the days can be picked with the keyboard at once.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

bool PeriodBar::isDatePickerOpen() const
{
    return m_calendarPopup->isVisible();
}

QToolButton *PeriodBar::datePickerButton() const
{
    return m_picker;
}

QToolButton *PeriodBar::firstDayButton() const
{
    return m_firstDay;
}

QToolButton *PeriodBar::lastDayButton() const
{
    return m_lastDay;
}

QToolButton *PeriodBar::previousButton() const
{
    return m_previous;
}

QToolButton *PeriodBar::nextButton() const
{
    return m_next;
}

QPushButton *PeriodBar::closePeriodButton() const
{
    return m_close;
}

QPushButton *PeriodBar::reopenPeriodButton() const
{
    return m_reopen;
}

// The marker and the disabled close button always change together; the reopen button is left to
// the caller.
void PeriodBar::setPeriodClosed(bool closed)
{
    m_closedMarker->setVisible(closed);
    m_close->setEnabled(!closed);
}

bool PeriodBar::isPeriodClosed() const
{
    // isHidden reports the marker's own state even while the bar is off screen, where isVisible
    // would be false.
    return !m_closedMarker->isHidden();
}

QLabel *PeriodBar::closedMarker() const
{
    return m_closedMarker;
}

QComboBox *PeriodBar::weeklyPlanBox() const
{
    return m_planBox;
}

QComboBox *PeriodBar::weeklyPlanIdBox() const
{
    return m_planIdBox;
}

void PeriodBar::setWeeklyPlanChoiceVisible(bool visible)
{
    m_planChoice->setVisible(visible);
}

bool PeriodBar::isWeeklyPlanChoiceVisible() const
{
    // As with the marker, isHidden gives the explicitly set state even when the bar is not shown.
    return !m_planChoice->isHidden();
}

// The popup is hidden and the picker date updated before the signal goes out, so a listener
// already reads the chosen day from pickerDate(); a listener that refuses the day has to set the
// picker date back itself.
void PeriodBar::chooseDay(const QDate &date)
{
    m_calendarPopup->hide();
    setPickerDate(date);
    emit dayChosen(date);
}
