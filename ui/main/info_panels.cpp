/*
 * Builds the framed information panels of the main window on RoundedPanel: a captioned base whose
 * body is a grid, and four panels that place caption labels and value labels in that grid. Time
 * values go through ShowTimeValue, which keeps the sign in the label's "negative" property and
 * takes the red from the "negativeColour" property that setColours stores on the panel. When that
 * colour changes, the panel recolours its marked direct child labels. Value labels carry object
 * names for lookup elsewhere, and each panel keeps pointers to them for its setters and getters.
 */
#include "ui/main/info_panels.h"

#include "accounts/periods.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A label that gives up width before the panel does; long texts are cut.
QLabel *Shrinkable(QLabel *label)
{
    // The Ignored horizontal policy lets the layout make the label narrower than its text, so a
    // long name is cut instead of widening the panel.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// Makes a bold copy of the label's current font, sets it and returns the same label, so calls can
// be chained inside member initialisers, as in Shrinkable(BoldCopy(addLabel(...))).
QLabel *BoldCopy(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

namespace {

constexpr qreal PanelRadius = 4;
const char *const NegativeColourProperty = "negativeColour";

// A negative value in the red the panel gives it; any other in the panel's text colour.
void ShowInItsColour(QLabel *value)
{
    // The colour is read from the label's parent, so the label must be a direct child of the
    // panel. Until setColours has run, the colour is invalid and a negative label keeps the
    // panel's ordinary colours.
    const QColor negative = value->parentWidget()->property(NegativeColourProperty).value<QColor>();
    if (IsShownNegative(value) && negative.isValid())
        SetTextColour(value, negative);
    else
        value->setPalette(QPalette()); // the panel's colours again
}

} // namespace

void ShowTimeValue(QLabel *value, const QString &text, bool negative)
{
    value->setText(text);
    // The text is always replaced, but the colour is touched only when the sign changes. A label
    // that never had the property counts as not negative, so a first call with false changes only
    // the text.
    if (IsShownNegative(value) == negative)
        return;
    value->setProperty("negative", negative);
    ShowInItsColour(value);
}

bool IsShownNegative(const QLabel *value)
{
    return value->property("negative").toBool();
}

// ---------------------------------------------------------------------------

CaptionedPanel::CaptionedPanel(const QString &caption, QWidget *parent)
    : RoundedPanel(PanelRadius, parent), m_caption(new QLabel(caption, this)), m_body(new QGridLayout)
{
    setProperty("infoPanel", true);

    m_caption->setObjectName(QStringLiteral("PanelCaption"));
    // An empty caption hides the bar, and paintEvent then draws nothing over the panel.
    // PeriodTotalsPanel is built this way.
    m_caption->setVisible(!caption.isEmpty());
    // Room for the bar around the caption and its bottom line (see paintEvent).
    m_caption->setContentsMargins(6, 3, 2, 4);
    BoldCopy(m_caption);

    // The body's margins are separate from the outer layout, whose margins are zero, so the
    // caption bar can reach the panel's edges while the grid stays indented.
    m_body->setContentsMargins(10, 6, 10, 8);
    m_body->setHorizontalSpacing(8);
    m_body->setVerticalSpacing(3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addLayout(m_body);
}

void CaptionedPanel::setColours(const WindowColours &colours)
{
    setPanelColours(colours.base, colours.border, colours.text);
    SetTextColour(m_caption, colours.buttonText);
    // Labels are recoloured only when the negative colour actually changes, and only the direct
    // children that are currently marked negative. Labels shown as positive already use the panel
    // palette.
    if (property(NegativeColourProperty).value<QColor>() != colours.negative) {
        setProperty(NegativeColourProperty, colours.negative);
        for (QLabel *label : findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (IsShownNegative(label))
                ShowInItsColour(label);
        }
    }
    // Kept for paintEvent. As long as it is invalid, no bar is drawn.
    m_captionBar = colours.button;
    update();
}

void CaptionedPanel::paintEvent(QPaintEvent *event)
{
    RoundedPanel::paintEvent(event);
    // The base panel is painted first, and the bar only over it when there is a visible caption
    // and a bar colour.
    if (m_caption->isHidden() || !m_captionBar.isValid())
        return;
    // The caption bar fills the panel's top inside the border line, with the
    // panel's rounded corners, and ends in a line of the border colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath inside;
    // The clip is the panel shrunk by one pixel on each side, with a radius one smaller. The bar
    // therefore leaves the outermost pixel ring free and follows the rounded top corners: with
    // PanelRadius 4 the clip's corners have radius 3.
    inside.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius() - 1, radius() - 1);
    painter.setClipPath(inside);
    // The caption's geometry includes the contents margins set in the constructor, so the bar
    // covers them too. The bottom margin of 4 leaves room for the line drawn on the bar's last
    // row.
    const QRect bar = m_caption->geometry();
    painter.fillRect(bar, m_captionBar);
    // A line one pixel high on the caption's bottom row, in the panel's border colour.
    painter.fillRect(QRect(bar.left(), bar.bottom(), bar.width(), 1), border());
}

QString CaptionedPanel::caption() const
{
    return m_caption->text();
}

QGridLayout *CaptionedPanel::body() const
{
    return m_body;
}

QLabel *CaptionedPanel::addLabel(const QString &text, const QString &objectName)
{
    // Parented to the panel itself, so every label is a direct child. The negative-colour search
    // in setColours and the parentWidget lookup in ShowInItsColour both rely on this.
    auto *label = new QLabel(text, this);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

// ---------------------------------------------------------------------------

GeneralInfoPanel::GeneralInfoPanel(QWidget *parent)
    : CaptionedPanel(QStringLiteral("  Allgemeine Angaben"), parent),
      m_lastName(Shrinkable(BoldCopy(addLabel(QString(), QStringLiteral("LBLNachname"))))),
      m_firstName(Shrinkable(BoldCopy(addLabel(QString(), QStringLiteral("LBLVorname"))))),
      m_workingTime(Shrinkable(BoldCopy(addLabel(QString(), QStringLiteral("LBLArbeitszeit"))))),
      m_settlementKind(Shrinkable(BoldCopy(addLabel(QString(), QStringLiteral("LBLZeitraum"))))),
      m_balance(new QPushButton(this))
{
    setObjectName(QStringLiteral("GeneralInfoPanel"));
    m_balance->setObjectName(QStringLiteral("LBLKtoStand"));
    // Keeps the button visible as a block even when the balance text is short or empty.
    m_balance->setMinimumWidth(90);
    // A click on the balance does not take keyboard focus away from other widgets.
    m_balance->setFocusPolicy(Qt::NoFocus);

    auto *agreed = addLabel(QStringLiteral("vertraglich vereinbarte"));
    QFont italic = agreed->font();
    italic.setItalic(true);
    agreed->setFont(italic);

    QGridLayout *grid = body();
    grid->addWidget(addLabel(QStringLiteral("Nachname:")), 0, 0);
    grid->addWidget(m_lastName, 0, 1);
    grid->addWidget(addLabel(QStringLiteral("Vorname:")), 1, 0);
    grid->addWidget(m_firstName, 1, 1);
    // The italic line spans both columns in row 2 and introduces the two dash rows below it.
    grid->addWidget(agreed, 2, 0, 1, 2);
    grid->addWidget(addLabel(QStringLiteral("- Arbeitszeit:")), 3, 0);
    grid->addWidget(m_workingTime, 3, 1);
    grid->addWidget(addLabel(QStringLiteral("- Zeitraum:")), 4, 0);
    grid->addWidget(m_settlementKind, 4, 1);
    grid->addWidget(addLabel(QStringLiteral("Kontostand:")), 5, 0);
    grid->addWidget(m_balance, 5, 1, Qt::AlignLeft);
    // Column 1 takes all extra width, so the captions in column 0 keep their natural size.
    grid->setColumnStretch(1, 1);

    // Until a balance is known the button is black with white text.
    setBalanceColours(Qt::black, Qt::white);
}

void GeneralInfoPanel::setLastName(const QString &text)
{
    m_lastName->setText(text);
}

void GeneralInfoPanel::setFirstName(const QString &text)
{
    m_firstName->setText(text);
}

void GeneralInfoPanel::setWorkingTime(const QString &text)
{
    m_workingTime->setText(text);
}

void GeneralInfoPanel::setSettlementKind(const QString &text)
{
    m_settlementKind->setText(text);
}

QString GeneralInfoPanel::lastName() const
{
    return m_lastName->text();
}

QString GeneralInfoPanel::firstName() const
{
    return m_firstName->text();
}

QString GeneralInfoPanel::workingTime() const
{
    return m_workingTime->text();
}

QString GeneralInfoPanel::settlementKind() const
{
    return m_settlementKind->text();
}

QPushButton *GeneralInfoPanel::balanceButton() const
{
    return m_balance;
}

void GeneralInfoPanel::setBalance(const QString &text)
{
    m_balance->setText(text);
}

QString GeneralInfoPanel::balance() const
{
    return m_balance->text();
}

void GeneralInfoPanel::setBalanceColours(const QColor &background, const QColor &text)
{
    m_balanceBackground = background;
    m_balanceText = text;
    // The whole style sheet is replaced on each call, using the colours' #rrggbb names. For
    // example, black on white text gives "background-color: #000000; color: #ffffff". The two
    // colours are also stored so the getters can return them.
    m_balance->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid #5b6573;"
                                            " border-radius: 3px; padding: 3px 12px; font-weight: bold; }")
                                 .arg(background.name(), text.name()));
}

QColor GeneralInfoPanel::balanceBackground() const
{
    return m_balanceBackground;
}

QColor GeneralInfoPanel::balanceTextColour() const
{
    return m_balanceText;
}

// ---------------------------------------------------------------------------

AbsenceLegendPanel::AbsenceLegendPanel(QWidget *parent)
    : CaptionedPanel(QStringLiteral("  Tastaturkürzel"), parent),
      m_halfDay(addLabel(QStringLiteral("halber Tag   =   +"), QStringLiteral("LegendHalfDay")))
{
    setObjectName(QStringLiteral("AbsenceLegendPanel"));
    // One type per line, so that a long name such as "Schule/Fortbildung"
    // has the panel's whole width.
    QGridLayout *grid = body();
    // Slots are 1-based, as in setAbsenceType: slot n sits in grid row n − 1. Every slot starts
    // hidden until a type is set for it.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        auto *name = Shrinkable(addLabel(QString(), QStringLiteral("LegendName%1").arg(slot)));
        auto *code = BoldCopy(addLabel(QString(), QStringLiteral("LegendCode%1").arg(slot)));
        code->setAlignment(Qt::AlignCenter);
        code->setMinimumWidth(14);
        grid->addWidget(name, slot - 1, 0);
        grid->addWidget(code, slot - 1, 1);
        m_names.append(name);
        m_codes.append(code);
        name->hide();
        code->hide();
    }
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(1);
    grid->setColumnStretch(0, 1);
    // The half-day line is placed in row SlotCount (14), below all slots, spanning both columns.
    grid->addWidget(m_halfDay, SlotCount, 0, 1, 2);
}

void AbsenceLegendPanel::setAbsenceType(int slot, const QString &name, const QString &code)
{
    // A slot outside 1 … 14 is ignored without notice. nameLabel and codeLabel return null for
    // such slots.
    if (slot < 1 || slot > SlotCount)
        return;
    m_names[slot - 1]->setText(name);
    m_names[slot - 1]->setToolTip(name); // a very long name is cut
    m_codes[slot - 1]->setText(code);
    // A slot without a type takes no line.
    const bool used = !name.isEmpty() || !code.isEmpty();
    m_names[slot - 1]->setVisible(used);
    m_codes[slot - 1]->setVisible(used);
}

QLabel *AbsenceLegendPanel::nameLabel(int slot) const
{
    return slot >= 1 && slot <= SlotCount ? m_names[slot - 1] : nullptr;
}

QLabel *AbsenceLegendPanel::codeLabel(int slot) const
{
    return slot >= 1 && slot <= SlotCount ? m_codes[slot - 1] : nullptr;
}

QLabel *AbsenceLegendPanel::halfDayLabel() const
{
    return m_halfDay;
}

// ---------------------------------------------------------------------------

PeriodTotalsPanel::PeriodTotalsPanel(QWidget *parent)
    : CaptionedPanel(QString(), parent),
      m_actual(BoldCopy(addLabel(QString(), QStringLiteral("LBLIstZeit")))),
      m_target(BoldCopy(addLabel(QString(), QStringLiteral("LBLSollZeit")))),
      m_differenceCaption(addLabel(QStringLiteral("Differenz:"))),
      m_difference(BoldCopy(addLabel(QString(), QStringLiteral("LBLDifferenz")))),
      m_transferredCaption(addLabel(QStringLiteral("Übertragene Zeit:"))),
      m_transferred(BoldCopy(addLabel(QString(), QStringLiteral("Label8")))),
      m_marker(addLabel(QString(), QStringLiteral("img_Differenz")))
{
    setObjectName(QStringLiteral("PeriodTotalsPanel"));
    // The small-icon size is also used as the minimum width of column 2, so the grid keeps room
    // for the marker while it is hidden and the values do not move when it appears.
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_marker->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    m_marker->hide();

    // All four values are right-aligned so their last digits line up.
    for (QLabel *value : {m_actual, m_target, m_difference, m_transferred})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QGridLayout *grid = body();
    grid->addWidget(addLabel(QStringLiteral("Ist-Zeit:")), 0, 0);
    grid->addWidget(m_actual, 0, 1);
    grid->addWidget(addLabel(QStringLiteral("Soll-Zeit:")), 1, 0);
    grid->addWidget(m_target, 1, 1);
    grid->addWidget(m_differenceCaption, 2, 0);
    grid->addWidget(m_difference, 2, 1);
    grid->addWidget(m_transferredCaption, 3, 0);
    grid->addWidget(m_transferred, 3, 1);
    grid->addWidget(m_marker, 3, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, iconSize);
}

void PeriodTotalsPanel::setActualTime(const QString &text)
{
    m_actual->setText(text);
}

void PeriodTotalsPanel::setTargetTime(const QString &text)
{
    m_target->setText(text);
}

void PeriodTotalsPanel::setDifference(const QString &text, bool negative)
{
    // Only the difference and the transferred time go through ShowTimeValue and can turn red;
    // actual and target time are plain text.
    ShowTimeValue(m_difference, text, negative);
}

void PeriodTotalsPanel::setTransferredTime(const QString &text, bool negative)
{
    ShowTimeValue(m_transferred, text, negative);
}

void PeriodTotalsPanel::setChangedAfterClosingMarkerVisible(bool visible)
{
    m_marker->setVisible(visible);
}

QString PeriodTotalsPanel::actualTime() const
{
    return m_actual->text();
}

QString PeriodTotalsPanel::targetTime() const
{
    return m_target->text();
}

QString PeriodTotalsPanel::difference() const
{
    return m_difference->text();
}

QString PeriodTotalsPanel::transferredTime() const
{
    return m_transferred->text();
}

QLabel *PeriodTotalsPanel::differenceLabel() const
{
    return m_difference;
}

QLabel *PeriodTotalsPanel::transferredTimeLabel() const
{
    return m_transferred;
}

QLabel *PeriodTotalsPanel::changedAfterClosingMarker() const
{
    return m_marker;
}

// ---------------------------------------------------------------------------

AccountSummaryPanel::AccountSummaryPanel(QWidget *parent)
    : CaptionedPanel(QStringLiteral("  Jahreskonto"), parent),
      m_carryOverCaption(addLabel(QStringLiteral("Übertrag:"), QStringLiteral("Label21"))),
      m_carryOver(BoldCopy(addLabel(QString(), QStringLiteral("Label25")))),
      m_yearResult(BoldCopy(addLabel(QString(), QStringLiteral("Label26")))),
      m_subtotal(BoldCopy(addLabel(QString(), QStringLiteral("Label23")))),
      m_paidOut(BoldCopy(addLabel(QString(), QStringLiteral("Label33")))),
      m_balance(BoldCopy(addLabel(QString(), QStringLiteral("Label35"))))
{
    setObjectName(QStringLiteral("AccountSummaryPanel"));
    // Caption and value pairs in row order. The first caption is a member because showSummary
    // replaces its text.
    const QList<QPair<QLabel *, QLabel *>> rows = {
        {m_carryOverCaption, m_carryOver},
        {addLabel(QStringLiteral("Jahresergebnis:")), m_yearResult},
        {addLabel(QStringLiteral("Zwischensumme:")), m_subtotal},
        {addLabel(QStringLiteral("./. Ausbez. Überstunden:")), m_paidOut},
        {addLabel(QStringLiteral("Kontostand:")), m_balance},
    };
    QGridLayout *grid = body();
    // Each pair goes into grid row `row`: the caption in column 0 and the right-aligned value in
    // column 1.
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows[row].first, row, 0);
        grid->addWidget(rows[row].second, row, 1);
        rows[row].second->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    grid->setColumnStretch(1, 1);
    // Sets the default carry-over caption and empty, uncoloured values from the start.
    clear();
}

void AccountSummaryPanel::showSummary(const AccountSummary &summary)
{
    m_carryOverCaption->setText(summary.carryOverCaption);
    ShowTimeValue(m_carryOver, summary.carryOver, summary.carryOverNegative);
    ShowTimeValue(m_yearResult, summary.yearResult, summary.yearResultNegative);
    ShowTimeValue(m_subtotal, summary.subtotal, summary.subtotalNegative);
    // The paid-out value is coloured by paidOutHighlighted rather than by a sign, through the same
    // "negative" mark.
    ShowTimeValue(m_paidOut, summary.paidOut, summary.paidOutHighlighted);
    ShowTimeValue(m_balance, summary.balance, summary.balanceNegative);
}

void AccountSummaryPanel::clear()
{
    m_carryOverCaption->setText(QStringLiteral("Übertrag:"));
    // Empty text with negative set to false removes each label's mark and its red.
    for (QLabel *value : {m_carryOver, m_yearResult, m_subtotal, m_paidOut, m_balance})
        ShowTimeValue(value, QString(), false);
}

QLabel *AccountSummaryPanel::carryOverCaption() const
{
    return m_carryOverCaption;
}

QLabel *AccountSummaryPanel::carryOver() const
{
    return m_carryOver;
}

QLabel *AccountSummaryPanel::yearResult() const
{
    return m_yearResult;
}

QLabel *AccountSummaryPanel::subtotal() const
{
    return m_subtotal;
}

QLabel *AccountSummaryPanel::paidOut() const
{
    return m_paidOut;
}

QLabel *AccountSummaryPanel::balance() const
{
    return m_balance;
}
