/*
 * Checks and quotes the names typed for a new server database and its user, so they can go into
 * creation statements. A name must be a plain identifier within an engine-specific length, and
 * quoting doubles the engine's closing character.
 */
#include "setup/server_names.h"

#include <QRegularExpression>

namespace {

bool IsPlainIdentifier(const QString &name, int maximumLength)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    // The anchored pattern must match the whole name. An empty name fails it, but NameProblem
    // reports that case first with its own message.
    return name.size() <= maximumLength && plain.match(name).hasMatch();
}

// `what` names the kind of name, `whatAccusative` as the object of "angeben".
QString NameProblem(const QString &what, const QString &whatAccusative, const QString &name, int maximumLength)
{
    if (name.isEmpty())
        return QStringLiteral("Bitte geben Sie einen %1 an.").arg(whatAccusative);
    if (IsPlainIdentifier(name, maximumLength))
        return {};
    return QStringLiteral("Der %1 \"%2\" ist nicht zulässig. Erlaubt sind nur die Buchstaben A-Z und a-z, Ziffern "
                          "und \"_\", höchstens %3 Zeichen.")
        .arg(what, name)
        .arg(maximumLength);
}

} // namespace

QString DatabaseNameProblem(ServerEngine engine, const QString &name)
{
    return NameProblem(QStringLiteral("Datenbankname"), QStringLiteral("Datenbanknamen"), name, engine == ServerEngine::SqlServer ? 128 : 64);
}

QString UserNameProblem(ServerEngine engine, const QString &name)
{
    return NameProblem(QStringLiteral("Benutzername"), QStringLiteral("Benutzernamen"), name, engine == ServerEngine::SqlServer ? 128 : 32);
}

QString QuotedIdentifier(ServerEngine engine, const QString &name)
{
    QString quoted = name;
    if (engine == ServerEngine::SqlServer)
        return QLatin1Char('[') + quoted.replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
    return QLatin1Char('`') + quoted.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

QString QuotedText(ServerEngine engine, const QString &text)
{
    QString quoted = text;
    if (engine == ServerEngine::MySql)
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
