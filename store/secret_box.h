#pragma once

#include <QString>

// Stored database passwords are kept in a secret box under a key that belongs
// to the machine: 32 random bytes in a file readable by the program's users.
// The file is VELKOR_MACHINE_KEY, otherwise "machine.key" next to the machine
// settings file.

// Initialises libsodium once per process. Throws AppError when it cannot.
void InitSodium();

QString MachineKeyFilePath();

// Base64 of nonce and box. Creates the key file (mode 0640) when it is
// missing; throws AppError when no key can be read or made.
QString ProtectSecret(const QString &plain);

// The plain password of a protected value. A value that does not open under
// the machine key (a plain password written by an older set-up, or no key
// file at all) is returned as it stands.
QString UnprotectSecret(const QString &stored);
