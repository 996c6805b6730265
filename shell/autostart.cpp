/*
 * Manages the program's desktop autostart entry in the user's configuration folder.
 * ToggleAutostart writes or removes the file; IsAutostartEnabled counts the entry as on when the
 * file exists and has no "Hidden=true" line. AutostartEntryText builds the entry with an Exec
 * value that is first quoted as the Desktop Entry rules ask and then escaped as a string value.
 * Writes go through QSaveFile, and failures to write or remove throw AppError.
 */
#include "shell/autostart.h"

#include "core/app_error.h"
#include "store/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kEntryFileName = QStringLiteral("Velkor6.desktop");

// Characters that force an Exec argument into double quotes.
bool NeedsQuoting(const QString &argument)
{
    // Reserved characters of an Exec argument; any one of them forces quoting.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (const QChar c : argument)
        if (reserved.contains(c))
            return true;
    // An empty argument is quoted as "" so that it still counts as an argument.
    return argument.isEmpty();
}

// Quoting rule of the Exec key: inside double quotes, '"', '`', '$' and '\'
// are preceded by a backslash; a literal '%' is always doubled.
QString QuoteExecArgument(const QString &argument)
{
    QString quoted;
    const bool quote = NeedsQuoting(argument);
    for (const QChar c : argument) {
        if (c == QLatin1Char('%')) {
            // Doubled even outside quotes, because '%' starts a field code in Exec.
            quoted += QLatin1String("%%");
            continue;
        }
        if (quote && QStringLiteral("\"`$\\").contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // Example: "/opt/my app/velkor" becomes "\"/opt/my app/velkor\"" because of the blank.
    return quote ? QStringLiteral("\"%1\"").arg(quoted) : quoted;
}

// General escape rule of string values, applied after the quoting.
QString EscapeStringValue(const QString &value)
{
    // Runs after quoting, so each backslash added there is doubled again: a quoted '$' ends up as
    // "\\$" in the file.
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': escaped += QLatin1String("\\\\"); break;
        case '\n': escaped += QLatin1String("\\n"); break;
        case '\t': escaped += QLatin1String("\\t"); break;
        case '\r': escaped += QLatin1String("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

bool IsHidden(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // "Hidden=true" marks an entry as deleted; a file that cannot be read counts as not
        // hidden.
        if (line.startsWith("Hidden=") && line.mid(7).trimmed() == "true")
            return true;
    }
    return false;
}

void WriteEntry(const QString &programFolder)
{
    const QString path = AutostartEntryPath();
    // The autostart folder may not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(AutostartEntryText(programFolder)) < 0 || !file.commit())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Autostart-Eintrag %1 kann nicht geschrieben werden.").arg(path));
}

void RemoveEntry()
{
    QFile file(AutostartEntryPath());
    // An absent entry already means off and is not an error.
    if (file.exists() && !file.remove())
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Autostart-Eintrag %1 kann nicht entfernt werden.").arg(file.fileName()));
}

} // namespace

QString AutostartEntryPath()
{
    return QDir(UserConfigFolder()).filePath(QStringLiteral("autostart/") + kEntryFileName);
}

QString AutostartProgramPath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("velkor"));
}

QString DesktopExecValue(const QString &programPath)
{
    return EscapeStringValue(QuoteExecArgument(programPath));
}

QByteArray AutostartEntryText(const QString &programFolder)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Version=1.5\n"
                                        "Name=Velkor\n"
                                        "Comment=Arbeitszeiterfassung\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n")
                             .arg(DesktopExecValue(AutostartProgramPath(programFolder)));
    return text.toUtf8();
}

bool IsAutostartEnabled()
{
    const QString path = AutostartEntryPath();
    return QFileInfo::exists(path) && !IsHidden(path);
}

bool ToggleAutostart(bool currentlyChecked, const QString &programFolder)
{
    // currentlyChecked is the state before the click; the return is the new state.
    if (currentlyChecked) {
        RemoveEntry();
        return false;
    }
    WriteEntry(programFolder);
    return true;
}
