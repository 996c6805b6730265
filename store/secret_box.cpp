/*
 * Seals and opens stored passwords with libsodium's secretbox under a key kept in a file for the
 * whole machine. ProtectSecret reads the key or creates it, puts a random nonce in front of the
 * box and returns Base64. UnprotectSecret reverses that but only ever reads the key, never creates
 * it. On any decoding, key or authentication failure it returns its input unchanged. The key is
 * created with an exclusive create, followed by a second read, so processes racing at first use
 * all end up with the same key.
 */
#include "store/secret_box.h"

#include "core/app_error.h"
#include "store/settings_file.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using MachineKey = QByteArray; // crypto_secretbox_KEYBYTES bytes

// Returns nothing only when the file cannot be opened. One byte more than a key is read, so a file
// that is too long is caught as damaged as well as one that is too short: 33 bytes throw just like
// 31.
std::optional<MachineKey> ReadMachineKey(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = file.read(crypto_secretbox_KEYBYTES + 1);
    if (key.size() != crypto_secretbox_KEYBYTES)
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Maschinenschlüssel \"%1\" ist beschädigt.").arg(path));
    return key;
}

// Writes a new key without ever replacing one that exists: another process
// may have created it a moment ago, and its boxes must stay readable.
void CreateMachineKey(const QString &path)
{
    // The result is not checked here; if the folder cannot be made, the open below fails and
    // throws.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray nativePath = QFile::encodeName(path);
    // O_EXCL makes the create fail with EEXIST when the file appeared in the meantime. The mode
    // given here is still reduced by the umask, hence the fchmod below.
    const int fd = ::open(nativePath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
    if (fd < 0) {
        // The file of the other process is kept, and the caller reads that key instead.
        if (errno == EEXIST)
            return;
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Maschinenschlüssel \"%1\" kann nicht angelegt werden.").arg(path));
    }
    unsigned char key[crypto_secretbox_KEYBYTES];
    randombytes_buf(key, sizeof key);
    // The conditions short-circuit: when fchmod fails, nothing is written. A short write counts as
    // a failure too.
    const bool written = ::fchmod(fd, 0640) == 0 && ::write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key);
    // The key is wiped from the stack before the outcome is looked at.
    sodium_memzero(key, sizeof key);
    ::close(fd);
    if (!written) {
        ::unlink(nativePath.constData());
        throw AppError(AppError::Kind::General,
                       QStringLiteral("Der Maschinenschlüssel \"%1\" kann nicht geschrieben werden.").arg(path));
    }
}

MachineKey ReadOrCreateMachineKey()
{
    const QString path = MachineKeyFilePath();
    // Read, create when missing, read again: the second read returns whichever key ended up in the
    // file, this process's or another's.
    if (std::optional<MachineKey> key = ReadMachineKey(path))
        return *key;
    CreateMachineKey(path);
    if (std::optional<MachineKey> key = ReadMachineKey(path))
        return *key;
    throw AppError(AppError::Kind::General,
                   QStringLiteral("Der Maschinenschlüssel \"%1\" kann nicht gelesen werden.").arg(path));
}

// Views the bytes as unsigned char for the libsodium calls.
const unsigned char *Bytes(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

unsigned char *Bytes(QByteArray &data)
{
    // data() detaches a shared QByteArray, so writes through this pointer touch this array alone.
    return reinterpret_cast<unsigned char *>(data.data());
}

} // namespace

void InitSodium()
{
    // A function-local static, so sodium_init runs once per process. A failure is remembered, and
    // every later call throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw AppError(AppError::Kind::General, QStringLiteral("libsodium kann nicht initialisiert werden."));
}

QString MachineKeyFilePath()
{
    // An empty variable counts as unset.
    const QString named = qEnvironmentVariable("VELKOR_MACHINE_KEY");
    if (!named.isEmpty())
        return named;
    // The key file sits in the folder of whichever machine settings file is chosen, even one that
    // does not exist yet.
    return QFileInfo(MachineSettingsFilePath()).absoluteDir().filePath(QStringLiteral("machine.key"));
}

QString ProtectSecret(const QString &plain)
{
    InitSodium();
    const MachineKey key = ReadOrCreateMachineKey();
    const QByteArray message = plain.toUtf8();

    // Layout is nonce, MAC, ciphertext. With libsodium's 24-byte nonce and 16-byte MAC, a 10-byte
    // UTF-8 password gives 50 bytes, which is 68 Base64 characters.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), Qt::Uninitialized);
    unsigned char *nonce = Bytes(sealed);
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    // The box (MAC followed by ciphertext) is written straight after the nonce in the same buffer.
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, Bytes(message), message.size(), nonce, Bytes(key));
    // Base64 is plain ASCII, so Latin-1 keeps it exactly.
    return QString::fromLatin1(sealed.toBase64());
}

QString UnprotectSecret(const QString &stored)
{
    InitSodium();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Text that is not strict Base64, or that decodes to less than nonce plus MAC, is taken for a
    // plain password.
    if (!decoded || decoded.decoded.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return stored;

    // No key is created here. Without a readable key nothing can have been sealed, and a damaged
    // key file is treated the same way.
    std::optional<MachineKey> key;
    try {
        key = ReadMachineKey(MachineKeyFilePath());
    } catch (const AppError &) {
        key.reset();
    }
    if (!key)
        return stored;

    const QByteArray &sealed = decoded.decoded;
    const unsigned char *nonce = Bytes(sealed);
    // For the 50-byte example the box is 26 bytes and the message 10.
    const qsizetype boxSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(boxSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // A wrong key or an altered box fails authentication. A plain password that happens to be
    // long, valid Base64 therefore still comes back as it was.
    if (crypto_secretbox_open_easy(Bytes(message), nonce + crypto_secretbox_NONCEBYTES, boxSize, nonce, Bytes(*key)) != 0)
        return stored;
    return QString::fromUtf8(message);
}
