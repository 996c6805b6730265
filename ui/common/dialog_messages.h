#pragma once

#include "core/user_messages.h"

// The message boxes of both programs: German buttons, one icon for each kind.
class DialogMessages final : public UserMessages
{
public:
    void error(const QString &title, const QString &text) override;
    void information(const QString &title, const QString &text) override;
    void warning(const QString &title, const QString &text) override;
    bool question(const QString &title, const QString &text) override;
};
