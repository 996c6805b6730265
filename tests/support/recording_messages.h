#pragma once

#include "core/user_messages.h"

#include <QList>
#include <QString>
#include <deque>

// Records every message the code under test shows and answers questions from
// a queue (no when the queue is empty). Installs itself for its lifetime.
class RecordingMessages final : public UserMessages
{
public:
    struct Shown {
        QString type; // "error", "information", "warning", "question"
        QString title;
        QString text;
    };

    RecordingMessages() { installMessages(this); }
    ~RecordingMessages() override { installMessages(nullptr); }

    void error(const QString &title, const QString &text) override { shown.append({QStringLiteral("error"), title, text}); }
    void information(const QString &title, const QString &text) override { shown.append({QStringLiteral("information"), title, text}); }
    void warning(const QString &title, const QString &text) override { shown.append({QStringLiteral("warning"), title, text}); }
    bool question(const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("question"), title, text});
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QStringList texts() const
    {
        QStringList result;
        for (const Shown &s : shown)
            result << s.text;
        return result;
    }

    QList<Shown> shown;
    std::deque<bool> answers;
};
