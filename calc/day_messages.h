#pragma once

#include "calc/working_time_rules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// A message the day computation would show. Most go to the main window's
// error panel (`ShowEntryError`); one rule uses a dialog box titled
// "Eingabefehler:" with an OK button and an error icon instead.
struct DayMessage {
    enum class Channel { ShowEntryError, ErrorDialog };
    Channel channel = Channel::ShowEntryError;
    QString text;

    bool operator==(const DayMessage &) const = default;
};

inline constexpr const char *kEntryErrorDialogTitle = "Eingabefehler:";

// The texts of one channel, in the order they are shown.
inline QStringList MessageTexts(const QList<DayMessage> &messages, DayMessage::Channel channel)
{
    QStringList texts;
    for (const DayMessage &message : messages)
        if (message.channel == channel)
            texts << message.text;
    return texts;
}

// The messages of one save in the order they are shown.
class DayMessageLog
{
public:
    void ShowEntryError(const QString &text) { m_messages.append({DayMessage::Channel::ShowEntryError, text}); }
    void showErrorDialog(const QString &text) { m_messages.append({DayMessage::Channel::ErrorDialog, text}); }

    // Shows the message about unusable rule values of the time definition the
    // first time a step needs one of them; later needs in the same save add nothing.
    void reportUnusableRuleValues(const WorkingTimeRules &rules)
    {
        if (m_unusableRulesReported)
            return;
        m_unusableRulesReported = true;
        ShowEntryError(UnusableRuleValuesMessage(UnusableRuleValues(rules)));
    }

    const QList<DayMessage> &messages() const { return m_messages; }
    // Hands the messages over, leaving the log empty.
    QList<DayMessage> takeMessages() { return std::exchange(m_messages, {}); }

private:
    QList<DayMessage> m_messages;
    bool m_unusableRulesReported = false;
};
