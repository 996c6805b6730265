#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class SettingsFile;

// The update-information file lies at this path on the update server named
// by the machine setting "UpdateServer". It is an INI text of our own:
//
//   [Update]
//   Version=6.0.1
//   Url=velkor-6.0.1.tar.gz          (relative to the information file, or http(s) address)
//   Sha256=<64 hex digits: SHA-256 of the package>
//   Signature=<Base64: Ed25519 signature of UpdateSignedMessage(Version, Sha256)>
//
// The signature is checked with the Base64 public key of the machine setting
// "UpdatePublicKey". A package is kept only when both its SHA-256 and the
// signature verify; it is never started by the program.
inline constexpr const char *kUpdateInfoPath = "/prg/QX01/600/velkor.inf";

struct UpdateInfo {
    QVersionNumber version;
    QString versionText;
    QUrl packageUrl;
    QByteArray sha256;    // 32 bytes
    QByteArray signature; // 64 bytes
};

// Where to look and how to check: nothing when no server is set.
struct UpdateSource {
    QUrl infoUrl;
    QByteArray publicKey; // 32 bytes; empty when missing or not a valid key
};

// "host", "host:port" or an http(s) address, with the fixed path; an
// invalid address when the text names no server or another scheme.
QUrl UpdateInfoUrl(const QString &server);
std::optional<UpdateSource> ReadUpdateSource(const SettingsFile &machine);

// The 32-byte public key from its Base64 text, or empty.
QByteArray DecodeUpdatePublicKey(const QString &base64);

// The parsed information file, or nothing when a value is missing or
// malformed. A relative package address is resolved against infoUrl; only
// http and https addresses are accepted.
std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray &text, const QUrl &infoUrl);

// The bytes the publisher signs: "velkor-update\n" + version + "\n" + the
// SHA-256 in lower-case hex.
QByteArray UpdateSignedMessage(const QString &versionText, const QByteArray &sha256);

bool IsNewerVersion(const QVersionNumber &offered, const QVersionNumber &current);

enum class PackageVerdict { Verified, WrongHash, BadSignature };

// Checks a downloaded package's SHA-256 against the information file and the
// information file's signature against the public key.
PackageVerdict VerifyPackage(const QByteArray &packageSha256, const UpdateInfo &info, const QByteArray &publicKey);

// One update check: fetches the information file, tells the user whether a
// newer version exists, downloads it on request, verifies it and either
// keeps it (and says where it lies) or deletes it (and says why). Every
// message goes through messages().
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        NoServer,       // no "UpdateServer": nothing was asked
        CheckFailed,    // the information file could not be fetched or read
        NoUpdate,       // no newer version
        NotVerifiable,  // a newer version, but no valid public key
        Declined,       // the user did not want the download
        DownloadFailed, // the package could not be fetched or stored
        Refused,        // hash or signature wrong: the file was deleted
        Verified,       // the verified package lies in verifiedPackagePath()
    };
    Q_ENUM(Outcome)

    // downloadFolder: where verified packages are kept.
    UpdateCheck(QNetworkAccessManager &network, QVersionNumber currentVersion, QString downloadFolder,
                QObject *parent = nullptr);
    ~UpdateCheck() override;

    // Starts the check; false (and no request) when no server is set. With
    // announceNoUpdate the user is also told when there is nothing new.
    bool start(const SettingsFile &machine, bool announceNoUpdate);

    QString verifiedPackagePath() const { return m_verifiedPath; }

signals:
    void finished(UpdateCheck::Outcome outcome);

private:
    void infoReceived();
    void offerDownload(const UpdateInfo &info);
    void startDownload();
    void packageDataArrived();
    void packageReceived();
    void refusePackage(PackageVerdict verdict);
    void keepPackage();
    void finish(Outcome outcome);
    QString packageFileName() const;

    QNetworkAccessManager &m_network;
    QVersionNumber m_currentVersion;
    QString m_downloadFolder;
    UpdateSource m_source;
    bool m_announceNoUpdate = false;
    std::optional<UpdateInfo> m_info;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_partFile;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    qint64 m_received = 0;
    QString m_verifiedPath;
};
