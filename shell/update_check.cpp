/*
 * Finds, fetches, checks and keeps update packages. Free functions turn the machine settings into
 * an UpdateSource, parse the INI information file into UpdateInfo, and check a package's SHA-256
 * and Ed25519 signature with libsodium. UpdateCheck chains these steps asynchronously: start
 * requests the information file, infoReceived parses it and compares versions, offerDownload asks
 * the user, startDownload streams the package into a ".part" file while hashing it, and
 * packageReceived verifies it and hands over to keepPackage or refusePackage. m_reply, m_partFile,
 * m_hash and m_received carry the state between these callbacks, and the paths after a successful
 * start end in finish, which emits the outcome.
 */
#include "shell/update_check.h"

#include "core/user_messages.h"
#include "store/settings_file.h"

#include <QDir>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <sodium.h>

namespace {

// An information reply above 64 KiB is refused; a package download is aborted once more than 1 GiB
// (2^30 bytes) has arrived.
constexpr qint64 kMaxInfoBytes = 64 * 1024;
constexpr qint64 kMaxPackageBytes = qint64(1) << 30;

const QString kUpdateTitle = QStringLiteral("Velkor-Update");
const QString kUpdateErrorTitle = QStringLiteral("Update-Fehler:");
const QString kNewVersionTitle = QStringLiteral("Es ist eine neue Version verfügbar");
const QString kNoNewVersionText = QStringLiteral("Keine neue Version verfügbar.");

bool IsWebAddress(const QUrl &url)
{
    // Needs a host and the scheme http or https, so "file:" addresses and bare paths are rejected.
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// Values of the one section, names without regard to case.
QHash<QString, QString> IniValues(const QByteArray &text)
{
    QHash<QString, QString> values;
    // Blank lines, comments and section headers are skipped, so the names of all sections land in
    // one map and a later duplicate name overwrites an earlier one.
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))
            || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line that starts with "=" has no name and is ignored; the value keeps every later "=",
        // so Base64 padding such as "abc==" survives.
        if (equals > 0)
            values.insert(line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed());
    }
    return values;
}

QByteArray FromHex(const QString &text, qsizetype expectedBytes)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    // Requires exactly two hex digits per byte, e.g. 64 for a SHA-256, because fromHex silently
    // skips characters that are not hex.
    if (text.size() != expectedBytes * 2 || !hex.match(text).hasMatch())
        return {};
    return QByteArray::fromHex(text.toLatin1());
}

QByteArray FromBase64(const QString &text, qsizetype expectedBytes)
{
    // Malformed Base64 fails instead of being skipped, and a wrong decoded length also gives an
    // empty array, which callers treat as missing.
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return result && result.decoded.size() == expectedBytes ? result.decoded : QByteArray();
}

QString RefusalReason(PackageVerdict verdict)
{
    // Only WrongHash gets the checksum text; every other verdict gets the signature text.
    return verdict == PackageVerdict::WrongHash
               ? QStringLiteral("Die Prüfsumme (SHA-256) der heruntergeladenen Datei stimmt nicht mit der "
                                "Update-Information überein.")
               : QStringLiteral("Die Signatur des Updates ist ungültig; es stammt nicht nachweislich vom Hersteller.");
}

} // namespace

QUrl UpdateInfoUrl(const QString &server)
{
    const QString trimmed = server.trimmed();
    if (trimmed.isEmpty())
        return {};
    QUrl url(trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("https://") + trimmed);
    if (!IsWebAddress(url))
        return {};
    // Path, query and fragment of the setting are replaced, so only scheme, user, host and port
    // come from it.
    url.setPath(QString::fromLatin1(kUpdateInfoPath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

std::optional<UpdateSource> ReadUpdateSource(const SettingsFile &machine)
{
    const QString server = machine.text(QStringLiteral("UpdateServer")).trimmed();
    if (server.isEmpty())
        return std::nullopt;
    // A set but unusable server still gives a source, with an invalid infoUrl that start turns
    // into CheckFailed; the key may be empty and is only checked in offerDownload.
    return UpdateSource{UpdateInfoUrl(server), DecodeUpdatePublicKey(machine.text(QStringLiteral("UpdatePublicKey")))};
}

QByteArray DecodeUpdatePublicKey(const QString &base64)
{
    return FromBase64(base64.trimmed(), crypto_sign_PUBLICKEYBYTES);
}

std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray &text, const QUrl &infoUrl)
{
    const QHash<QString, QString> values = IniValues(text);
    UpdateInfo info;
    // The version text is kept exactly as written because it is part of the signed message; the
    // parsed number serves only for comparison.
    info.versionText = values.value(QStringLiteral("version"));
    info.version = QVersionNumber::fromString(info.versionText);
    // A relative name such as "velkor-6.0.1.tar.gz" resolves into the folder of the information
    // file; an absolute address stays as it is.
    info.packageUrl = infoUrl.resolved(QUrl(values.value(QStringLiteral("url"))));
    info.sha256 = FromHex(values.value(QStringLiteral("sha256")), 32);
    info.signature = FromBase64(values.value(QStringLiteral("signature")), crypto_sign_BYTES);
    // An empty "url" is tested on the raw text because resolving an empty reference yields the
    // information file's own address, which would pass IsWebAddress.
    if (info.version.isNull() || values.value(QStringLiteral("url")).isEmpty() || !IsWebAddress(info.packageUrl)
        || info.sha256.isEmpty() || info.signature.isEmpty())
        return std::nullopt;
    return info;
}

QByteArray UpdateSignedMessage(const QString &versionText, const QByteArray &sha256)
{
    // toHex writes lower-case digits, so the signature covers the version text and the hash
    // together; changing either in the information file breaks verification.
    return QByteArrayLiteral("velkor-update\n") + versionText.toUtf8() + '\n' + sha256.toHex();
}

bool IsNewerVersion(const QVersionNumber &offered, const QVersionNumber &current)
{
    // normalized drops trailing zeros, so 6.0 and 6.0.0 count as equal and are not offered.
    return QVersionNumber::compare(offered.normalized(), current.normalized()) > 0;
}

PackageVerdict VerifyPackage(const QByteArray &packageSha256, const UpdateInfo &info, const QByteArray &publicKey)
{
    // The hash is compared first, so a package that does not match the information file is
    // reported as WrongHash whatever its signature.
    if (packageSha256.size() != 32 || packageSha256 != info.sha256)
        return PackageVerdict::WrongHash;
    // Library setup and both lengths are checked before the call, which reads fixed-size buffers
    // through the raw pointers.
    if (sodium_init() < 0 || publicKey.size() != crypto_sign_PUBLICKEYBYTES
        || info.signature.size() != crypto_sign_BYTES)
        return PackageVerdict::BadSignature;
    // Once packageSha256 equals info.sha256, a valid signature over this message ties the
    // downloaded bytes to the signed version.
    const QByteArray message = UpdateSignedMessage(info.versionText, info.sha256);
    const int result = crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(info.signature.constData()),
                                                   reinterpret_cast<const unsigned char *>(message.constData()),
                                                   quint64(message.size()),
                                                   reinterpret_cast<const unsigned char *>(publicKey.constData()));
    return result == 0 ? PackageVerdict::Verified : PackageVerdict::BadSignature;
}

UpdateCheck::UpdateCheck(QNetworkAccessManager &network, QVersionNumber currentVersion, QString downloadFolder,
                         QObject *parent)
    : QObject(parent), m_network(network), m_currentVersion(std::move(currentVersion)),
      m_downloadFolder(std::move(downloadFolder))
{
}

UpdateCheck::~UpdateCheck()
{
    if (m_reply) {
        // Nothing may be reported any more while the check goes away.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // m_partFile is reset on every completion path, so it is set only while a download is
    // unfinished and its partial file is deleted here.
    if (m_partFile)
        m_partFile->remove();
}

bool UpdateCheck::start(const SettingsFile &machine, bool announceNoUpdate)
{
    // The only case with no request and no later signal is a missing server setting.
    const std::optional<UpdateSource> source = ReadUpdateSource(machine);
    if (!source)
        return false;
    m_source = *source;
    m_announceNoUpdate = announceNoUpdate;
    if (!m_source.infoUrl.isValid()) {
        // Queued, so finished is emitted after start has returned true, as it would be for a
        // network reply, and not inside start.
        QMetaObject::invokeMethod(this, [this] { finish(Outcome::CheckFailed); }, Qt::QueuedConnection);
        return true;
    }
    QNetworkRequest request(m_source.infoUrl);
    request.setMaximumRedirectsAllowed(5);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::infoReceived);
    return true;
}

void UpdateCheck::infoReceived()
{
    // The reply lives on until the event loop deletes it, so it can still be read below; clearing
    // m_reply keeps the destructor from aborting a reply that has already finished.
    QNetworkReply *reply = m_reply;
    reply->deleteLater();
    m_reply = nullptr;
    // The whole body is buffered once the reply has finished, so an oversized body counts as a
    // failed check; messages appear only for a check that announces its result.
    if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > kMaxInfoBytes) {
        if (m_announceNoUpdate)
            messages().error(kUpdateErrorTitle, QStringLiteral("Die Update-Information konnte nicht abgerufen werden:\r\n")
                                                    + reply->errorString());
        finish(Outcome::CheckFailed);
        return;
    }
    // reply->url() is the address after redirects, so a relative package name resolves against
    // where the file actually came from.
    m_info = ParseUpdateInfo(reply->readAll(), reply->url());
    if (!m_info) {
        if (m_announceNoUpdate)
            messages().error(kUpdateErrorTitle, QStringLiteral("Die Update-Information ist unvollständig oder fehlerhaft."));
        finish(Outcome::CheckFailed);
        return;
    }
    if (!IsNewerVersion(m_info->version, m_currentVersion)) {
        if (m_announceNoUpdate)
            messages().information(kUpdateTitle, kNoNewVersionText);
        finish(Outcome::NoUpdate);
        return;
    }
    offerDownload(*m_info);
}

void UpdateCheck::offerDownload(const UpdateInfo &info)
{
    // Without a key the package could never pass VerifyPackage, so no download is offered; this
    // error is shown even for a silent check.
    if (m_source.publicKey.isEmpty()) {
        messages().error(kNewVersionTitle,
                         QStringLiteral("Version %1 kann nicht geprüft werden, weil kein gültiger öffentlicher Schlüssel "
                                        "(\"UpdatePublicKey\") hinterlegt ist.\r\nBitte wenden Sie sich an Ihren "
                                        "Systemadministrator.")
                             .arg(info.versionText));
        finish(Outcome::NotVerifiable);
        return;
    }
    const bool wanted = messages().question(
        kNewVersionTitle, QStringLiteral("Version %1 kann heruntergeladen werden. Das Paket wird nach dem Herunterladen "
                                         "geprüft und nicht automatisch ausgeführt.\r\n\r\nJetzt herunterladen?")
                              .arg(info.versionText));
    if (!wanted) {
        finish(Outcome::Declined);
        return;
    }
    startDownload();
}

QString UpdateCheck::packageFileName() const
{
    // Accepts the URL's file name only when it starts with a letter or digit and has no
    // separators; otherwise "velkor-update-" plus the version text is used.
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]*$"));
    const QString name = m_info->packageUrl.fileName();
    return safeName.match(name).hasMatch() ? name : QStringLiteral("velkor-update-%1").arg(m_info->versionText);
}

void UpdateCheck::startDownload()
{
    // The mkpath result is not tested; a folder that cannot be made shows up as the open failure
    // below.
    QDir().mkpath(m_downloadFolder);
    // The download goes to name + ".part" and is renamed only after it has been verified.
    m_partFile = std::make_unique<QFile>(QDir(m_downloadFolder).filePath(packageFileName() + QStringLiteral(".part")));
    if (!m_partFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        messages().error(kUpdateErrorTitle, QStringLiteral("Das Update kann nicht gespeichert werden:\r\n")
                                                + m_partFile->errorString());
        m_partFile.reset();
        finish(Outcome::DownloadFailed);
        return;
    }
    // Hash and byte count start afresh for each download.
    m_hash.reset();
    m_received = 0;
    QNetworkRequest request(m_info->packageUrl);
    request.setMaximumRedirectsAllowed(5);
    m_reply = m_network.get(request);
    // readyRead streams each chunk into the file and the hash, so the package is never held whole
    // in memory.
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateCheck::packageDataArrived);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::packageReceived);
}

void UpdateCheck::packageDataArrived()
{
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // Going over the limit or a short write aborts the reply; the chunk is then not hashed and
    // packageReceived takes the error path and deletes the file.
    if (m_received > kMaxPackageBytes || m_partFile->write(chunk) != chunk.size()) {
        m_reply->abort();
        return;
    }
    m_hash.addData(chunk);
}

void UpdateCheck::packageReceived()
{
    QNetworkReply *reply = m_reply;
    // Called while m_reply is still set, to take bytes that arrived together with finished but
    // were not delivered through readyRead.
    packageDataArrived();
    reply->deleteLater();
    m_reply = nullptr;
    // Closed before the checks so that all data is flushed and the file can be removed or renamed.
    m_partFile->close();
    // The limit is tested again because an over-limit download ends up here too.
    if (reply->error() != QNetworkReply::NoError || m_received > kMaxPackageBytes) {
        m_partFile->remove();
        m_partFile.reset();
        messages().error(kUpdateErrorTitle, QStringLiteral("Das Update konnte nicht heruntergeladen werden:\r\n")
                                                + reply->errorString()
                                                + QStringLiteral("\r\n\r\nDie unvollständige Datei wurde gelöscht."));
        finish(Outcome::DownloadFailed);
        return;
    }
    // The hash covers exactly the chunks that were written to the ".part" file.
    const PackageVerdict verdict = VerifyPackage(m_hash.result(), *m_info, m_source.publicKey);
    if (verdict == PackageVerdict::Verified)
        keepPackage();
    else
        refusePackage(verdict);
}

void UpdateCheck::refusePackage(PackageVerdict verdict)
{
    m_partFile->remove();
    m_partFile.reset();
    messages().error(kUpdateErrorTitle, QStringLiteral("Das heruntergeladene Update auf Version %1 wurde verworfen.\r\n")
                                            .arg(m_info->versionText)
                                            + RefusalReason(verdict)
                                            + QStringLiteral("\r\n\r\nDie Datei wurde gelöscht."));
    finish(Outcome::Refused);
}

void UpdateCheck::keepPackage()
{
    const QString finalPath = QDir(m_downloadFolder).filePath(packageFileName());
    // An older file with the final name is removed first, since QFile::rename fails when the
    // target exists.
    QFile::remove(finalPath);
    if (!m_partFile->rename(finalPath)) {
        // A failed rename also deletes the verified ".part" file, so nothing is left behind.
        m_partFile->remove();
        m_partFile.reset();
        messages().error(kUpdateErrorTitle, QStringLiteral("Das geprüfte Update kann nicht unter %1 abgelegt werden.")
                                                .arg(QDir::toNativeSeparators(finalPath)));
        finish(Outcome::DownloadFailed);
        return;
    }
    m_partFile.reset();
    // Set only here, after the verified file has reached its final name.
    m_verifiedPath = finalPath;
    messages().information(kUpdateTitle,
                           QStringLiteral("Das Update auf Version %1 wurde heruntergeladen und geprüft (SHA-256 und "
                                          "Signatur).\r\n\r\nDas geprüfte Paket liegt unter:\r\n%2\r\n\r\nEs wird nicht "
                                          "automatisch ausgeführt. Bitte installieren Sie es nach dem Beenden des "
                                          "Programms.")
                               .arg(m_info->versionText, QDir::toNativeSeparators(finalPath)));
    finish(Outcome::Verified);
}

void UpdateCheck::finish(Outcome outcome)
{
    // Only emits the signal; members such as m_info and m_source keep their values.
    emit finished(outcome);
}
