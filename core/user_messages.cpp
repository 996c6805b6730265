/*
 * Routes all message boxes through one replaceable sink pointer. It starts at a stderr printer,
 * and installMessages swaps it for another sink or puts the printer back.
 */
#include "core/user_messages.h"

#include <QTextStream>

namespace {

class StderrMessages final : public UserMessages
{
public:
    void error(const QString &title, const QString &text) override { print(title, text); }
    void information(const QString &title, const QString &text) override { print(title, text); }
    void warning(const QString &title, const QString &text) override { print(title, text); }
    bool question(const QString &title, const QString &text) override
    {
        print(title, text);
        // The fallback answers every question with no, so a confirmation asked before a sink is
        // installed refuses the action.
        return false;
    }

private:
    static void print(const QString &title, const QString &text)
    {
        // One line per message: the title, a space, the text.
        QTextStream(stderr) << title << ' ' << text << '\n';
    }
};

StderrMessages fallbackSink;
UserMessages *currentSink = &fallbackSink;

} // namespace

UserMessages &messages()
{
    return *currentSink;
}

void installMessages(UserMessages *sink)
{
    // Passing null restores the stderr fallback, so messages() never returns through a null
    // pointer.
    currentSink = sink ? sink : &fallbackSink;
}
