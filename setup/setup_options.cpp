/*
 * Turns the setup tool's command-line arguments into SetupOptions. Each argument is checked for
 * the three switches, and the selection number becomes the list of offered database kinds.
 */
#include "setup/setup_options.h"

namespace {

const QString kSelectionsSwitch = QStringLiteral("/DBSELECTIONS:");
const QString kKeySwitch = QStringLiteral("/REGKEY:");
const QString kFolderValueSwitch = QStringLiteral("/DBPATH:");

// The value of the switch in the argument, or nothing when it is not there.
std::optional<QString> SwitchValue(const QString &argument, const QString &switchText)
{
    if (!argument.contains(switchText, Qt::CaseInsensitive))
        return std::nullopt;
    // The value is cut by the switch's length from the start of the argument, so /regkey:Abc gives
    // Abc.
    return argument.mid(switchText.size());
}

} // namespace

QStringList OfferedKinds(int selections)
{
    QStringList kinds;
    int rest = selections;
    // For example, 5 gives SQLite (rest 1), MSSQL (rest 0) and then MSAccess; 0 gives only
    // MSAccess; a negative number gives none.
    if (rest >= 4) {
        kinds << kKindSqlite;
        rest -= 4;
    }
    if (rest >= 2) {
        kinds << kKindMySql;
        rest -= 2;
    }
    if (rest >= 1) {
        kinds << kKindSqlServer;
        rest -= 1;
    }
    if (rest == 0)
        kinds << kKindAccess;
    return kinds;
}

SetupOptions ParseSetupCommandLine(const QStringList &arguments)
{
    SetupOptions options;
    for (const QString &argument : arguments) {
        // One argument may set several options; a selection that is not a number clears the kinds.
        if (const auto selections = SwitchValue(argument, kSelectionsSwitch)) {
            bool isNumber = false;
            const int number = selections->trimmed().toInt(&isNumber);
            options.offeredKinds = isNumber ? OfferedKinds(number) : QStringList();
        }
        if (const auto key = SwitchValue(argument, kKeySwitch))
            options.keyName = *key;
        if (const auto folderValue = SwitchValue(argument, kFolderValueSwitch))
            options.databaseFolderValueName = *folderValue;
    }
    return options;
}
