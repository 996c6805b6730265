/*
 * Shows an error as a panel laid over its parent widget. showMessage sets the text, disables the
 * guarded widget, shows and centres the panel and gives OK the focus. OK calls acknowledge, which
 * hides the panel, re-enables and focuses the guarded widget and emits acknowledged. A filter on
 * the parent re-centres the panel while it is visible.
 */
#include "ui/main/error_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int PreferredWidth = 440;
// The gap kept to each side of the parent when the parent is narrow.
constexpr int ParentMargin = 24;

} // namespace

ErrorPanel::ErrorPanel(QWidget *parent)
    : RoundedPanel(5, parent), m_text(new QLabel(this)), m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("ErrorPanel"));
    // A note's pale yellow in every design.
    setPanelColours(QColor(0xfff8e6), QColor(0xe2b650), Qt::black);

    auto *icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    m_text->setObjectName(QStringLiteral("ErrorPanelText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_ok->setObjectName(QStringLiteral("ErrorPanelOk"));
    // As the default button, OK is triggered by Enter.
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(90);
    connect(m_ok, &QPushButton::clicked, this, &ErrorPanel::acknowledge);

    auto *message = new QHBoxLayout;
    message->setSpacing(14);
    message->addWidget(icon);
    message->addWidget(m_text, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(14);
    layout->addLayout(message);
    layout->addLayout(buttons);

    // The parent must not be null: it is dereferenced here and in centreInParent.
    parent->installEventFilter(this);
    hide();
}

void ErrorPanel::setGuardedWidget(QWidget *widget)
{
    m_guarded = widget;
}

QWidget *ErrorPanel::guardedWidget() const
{
    return m_guarded;
}

void ErrorPanel::showMessage(const QString &text)
{
    m_text->setText(text);
    // With no guarded widget, only the panel is shown and nothing is disabled.
    if (m_guarded)
        m_guarded->setEnabled(false);
    show();
    raise();
    // Centred after show(), so the size comes from the new text.
    centreInParent();
    m_ok->setFocus(Qt::OtherFocusReason);
}

QString ErrorPanel::message() const
{
    return m_text->text();
}

QPushButton *ErrorPanel::okButton() const
{
    return m_ok;
}

void ErrorPanel::acknowledge()
{
    hide();
    if (m_guarded) {
        m_guarded->setEnabled(true);
        m_guarded->setFocus(Qt::OtherFocusReason);
    }
    emit acknowledged();
}

bool ErrorPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Resizes are only acted on while the panel is visible; a hidden panel is placed again by the
    // next showMessage.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        centreInParent();
    return RoundedPanel::eventFilter(watched, event);
}

void ErrorPanel::centreInParent()
{
    const QRect area = parentWidget()->rect();
    // Example: a parent 600 wide gives min(440, 552) = 440; one 300 wide gives 252, but never less
    // than the minimum width hint.
    const int width = std::max(std::min(PreferredWidth, area.width() - 2 * ParentMargin), minimumSizeHint().width());
    // heightForWidth is the height of the wrapped text at that width; the minimum height hint is
    // used when it is larger.
    const int height = std::max(heightForWidth(width), minimumSizeHint().height());
    QRect placed(0, 0, width, height);
    placed.moveCenter(area.center());
    setGeometry(placed);
}
