/*
 * Tests the update check end to end against a small HTTP server on the loopback address, with a
 * network manager that counts requests and an Ed25519 key made for each test. Each fixture test
 * writes the server and base64 public key into a settings file, publishes a signed information
 * file and a package, and runs one UpdateCheck in a local event loop until it emits finished. It
 * then checks the outcome, the paths the server saw, the files left in the download folder and the
 * messages recorded. The information-file parser, the address builder and the version comparison
 * are tested on their own with tables of cases.
 */
#include "shell/update_check.h"
#include "store/settings_file.h"
#include "tests/support/recording_messages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <sodium.h>

namespace {

// A minimal HTTP/1.1 responder on 127.0.0.1: answers GET requests from a
// table of paths and counts every request it sees.
class LocalHttpResponder
{
public:
    // Listening on port 0 lets the system pick a free port, which server() reads back; if
    // listening fails, isListening is false and the fixture's SetUp aborts.
    LocalHttpResponder()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { acceptConnections(); });
        m_listening = m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
    }

    bool isListening() const { return m_listening; }
    QString server() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void serve(const QString &path, const QByteArray &body) { m_bodies.insert(path, body); }
    const QStringList &requestedPaths() const { return m_requested; }

private:
    void acceptConnections()
    {
        // Takes every pending connection; each socket is the context of its own lambdas, so they
        // die with it, and it deletes itself after disconnecting.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // A request can arrive in several reads, so bytes collect per socket until the blank line that
    // ends the headers; any request body is ignored.
    void answer(QTcpSocket &socket)
    {
        QByteArray &request = m_pending[&socket];
        request += socket.readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        // From "GET /path HTTP/1.1" the second token is the path; a request line with fewer tokens
        // gives an empty path, which is still recorded and answered with 404.
        const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
        const QString path = requestLine.size() >= 2 ? QString::fromLatin1(requestLine[1]) : QString();
        // Each connection carries one request, so its buffer is dropped once the headers are
        // complete.
        m_pending.remove(&socket);
        m_requested << path;

        // Unknown paths get a 404 with a short body; Content-Length and Connection: close tell the
        // client where the reply ends.
        const bool known = m_bodies.contains(path);
        const QByteArray body = known ? m_bodies.value(path) : QByteArray("not found");
        socket.write((known ? QByteArray("HTTP/1.1 200 OK\r\n") : QByteArray("HTTP/1.1 404 Not Found\r\n"))
                     + "Content-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\nConnection: close\r\n\r\n" + body);
        // disconnectFromHost waits until the written reply has been sent before closing.
        socket.disconnectFromHost();
    }

    QTcpServer m_server;
    bool m_listening = false;
    QHash<QString, QByteArray> m_bodies;
    // Partial requests, keyed by socket until their headers are complete.
    QHash<QTcpSocket *, QByteArray> m_pending;
    QStringList m_requested;
};

// Counts every request the program makes, wherever it goes.
class CountingNetwork : public QNetworkAccessManager
{
public:
    CountingNetwork() { setProxy(QNetworkProxy::NoProxy); }
    int requests = 0;

protected:
    // Every request the manager starts passes through here, so the count covers requests that
    // would fail as well.
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        ++requests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

// An Ed25519 key pair made for one test.
struct SigningKey {
    SigningKey()
    {
        // sodium_init returns 0 on first success and 1 when already done, and only a negative
        // value means failure.
        EXPECT_GE(sodium_init(), 0);
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        // Each SigningKey gets its own random pair, so a second instance never verifies the first
        // one's signatures.
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }

    QByteArray sign(const QByteArray &message) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        // A detached 64-byte signature; the length pointer may be null because the size is fixed.
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(message.constData()), quint64(message.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }

    QByteArray publicKey;
    QByteArray secretKey;
};

// 21 bytes repeated 5000 times: a package of 105,000 bytes.
const QByteArray kPackage = QByteArray("velkor 6.0.1 package\n").repeated(5000);

QByteArray Sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

QByteArray InfoFile(const QString &version, const QString &url, const QByteArray &sha256, const QByteArray &signature)
{
    // A comment line, an [Update] section and four keys, with the hash as hex and the signature as
    // base64.
    return QStringLiteral("; Velkor\n[Update]\nVersion=%1\nUrl=%2\nSha256=%3\nSignature=%4\n")
        .arg(version, url, QString::fromLatin1(sha256.toHex()), QString::fromLatin1(signature.toBase64()))
        .toUtf8();
}

class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(http.isListening());
        ASSERT_TRUE(dir.isValid());
    }

    QString downloadFolder() const { return dir.filePath(QStringLiteral("downloads")); }

    // start reads UpdateServer and the base64 UpdatePublicKey from this machine settings file.
    void configure(const QString &server, const QByteArray &publicKey)
    {
        machine.setValue(QStringLiteral("UpdateServer"), server);
        machine.setValue(QStringLiteral("UpdatePublicKey"), QString::fromLatin1(publicKey.toBase64()));
    }

    // Publishes version 6.0.1 whose information file carries the given hash
    // and a signature by `signer`.
    void publish(const QByteArray &announcedSha256, const SigningKey &signer)
    {
        // The package address is relative, so it resolves against the information file's folder;
        // the signature covers UpdateSignedMessage of version and announced hash, not the package
        // bytes.
        http.serve(QStringLiteral("/prg/QX01/600/velkor.inf"),
                   InfoFile(QStringLiteral("6.0.1"), QStringLiteral("pakete/velkor-6.0.1.tar.gz"), announcedSha256,
                            signer.sign(UpdateSignedMessage(QStringLiteral("6.0.1"), announcedSha256))));
        http.serve(QStringLiteral("/prg/QX01/600/pakete/velkor-6.0.1.tar.gz"), kPackage);
    }

    // Runs one check to its end; the guard only keeps a broken check from
    // hanging the suite.
    std::optional<UpdateCheck::Outcome> runCheck(bool announceNoUpdate = false)
    {
        // The installed version is 6.0.0, so a published 6.0.1 counts as newer.
        UpdateCheck check(network, QVersionNumber(6, 0, 0), downloadFolder());
        std::optional<UpdateCheck::Outcome> outcome;
        QEventLoop loop;
        QObject::connect(&check, &UpdateCheck::finished, &loop, [&](UpdateCheck::Outcome result) {
            outcome = result;
            loop.quit();
        });
        // A refused start is reported as NoServer without running the loop.
        if (!check.start(machine, announceNoUpdate))
            return UpdateCheck::Outcome::NoServer;
        // If finished never arrives, the timer ends the loop after 30 s and the nullopt outcome
        // fails the test's comparison.
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        // Read before check is destroyed at the end of this scope.
        verifiedPath = check.verifiedPackagePath();
        return outcome;
    }

    QStringList downloadedFiles() const
    {
        return QDir(downloadFolder()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    // Members are built in declaration order, so dir exists before machine takes a path inside it.
    SettingsFile machine{dir.filePath(QStringLiteral("machine.conf"))};
    LocalHttpResponder http;
    CountingNetwork network;
    RecordingMessages recorded;
    SigningKey publisher;
    QString verifiedPath;
};

TEST_F(UpdateCheckTest, NoServerConfiguredMakesNoRequest)
{
    // Only the key is set, no server; even with announceNoUpdate nothing is requested or shown.
    machine.setValue(QStringLiteral("UpdatePublicKey"), QString::fromLatin1(publisher.publicKey.toBase64()));
    publish(Sha256(kPackage), publisher);
    EXPECT_EQ(runCheck(true), UpdateCheck::Outcome::NoServer);
    EXPECT_EQ(network.requests, 0);
    EXPECT_TRUE(http.requestedPaths().isEmpty());
    EXPECT_TRUE(recorded.shown.isEmpty());
}

TEST_F(UpdateCheckTest, GoodSignatureKeepsTheVerifiedPackageAndSaysWhereItLies)
{
    configure(http.server(), publisher.publicKey);
    publish(Sha256(kPackage), publisher);
    // The queued answer accepts the download question.
    recorded.answers = {true};

    EXPECT_EQ(runCheck(), UpdateCheck::Outcome::Verified);
    // Exactly two requests: the information file, then the package under its relative address.
    EXPECT_EQ(http.requestedPaths(),
              (QStringList{QStringLiteral("/prg/QX01/600/velkor.inf"), QStringLiteral("/prg/QX01/600/pakete/velkor-6.0.1.tar.gz")}));
    EXPECT_EQ(downloadedFiles(), QStringList{QStringLiteral("velkor-6.0.1.tar.gz")});
    EXPECT_EQ(verifiedPath, QDir(downloadFolder()).filePath(QStringLiteral("velkor-6.0.1.tar.gz")));
    QFile kept(verifiedPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kPackage);

    // A question offering the version, then a message naming where the checked package lies.
    ASSERT_EQ(recorded.shown.size(), 2);
    EXPECT_EQ(recorded.shown[0].type, QStringLiteral("question"));
    EXPECT_EQ(recorded.shown[0].title, QStringLiteral("Es ist eine neue Version verfügbar"));
    EXPECT_TRUE(recorded.shown[0].text.contains(QStringLiteral("6.0.1")));
    EXPECT_EQ(recorded.shown[1].type, QStringLiteral("information"));
    EXPECT_TRUE(recorded.shown[1].text.contains(verifiedPath));
}

struct RefusalCase {
    const char *name;
    bool wrongHash;       // the information file announces another hash
    bool foreignSigner;   // signed by a key other than the configured one
    const char *reason;
};

class UpdateRefusalTest : public UpdateCheckTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(UpdateRefusalTest, RefusesThePackageDeletesItAndSaysWhy)
{
    configure(http.server(), publisher.publicKey);
    const SigningKey stranger;
    // With wrongHash the publisher still signs validly, but over a hash of other bytes, so the
    // downloaded package cannot match it.
    const QByteArray announced = GetParam().wrongHash ? Sha256("a different package") : Sha256(kPackage);
    publish(announced, GetParam().foreignSigner ? stranger : publisher);
    recorded.answers = {true};

    // The package is still fetched, two requests in all, and then deleted from the folder.
    EXPECT_EQ(runCheck(), UpdateCheck::Outcome::Refused);
    EXPECT_EQ(http.requestedPaths().size(), 2);
    EXPECT_TRUE(downloadedFiles().isEmpty());
    EXPECT_TRUE(verifiedPath.isEmpty());
    ASSERT_EQ(recorded.shown.size(), 2);
    EXPECT_EQ(recorded.shown[1].type, QStringLiteral("error"));
    EXPECT_TRUE(recorded.shown[1].text.contains(QString::fromUtf8(GetParam().reason)));
    EXPECT_TRUE(recorded.shown[1].text.contains(QStringLiteral("Die Datei wurde gelöscht.")));
}

// When both the hash and the signer are wrong, the message is expected to name the checksum.
INSTANTIATE_TEST_SUITE_P(Packages, UpdateRefusalTest,
                         ::testing::Values(RefusalCase{"BadSignature", false, true, "Signatur"},
                                           RefusalCase{"WrongHash", true, false, "Prüfsumme"},
                                           RefusalCase{"WrongHashAndBadSignature", true, true, "Prüfsumme"}),
                         [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, DeclinedDownloadFetchesNothingMore)
{
    configure(http.server(), publisher.publicKey);
    publish(Sha256(kPackage), publisher);
    // Declining the question means the package is never requested.
    recorded.answers = {false};
    EXPECT_EQ(runCheck(), UpdateCheck::Outcome::Declined);
    EXPECT_EQ(http.requestedPaths(), QStringList{QStringLiteral("/prg/QX01/600/velkor.inf")});
    EXPECT_TRUE(downloadedFiles().isEmpty());
}

TEST_F(UpdateCheckTest, SameVersionIsNoUpdate)
{
    configure(http.server(), publisher.publicKey);
    // The server publishes 6.0, which is not newer than the installed 6.0.0.
    http.serve(QStringLiteral("/prg/QX01/600/velkor.inf"),
               InfoFile(QStringLiteral("6.0"), QStringLiteral("velkor-6.0.tar.gz"), Sha256(kPackage),
                        publisher.sign(UpdateSignedMessage(QStringLiteral("6.0"), Sha256(kPackage)))));

    // Without announceNoUpdate the result is silent; with it, exactly one message is shown.
    EXPECT_EQ(runCheck(false), UpdateCheck::Outcome::NoUpdate);
    EXPECT_TRUE(recorded.shown.isEmpty());

    EXPECT_EQ(runCheck(true), UpdateCheck::Outcome::NoUpdate);
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].text, QStringLiteral("Keine neue Version verfügbar."));
}

TEST_F(UpdateCheckTest, WithoutAValidPublicKeyNothingIsDownloaded)
{
    // These seven bytes cannot be a 32-byte Ed25519 public key, so the check stops after the
    // information file, shows an error and downloads nothing.
    configure(http.server(), QByteArray("zu kurz"));
    publish(Sha256(kPackage), publisher);
    recorded.answers = {true};
    EXPECT_EQ(runCheck(), UpdateCheck::Outcome::NotVerifiable);
    EXPECT_EQ(http.requestedPaths(), QStringList{QStringLiteral("/prg/QX01/600/velkor.inf")});
    ASSERT_EQ(recorded.shown.size(), 1);
    EXPECT_EQ(recorded.shown[0].type, QStringLiteral("error"));
    EXPECT_TRUE(downloadedFiles().isEmpty());
}

TEST_F(UpdateCheckTest, MissingInformationFileIsASilentFailure)
{
    // Nothing is published, so the server answers 404, and the failure shows no message.
    configure(http.server(), publisher.publicKey);
    EXPECT_EQ(runCheck(false), UpdateCheck::Outcome::CheckFailed);
    EXPECT_EQ(http.requestedPaths(), QStringList{QStringLiteral("/prg/QX01/600/velkor.inf")});
    EXPECT_TRUE(recorded.shown.isEmpty());
}

struct ServerCase {
    const char *server;
    const char *infoUrl; // empty: no valid address
};

class UpdateInfoUrlTest : public ::testing::TestWithParam<ServerCase>
{
};

TEST_P(UpdateInfoUrlTest, PutsTheFixedPathOnTheServer)
{
    // An invalid QUrl prints as an empty string, which is how the empty expected addresses match.
    EXPECT_EQ(UpdateInfoUrl(QString::fromUtf8(GetParam().server)).toString(), QString::fromUtf8(GetParam().infoUrl));
}

// A bare host gets https and keeps its port; http is kept; a given path and query are replaced by
// the fixed path; blanks, ftp and file addresses give no address.
INSTANTIATE_TEST_SUITE_P(
    Servers, UpdateInfoUrlTest,
    ::testing::Values(ServerCase{"updates.example.org", "https://updates.example.org/prg/QX01/600/velkor.inf"},
                      ServerCase{"updates.example.org:8443", "https://updates.example.org:8443/prg/QX01/600/velkor.inf"},
                      ServerCase{"http://127.0.0.1:8080", "http://127.0.0.1:8080/prg/QX01/600/velkor.inf"},
                      ServerCase{"https://updates.example.org/alt/?x=1", "https://updates.example.org/prg/QX01/600/velkor.inf"},
                      ServerCase{"  ", ""}, ServerCase{"ftp://updates.example.org", ""},
                      ServerCase{"file:///etc/passwd", ""}));

struct InfoCase {
    const char *name;
    QByteArray text;
    bool valid;
};

class ParseUpdateInfoTest : public ::testing::TestWithParam<InfoCase>
{
};

TEST_P(ParseUpdateInfoTest, AcceptsOnlyCompleteWellFormedFiles)
{
    // The base against which the relative package address in each file resolves.
    const QUrl infoUrl(QStringLiteral("https://updates.example.org/prg/QX01/600/velkor.inf"));
    const std::optional<UpdateInfo> info = ParseUpdateInfo(GetParam().text, infoUrl);
    ASSERT_EQ(info.has_value(), GetParam().valid);
    if (info) {
        EXPECT_EQ(info->version, QVersionNumber(6, 1, 2));
        EXPECT_EQ(info->packageUrl.toString(), QStringLiteral("https://updates.example.org/prg/QX01/600/velkor-6.1.2.tar.gz"));
        EXPECT_EQ(info->sha256, Sha256(kPackage));
    }
}

const QByteArray kHex = Sha256(kPackage).toHex();
// Any 64 bytes serve here, since the valid cases are expected to parse with a signature nobody
// made.
const QByteArray kSignature = QByteArray(64, 'S').toBase64();

// Key names differ in case and CRLF with upper-case hex is accepted; the refused files also lack
// the section line and drop a key, shorten or spoil the hash, shorten the signature, or give a
// file address.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseUpdateInfoTest,
    ::testing::Values(
        InfoCase{"Complete", "[Update]\nversion=6.1.2\nURL=velkor-6.1.2.tar.gz\nsha256=" + kHex + "\nSignature=" + kSignature + "\n", true},
        InfoCase{"CrLfAndUpperCaseHex", "[Update]\r\nVersion=6.1.2\r\nUrl=velkor-6.1.2.tar.gz\r\nSha256=" + kHex.toUpper() + "\r\nSignature=" + kSignature + "\r\n", true},
        InfoCase{"NoVersion", "Url=velkor.tar.gz\nSha256=" + kHex + "\nSignature=" + kSignature + "\n", false},
        InfoCase{"NoUrl", "Version=6.1.2\nSha256=" + kHex + "\nSignature=" + kSignature + "\n", false},
        InfoCase{"ShortHash", "Version=6.1.2\nUrl=a.tar.gz\nSha256=" + kHex.left(62) + "\nSignature=" + kSignature + "\n", false},
        InfoCase{"HashNotHex", "Version=6.1.2\nUrl=a.tar.gz\nSha256=" + QByteArray(64, 'z') + "\nSignature=" + kSignature + "\n", false},
        InfoCase{"ShortSignature", "Version=6.1.2\nUrl=a.tar.gz\nSha256=" + kHex + "\nSignature=" + QByteArray(63, 'S').toBase64() + "\n", false},
        InfoCase{"FileAddress", "Version=6.1.2\nUrl=file:///tmp/x\nSha256=" + kHex + "\nSignature=" + kSignature + "\n", false}),
    [](const ::testing::TestParamInfo<InfoCase> &info) { return std::string(info.param.name); });

// Only a strictly higher version counts: 6.0 and 6.0.0 are no update, and 5.9.9 is older.
TEST(UpdateVersionTest, OnlyAHigherVersionIsNew)
{
    const QVersionNumber current(6, 0, 0);
    EXPECT_TRUE(IsNewerVersion(QVersionNumber(6, 0, 1), current));
    EXPECT_TRUE(IsNewerVersion(QVersionNumber(6, 1), current));
    EXPECT_FALSE(IsNewerVersion(QVersionNumber(6, 0), current));
    EXPECT_FALSE(IsNewerVersion(QVersionNumber(6, 0, 0), current));
    EXPECT_FALSE(IsNewerVersion(QVersionNumber(5, 9, 9), current));
}

} // namespace
