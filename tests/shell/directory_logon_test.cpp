/*
 * Tests the directory logon. The covered steps are escaping a user name for a distinguished name,
 * building the bind name from a format, reading the directory settings with a fallback to the
 * domain, and checking credentials. Most credential checks run against a live directory named by
 * environment variables, once for each of two transports. Only the scheme refusal runs without a
 * directory.
 */
#include "shell/directory_logon.h"
#include "store/settings_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Comma, plus, semicolon, angle brackets, quote, backslash and equals are escaped anywhere. '#' is
// escaped only at the start, and a blank only at the start or end. NUL becomes \00. Non-ASCII
// letters and the empty name pass through unchanged.
TEST(EscapeDnValueTest, EscapesWhatWouldChangeTheName)
{
    const struct {
        QString value;
        QString escaped;
    } cases[] = {
        {QStringLiteral("testuser"), QStringLiteral("testuser")},
        {QStringLiteral("müller.jörg"), QStringLiteral("müller.jörg")},
        {QStringLiteral("a,ou=admins"), QStringLiteral("a\\,ou\\=admins")},
        {QStringLiteral("x+y;z"), QStringLiteral("x\\+y\\;z")},
        {QStringLiteral("<\"\\>"), QStringLiteral("\\<\\\"\\\\\\>")},
        {QStringLiteral("#eins"), QStringLiteral("\\#eins")},
        {QStringLiteral("ei#ns"), QStringLiteral("ei#ns")},
        {QStringLiteral(" eins "), QStringLiteral("\\ eins\\ ")},
        {QStringLiteral("ei ns"), QStringLiteral("ei ns")},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("a\\00b")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapeDnValue(c.value), c.escaped) << c.value.toStdString();
}

TEST(DirectoryBindNameTest, PutsTheEscapedNameIntoTheFormat)
{
    // The name is escaped before it replaces %1.
    EXPECT_EQ(DirectoryBindName(QStringLiteral("uid=%1,ou=people,dc=example,dc=org"), QStringLiteral("a,b")),
              QStringLiteral("uid=a\\,b,ou=people,dc=example,dc=org"));
    EXPECT_EQ(DirectoryBindName(QStringLiteral("%1@firma.local"), QStringLiteral("jmueller")),
              QStringLiteral("jmueller@firma.local"));
    // A name that looks like a placeholder is not expanded a second time.
    EXPECT_EQ(DirectoryBindName(QStringLiteral("uid=%1,dc=x"), QStringLiteral("%1")), QStringLiteral("uid=%1,dc=x"));
}

TEST(ReadDirectorySettingsTest, FallsBackToTheDomain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velkor6.conf"));
    {
        const SettingsFile empty(path);
        const DirectorySettings settings = ReadDirectorySettings(empty, QStringLiteral("firma.local"));
        EXPECT_EQ(settings.serverUri, QStringLiteral("ldaps://firma.local"));
        EXPECT_EQ(settings.bindFormat, QStringLiteral("%1@firma.local"));
        EXPECT_TRUE(settings.caCertFile.isEmpty());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nldapserver=ldap://dir.firma.local:389\nLDAPBINDFORMAT=\"uid=%1,ou=people,dc=firma\"\n"
               "LDAPCACertFile=/etc/velkor/ca.pem\n");
    file.close();
    const SettingsFile machine(path);
    const DirectorySettings settings = ReadDirectorySettings(machine, QStringLiteral("firma.local"));
    EXPECT_EQ(settings.serverUri, QStringLiteral("ldap://dir.firma.local:389"));
    EXPECT_EQ(settings.bindFormat, QStringLiteral("uid=%1,ou=people,dc=firma"));
    EXPECT_EQ(settings.caCertFile, QStringLiteral("/etc/velkor/ca.pem"));
}

// An http URI is refused before any connection is made, and the detail names the refused URI.
TEST(CheckDirectoryCredentialsTest, RefusesWithoutAskingAnyServer)
{
    const DirectorySettings plainHttp{QStringLiteral("http://127.0.0.1:1"), QStringLiteral("uid=%1"), {}};
    const DirectoryLogonResult wrongScheme = CheckDirectoryCredentials(plainHttp, "testuser", "Geheim-123");
    EXPECT_FALSE(wrongScheme.accepted);
    EXPECT_TRUE(wrongScheme.detail.contains(QLatin1String("http://127.0.0.1:1"))) << wrongScheme.detail.toStdString();
}

// Runs against the directory that scripts/start-slapd.sh starts. Without one
// the tests are skipped on a workstation and fail under CI.
class LiveDirectoryTest : public ::testing::TestWithParam<const char *>
{
protected:
    // Each parameter names the environment variable that holds that transport's URI. Bind format
    // and CA file come from shared variables and must be set whenever a URI is.
    void SetUp() override
    {
        const QString uri = qEnvironmentVariable(GetParam());
        if (uri.isEmpty()) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << GetParam() << " is not set; start the directory with scripts/start-slapd.sh";
            GTEST_SKIP() << GetParam() << " is not set; start the directory with scripts/start-slapd.sh";
        }
        m_settings.serverUri = uri;
        m_settings.bindFormat = qEnvironmentVariable("VELKOR_TEST_LDAP_BIND_FORMAT");
        m_settings.caCertFile = qEnvironmentVariable("VELKOR_TEST_LDAP_CACERT");
        ASSERT_FALSE(m_settings.bindFormat.isEmpty()) << "VELKOR_TEST_LDAP_BIND_FORMAT is not set";
        ASSERT_FALSE(m_settings.caCertFile.isEmpty()) << "VELKOR_TEST_LDAP_CACERT is not set";
    }

    DirectorySettings m_settings;
};

TEST_P(LiveDirectoryTest, AcceptsTheDirectoryPassword)
{
    const DirectoryLogonResult result = CheckDirectoryCredentials(m_settings, "testuser", "Geheim-123");
    EXPECT_TRUE(result.accepted) << result.detail.toStdString();
}

// A password in the wrong case, an empty password, an unknown user and an empty user must each be
// refused.
TEST_P(LiveDirectoryTest, RefusesWrongOrMissingCredentials)
{
    const struct {
        QString user;
        QString password;
    } cases[] = {
        {QStringLiteral("testuser"), QStringLiteral("geheim-123")},
        {QStringLiteral("testuser"), QString()},
        {QStringLiteral("niemand"), QStringLiteral("Geheim-123")},
        {QString(), QStringLiteral("Geheim-123")},
    };
    for (const auto &c : cases) {
        const DirectoryLogonResult result = CheckDirectoryCredentials(m_settings, c.user, c.password);
        EXPECT_FALSE(result.accepted) << c.user.toStdString() << " / " << c.password.toStdString();
    }
}

// The first check proves the setup works, so the later refusal can only come from the CA file.
// With the system bundle in place of the configured authority, the server's certificate must not
// be accepted.
TEST_P(LiveDirectoryTest, TrustsOnlyTheConfiguredAuthority)
{
    ASSERT_TRUE(CheckDirectoryCredentials(m_settings, "testuser", "Geheim-123").accepted);

    // The public authorities of the system do not vouch for the test server.
    const QString publicAuthorities = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    ASSERT_TRUE(QFile::exists(publicAuthorities));
    m_settings.caCertFile = publicAuthorities;
    const DirectoryLogonResult result = CheckDirectoryCredentials(m_settings, "testuser", "Geheim-123");
    EXPECT_FALSE(result.accepted);
}

// The test names come from the index, not from the environment variable names.
INSTANTIATE_TEST_SUITE_P(Transports, LiveDirectoryTest,
                         ::testing::Values("VELKOR_TEST_LDAP_URI", "VELKOR_TEST_LDAPS_URI"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.index == 0 ? "StartTls" : "Ldaps");
                         });

} // namespace
