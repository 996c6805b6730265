#pragma once

#include <QString>

// Every message box of the system goes through this one interface: the
// program installs a sink that shows real dialogs, tests install one that
// records the texts and answers questions.
class UserMessages
{
public:
    virtual ~UserMessages() = default;
    virtual void error(const QString &title, const QString &text) = 0;
    virtual void information(const QString &title, const QString &text) = 0;
    virtual void warning(const QString &title, const QString &text) = 0;
    // True for "Ja"/"OK", false for "Nein"/"Abbrechen".
    virtual bool question(const QString &title, const QString &text) = 0;
};

// The process-wide sink. Until one is installed, messages go to stderr and
// questions are answered with no.
UserMessages &messages();
void installMessages(UserMessages *sink);
