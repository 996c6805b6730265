/*
 * Applies owner-and-group permission modes to database and settings files, and creates employee
 * database files by copying a template and then applying the database mode. Failures come back as
 * false, or as an AppError for the copy.
 */
#include "store/file_access.h"

#include "core/app_error.h"

#include <QFile>

namespace {

// No Other bits are set in either mode, so accounts outside the owner and group get no access.
constexpr QFileDevice::Permissions kDatabaseMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup;
constexpr QFileDevice::Permissions kSettingsMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
    QFileDevice::ReadGroup;

} // namespace

bool RestrictDatabaseFile(const QString &path)
{
    return QFile::setPermissions(path, kDatabaseMode);
}

bool RestrictSettingsFile(const QString &path)
{
    return QFile::setPermissions(path, kSettingsMode);
}

void CopyEmployeeFile(const QString &templateFile, const QString &file, bool replace)
{
    // QFile::copy does not overwrite. The old file is removed first only when replace is set;
    // otherwise an existing file makes the copy fail, and that throws.
    if (replace)
        QFile::remove(file);
    if (!QFile::copy(templateFile, file) || !RestrictDatabaseFile(file))
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Die Datenbankdatei \"%1\" konnte nicht angelegt werden.").arg(file));
}
