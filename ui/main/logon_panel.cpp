/*
 * Builds the logon form: a title, the user-ID and password fields, a hidden wait hint and two
 * buttons. It turns clicks and Return presses into the panel's logonRequested and cancelRequested
 * signals. Return in the user-ID field only moves on to the password, while Return there or a
 * click on the logon button asks for logon. WaitShownOnPanel wraps a SessionWait so the hint is
 * visible exactly while the wrapped wait runs.
 */
#include "ui/main/logon_panel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Logon names are stored in a column of 50 characters.
constexpr int MaxUserIdLength = 50;

} // namespace

LogonPanel::LogonPanel(QWidget *parent)
    : RoundedPanel(6, parent),
      m_title(new QLabel(QStringLiteral("Anmeldung"), this)),
      m_waitHint(new QLabel(this)),
      m_userId(new QLineEdit(this)),
      m_password(new QLineEdit(this)),
      m_logon(new QPushButton(QStringLiteral("&Anmelden"), this)),
      m_cancel(new QPushButton(QStringLiteral("A&bbrechen"), this))
{
    setObjectName(QStringLiteral("LogonPanel"));
    setFixedWidth(380);

    m_title->setObjectName(QStringLiteral("LogonTitle"));
    QFont large = m_title->font();
    large.setPointSize(14);
    m_title->setFont(large);

    m_userId->setObjectName(QStringLiteral("LogonUserId"));
    // Longer input cannot be typed or pasted, so a name never exceeds the stored column.
    m_userId->setMaxLength(MaxUserIdLength);
    m_password->setObjectName(QStringLiteral("LogonPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_logon->setObjectName(QStringLiteral("BTN_Anmeldung"));
    m_logon->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("LogonCancel"));

    auto *fields = new QFormLayout;
    fields->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(10);
    // The & marks give Alt shortcuts, and the buddy sends focus to the field. For example, Alt+U
    // focuses the user-ID.
    auto *userIdLabel = new QLabel(QStringLiteral("&User-ID:"), this);
    userIdLabel->setBuddy(m_userId);
    auto *passwordLabel = new QLabel(QStringLiteral("Pass&wort:"), this);
    passwordLabel->setBuddy(m_password);
    fields->addRow(userIdLabel, m_userId);
    fields->addRow(passwordLabel, m_password);

    m_waitHint->setObjectName(QStringLiteral("LogonWaitHint"));
    m_waitHint->setWordWrap(true);
    m_waitHint->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_logon);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 22);
    layout->setSpacing(16);
    layout->addWidget(m_title);
    layout->addLayout(fields);
    layout->addWidget(m_waitHint);
    layout->addLayout(buttons);

    connect(m_logon, &QPushButton::clicked, this, &LogonPanel::logonRequested);
    connect(m_cancel, &QPushButton::clicked, this, &LogonPanel::cancelRequested);
    connect(m_userId, &QLineEdit::returnPressed, this, &LogonPanel::focusPassword);
    // Return in the password field asks for logon just like the button.
    connect(m_password, &QLineEdit::returnPressed, this, &LogonPanel::logonRequested);
}

void LogonPanel::setColours(const WindowColours &colours)
{
    setPanelColours(colours.base, colours.border, colours.text);
    SetTextColour(m_title, colours.baseAccent);
}

QString LogonPanel::userId() const
{
    return m_userId->text();
}

QString LogonPanel::password() const
{
    return m_password->text();
}

QLineEdit *LogonPanel::userIdEdit() const
{
    return m_userId;
}

QLineEdit *LogonPanel::passwordEdit() const
{
    return m_password;
}

QPushButton *LogonPanel::logonButton() const
{
    return m_logon;
}

QPushButton *LogonPanel::cancelButton() const
{
    return m_cancel;
}

void LogonPanel::clearFields()
{
    m_userId->clear();
    m_password->clear();
}

void LogonPanel::focusUserId()
{
    m_userId->setFocus(Qt::OtherFocusReason);
}

void LogonPanel::focusPassword()
{
    m_password->setFocus(Qt::OtherFocusReason);
}

void LogonPanel::showWaitHint(std::chrono::seconds pause)
{
    // The pause is shown in whole seconds, as passed by the caller.
    m_waitHint->setText(QStringLiteral("Nach fehlgeschlagenen Anmeldungen wird die nächste Prüfung um %1 Sekunden "
                                       "verzögert. Bitte warten …")
                            .arg(pause.count()));
    m_waitHint->show();
}

void LogonPanel::hideWaitHint()
{
    m_waitHint->hide();
    // The text is cleared as well, so an old pause is never left behind in the hidden label.
    m_waitHint->clear();
}

QLabel *LogonPanel::waitHint() const
{
    return m_waitHint;
}

SessionWait WaitShownOnPanel(LogonPanel &panel, SessionWait wait)
{
    // The panel is captured by reference, so it must outlive the returned SessionWait. The wrapped
    // wait is moved into the lambda.
    return [&panel, wait = std::move(wait)](std::chrono::milliseconds pause) {
        // duration_cast truncates: 2500 ms shows 2 seconds, and any pause under 1000 ms shows 0.
        panel.showWaitHint(std::chrono::duration_cast<std::chrono::seconds>(pause));
        // The guard's destructor hides the hint when the wait returns and also when it throws,
        // since it runs during unwinding.
        struct HideAtEnd {
            LogonPanel &panel;
            ~HideAtEnd() { panel.hideWaitHint(); }
        } hide{panel};
        wait(pause);
    };
}
