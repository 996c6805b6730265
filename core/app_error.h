#pragma once

#include <QString>
#include <exception>

// The one exception type of the system. Its message text is what the central
// handler inspects and writes into the error journal; the kind tells apart
// the failures that end the program from those that are only recorded.
class AppError : public std::exception
{
public:
    enum class Kind {
        General,
        Conversion,     // a text that is not a number or time
        Database,       // an engine error while executing a statement
        Connection,     // the database cannot be reached
        DatabaseLogon,  // the database refused the credentials
        AccessDenied,   // the logged-on user lacks the right for an action
        // Failures of an action the person started that the person is told
        // about, with what did not happen and what to do:
        Busy,            // another program held a lock (or a deadlock) longer than the retries waited
        Conflict,        // the row changed since it was read; nothing was overwritten
        Refused,         // the database refused the change as it stands (a text too long, …)
        DamagedFile,     // an employee's database file is missing or damaged
        DamagedMainFile, // the main database file is damaged; the program cannot go on
    };

    AppError(Kind kind, QString message, QString query = {})
        : m_kind(kind), m_message(std::move(message)), m_query(std::move(query)),
          m_utf8(m_message.toUtf8())
    {
    }

    Kind kind() const noexcept { return m_kind; }
    const QString &message() const noexcept { return m_message; }
    const QString &query() const noexcept { return m_query; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QString m_query;
    QByteArray m_utf8;
};

class ConversionError : public AppError
{
public:
    explicit ConversionError(QString message) : AppError(Kind::Conversion, std::move(message)) {}
};
