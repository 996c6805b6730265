#pragma once

#include <QString>

class SettingsFile;

// Where and how typed credentials are checked against the directory when
// `authentication` is 1: a simple LDAP bind, always over TLS (StartTLS for
// "ldap://", TLS from the start for "ldaps://").
struct DirectorySettings {
    QString serverUri;   // "ldap://host:port" or "ldaps://host:port"
    QString bindFormat;  // "%1" stands for the escaped user name
    QString caCertFile;  // certificates the server's certificate must chain to; empty: system default
};

// Machine settings "LDAPServer", "LDAPBindFormat" and "LDAPCACertFile".
// Without a server the directory is "ldaps://" + domain; without a bind
// format the bind name is "%1@" + domain.
DirectorySettings ReadDirectorySettings(const SettingsFile &machine, const QString &authdomain);

// A user name as a DN attribute value (RFC 4514): the characters
// " + , ; < > \ = are escaped with a backslash, as are a leading "#" or
// blank and a trailing blank; NUL becomes "\00".
QString EscapeDnValue(const QString &value);

// The bind name of a user: the bind format with "%1" replaced by the escaped
// user name.
QString DirectoryBindName(const QString &bindFormat, const QString &userName);

struct DirectoryLogonResult {
    bool accepted = false;
    QString detail; // why not, for the error journal and tests; never shown to the user
};

// Binds as the user with the typed password. An empty user name or password
// is refused without asking the server (no anonymous or unauthenticated
// bind), as is a server address that is neither ldap:// nor ldaps://. Any
// failure of connection, TLS or bind is a refusal.
DirectoryLogonResult CheckDirectoryCredentials(const DirectorySettings &settings, const QString &userName,
                                               const QString &password);
