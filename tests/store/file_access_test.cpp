#include "store/database_creation.h"
#include "store/secret_box.h"
#include "store/settings_file.h"
#include "tests/support/test_schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The mode bits of a file, as the file system has them.
mode_t ModeOf(const QString &path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Whatever the umask of the user: the database files, the machine settings
// and the machine key are made for the owner and the group only.
TEST(CreatedFilesTest, AreReadByOwnerAndGroupOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t before = ::umask(0);
    const QString settings = dir.filePath(QStringLiteral("etc/Velkor6.conf"));
    const QString key = dir.filePath(QStringLiteral("etc/machine.key"));
    qputenv("VELKOR_MACHINE_KEY", QFile::encodeName(key));
    CreateEmbeddedDatabase({dir.filePath(QStringLiteral("db")), TestConfFolder(), QStringLiteral("x")});
    {
        SettingsFile machine(settings);
        EXPECT_TRUE(machine.setValue(QStringLiteral("DBSource"), QStringLiteral("2")));
        EXPECT_TRUE(machine.setValue(QStringLiteral("MySQLDBPass"), ProtectSecret(QStringLiteral("geheim"))));
    }
    ::umask(before);
    qunsetenv("VELKOR_MACHINE_KEY");

    const struct {
        const char *file;
        mode_t mode;
    } files[] = {
        {"db/verwaltung.mdb", 0660}, {"db/leer.mdb", 0660}, {"db/admin.mdb", 0660},
        {"etc/Velkor6.conf", 0640},  {"etc/machine.key", 0640},
    };
    for (const auto &f : files)
        EXPECT_EQ(ModeOf(dir.filePath(QString::fromLatin1(f.file))), f.mode) << f.file;
}

} // namespace
