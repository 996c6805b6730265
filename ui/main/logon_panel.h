#pragma once

#include "ui/main/window_colours.h"

#include <chrono>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The panel in the middle of the main window that asks for user id and
// password while nobody is logged on. It only collects the input; the
// session code checks it.
class LogonPanel : public RoundedPanel
{
    Q_OBJECT

public:
    explicit LogonPanel(QWidget *parent = nullptr);

    // The design's colours: panel, border, texts and the title's accent.
    void setColours(const WindowColours &colours);

    QString userId() const;
    QString password() const;

    QLineEdit *userIdEdit() const;
    QLineEdit *passwordEdit() const;
    QPushButton *logonButton() const;  // "&Anmelden"
    QPushButton *cancelButton() const; // "A&bbrechen"

    void clearFields();
    void focusUserId();
    void focusPassword();

    // The line under the fields that says why the check waits after failed
    // logons; hidden otherwise.
    void showWaitHint(std::chrono::seconds pause);
    void hideWaitHint();
    QLabel *waitHint() const;

signals:
    void logonRequested();
    void cancelRequested();

private:
    QLabel *m_title;
    QLabel *m_waitHint;
    QLineEdit *m_userId;
    QLineEdit *m_password;
    QPushButton *m_logon;
    QPushButton *m_cancel;
};

using SessionWait = std::function<void(std::chrono::milliseconds)>;

// The wait after failed logons with its reason shown on the panel meanwhile.
SessionWait WaitShownOnPanel(LogonPanel &panel, SessionWait wait);
