#pragma once

#include "ui/main/window_colours.h"

#include <QColor>
#include <QList>

struct AccountSummary;

class QGridLayout;
class QLabel;
class QPushButton;

// Shows a time value; a negative one is marked (dynamic property "negative")
// and shown in the red readable on the panel's background.
void ShowTimeValue(QLabel *value, const QString &text, bool negative);
bool IsShownNegative(const QLabel *value);

// A framed panel with an optional caption bar over a grid of labels.
class CaptionedPanel : public RoundedPanel
{
    Q_OBJECT

public:
    CaptionedPanel(const QString &caption, QWidget *parent);

    QString caption() const;

    // The design's colours: panel, border, texts, caption bar, negative values.
    void setColours(const WindowColours &colours);

protected:
    void paintEvent(QPaintEvent *event) override;
    QGridLayout *body() const;
    // A label of the body with the given object name (for later lookup).
    QLabel *addLabel(const QString &text, const QString &objectName = QString());

private:
    QLabel *m_caption;
    QGridLayout *m_body;
    QColor m_captionBar;
};

// "  Allgemeine Angaben": the shown employee's name, contractual working
// time and settlement kind, and the account balance as a coloured button.
class GeneralInfoPanel : public CaptionedPanel
{
    Q_OBJECT

public:
    explicit GeneralInfoPanel(QWidget *parent = nullptr);

    void setLastName(const QString &text);
    void setFirstName(const QString &text);
    void setWorkingTime(const QString &text);   // "- Arbeitszeit:"
    void setSettlementKind(const QString &text); // "- Zeitraum:" (`LBLZeitraum`)

    QString lastName() const;
    QString firstName() const;
    QString workingTime() const;
    QString settlementKind() const;

    // `LBLKtoStand`
    QPushButton *balanceButton() const;
    void setBalance(const QString &text);
    QString balance() const;
    void setBalanceColours(const QColor &background, const QColor &text);
    QColor balanceBackground() const;
    QColor balanceTextColour() const;

private:
    QLabel *m_lastName;
    QLabel *m_firstName;
    QLabel *m_workingTime;
    QLabel *m_settlementKind;
    QPushButton *m_balance;
    QColor m_balanceBackground;
    QColor m_balanceText;
};

// "  Tastaturkürzel": the legend of the absence types (name and one-letter
// code per slot) and the half-day mark.
class AbsenceLegendPanel : public CaptionedPanel
{
    Q_OBJECT

public:
    static constexpr int SlotCount = 14;

    explicit AbsenceLegendPanel(QWidget *parent = nullptr);

    // slot 1 … 14
    void setAbsenceType(int slot, const QString &name, const QString &code);
    QLabel *nameLabel(int slot) const;
    QLabel *codeLabel(int slot) const;
    QLabel *halfDayLabel() const;

private:
    QList<QLabel *> m_names;
    QList<QLabel *> m_codes;
    QLabel *m_halfDay;
};

// The totals of the shown period: actual, target, difference and the
// deviation recorded when the period was closed, with the marker that the
// period changed after closing.
class PeriodTotalsPanel : public CaptionedPanel
{
    Q_OBJECT

public:
    explicit PeriodTotalsPanel(QWidget *parent = nullptr);

    void setActualTime(const QString &text);                         // `LBLIstZeit`
    void setTargetTime(const QString &text);                         // `LBLSollZeit`
    void setDifference(const QString &text, bool negative);          // `LBLDifferenz`
    void setTransferredTime(const QString &text, bool negative);     // `Label8`
    void setChangedAfterClosingMarkerVisible(bool visible);          // `img_Differenz`

    QString actualTime() const;
    QString targetTime() const;
    QString difference() const;
    QString transferredTime() const;
    QLabel *differenceLabel() const;
    QLabel *transferredTimeLabel() const;
    QLabel *changedAfterClosingMarker() const;

private:
    QLabel *m_actual;
    QLabel *m_target;
    QLabel *m_differenceCaption;
    QLabel *m_difference;
    QLabel *m_transferredCaption;
    QLabel *m_transferred;
    QLabel *m_marker;
};

// The account summary of the year page: the carry-over from the previous
// year, the year's own result, the subtotal before the paid-out overtime,
// the paid-out overtime and the balance (carry-over + result = subtotal,
// less paid-out = balance).
class AccountSummaryPanel : public CaptionedPanel
{
    Q_OBJECT

public:
    explicit AccountSummaryPanel(QWidget *parent = nullptr);

    void showSummary(const AccountSummary &summary);
    void clear();

    QLabel *carryOverCaption() const; // `Label21`: "Übertrag:" or "Gen. Übertrag:"
    QLabel *carryOver() const;        // `Label25`
    QLabel *yearResult() const;       // `Label26`
    QLabel *subtotal() const;         // `Label23`
    QLabel *paidOut() const;          // `Label33`
    QLabel *balance() const;          // `Label35`

private:
    QLabel *m_carryOverCaption;
    QLabel *m_carryOver;
    QLabel *m_yearResult;
    QLabel *m_subtotal;
    QLabel *m_paidOut;
    QLabel *m_balance;
};
