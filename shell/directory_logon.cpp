#include "shell/directory_logon.h"

#include "store/settings_file.h"

#include <QByteArray>

#include <dlfcn.h>
#include <ldap.h>
#include <sodium.h>

#include <memory>
#include <sys/time.h>

namespace {

// Used both as the connect timeout and as the limit for each synchronous operation.
constexpr int kTimeoutSeconds = 10;

// The functions of the directory library, opened at the first directory
// logon rather than linked: the library and the TLS and SASL libraries it
// needs would otherwise be loaded at every start of the program.
struct LdapLibrary {
    decltype(&ldap_initialize) initialize = nullptr;
    decltype(&ldap_set_option) setOption = nullptr;
    decltype(&ldap_start_tls_s) startTls = nullptr;
    decltype(&ldap_sasl_bind_s) saslBind = nullptr;
    decltype(&ldap_unbind_ext_s) unbind = nullptr;
    decltype(&ldap_err2string) errorText = nullptr;

    // All six must resolve; one missing symbol makes every directory logon fail with the library
    // message instead of calling a null pointer.
    bool isLoaded() const { return initialize && setOption && startTls && saslBind && unbind && errorText; }
};

template <typename Function>
void Resolve(void *library, const char *name, Function &function)
{
    // The cast to the decltype of the header's declaration makes each call use the declared
    // signature; a missing symbol leaves nullptr.
    function = reinterpret_cast<Function>(dlsym(library, name));
}

// Opened once and kept for the rest of the run.
const LdapLibrary &Ldap()
{
    // The function-local static is initialised once, even under concurrent first calls; a failed
    // dlopen leaves every pointer null and is not retried during the run. RTLD_NOW makes missing
    // dependencies fail here rather than at the first call.
    static const LdapLibrary library = [] {
        LdapLibrary functions;
        void *handle = dlopen(VELKOR_LDAP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return functions;
        Resolve(handle, "ldap_initialize", functions.initialize);
        Resolve(handle, "ldap_set_option", functions.setOption);
        Resolve(handle, "ldap_start_tls_s", functions.startTls);
        Resolve(handle, "ldap_sasl_bind_s", functions.saslBind);
        Resolve(handle, "ldap_unbind_ext_s", functions.unbind);
        Resolve(handle, "ldap_err2string", functions.errorText);
        return functions;
    }();
    return library;
}

struct LdapUnbinder {
    // Reached only for handles created after isLoaded() passed; unique_ptr never calls it for a
    // null handle.
    void operator()(LDAP *ld) const { Ldap().unbind(ld, nullptr, nullptr); }
};
using LdapHandle = std::unique_ptr<LDAP, LdapUnbinder>;

// Wipes the copy of the password the bind needed.
struct WipedBytes {
    QByteArray bytes;
    ~WipedBytes() { sodium_memzero(bytes.data(), bytes.size()); }
};

QString LdapErrorText(const char *step, int code)
{
    // Gives the step name, a colon and the library's text for the code, for
    // DirectoryLogonResult::detail.
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromUtf8(Ldap().errorText(code)));
}

bool UsesLdapsScheme(const QString &uri)
{
    return uri.startsWith(QLatin1String("ldaps://"), Qt::CaseInsensitive);
}

bool UsesLdapScheme(const QString &uri)
{
    return uri.startsWith(QLatin1String("ldap://"), Qt::CaseInsensitive);
}

// Sets protocol 3, time limits and the TLS trust of the one handle.
QString ConfigureHandle(LDAP *ld, const DirectorySettings &settings)
{
    const int version = LDAP_VERSION3;
    const timeval timeout{kTimeoutSeconds, 0};
    // DEMAND makes the handshake fail when the server's certificate cannot be verified.
    const int demandCertificate = LDAP_OPT_X_TLS_DEMAND;
    if (Ldap().setOption(ld, LDAP_OPT_PROTOCOL_VERSION, &version) != LDAP_OPT_SUCCESS
        || Ldap().setOption(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF) != LDAP_OPT_SUCCESS
        || Ldap().setOption(ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout) != LDAP_OPT_SUCCESS
        || Ldap().setOption(ld, LDAP_OPT_TIMEOUT, &timeout) != LDAP_OPT_SUCCESS
        || Ldap().setOption(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demandCertificate) != LDAP_OPT_SUCCESS)
        return QStringLiteral("LDAP-Optionen können nicht gesetzt werden");
    if (!settings.caCertFile.isEmpty()) {
        const QByteArray caFile = settings.caCertFile.toLocal8Bit();
        if (Ldap().setOption(ld, LDAP_OPT_X_TLS_CACERTFILE, caFile.constData()) != LDAP_OPT_SUCCESS)
            return QStringLiteral("Zertifikatsdatei kann nicht gesetzt werden");
    }
    // The TLS options above take effect only in a new TLS context, so this comes last; 0 asks for
    // a client context.
    const int serverContext = 0;
    if (Ldap().setOption(ld, LDAP_OPT_X_TLS_NEWCTX, &serverContext) != LDAP_OPT_SUCCESS)
        return QStringLiteral("TLS-Kontext kann nicht angelegt werden");
    return {};
}

} // namespace

DirectorySettings ReadDirectorySettings(const SettingsFile &machine, const QString &authdomain)
{
    DirectorySettings settings;
    settings.serverUri = machine.text(QStringLiteral("LDAPServer"));
    if (settings.serverUri.isEmpty() && !authdomain.isEmpty())
        settings.serverUri = QStringLiteral("ldaps://") + authdomain;
    settings.bindFormat = machine.text(QStringLiteral("LDAPBindFormat"));
    if (settings.bindFormat.isEmpty())
        settings.bindFormat = QStringLiteral("%1@") + authdomain;
    settings.caCertFile = machine.text(QStringLiteral("LDAPCACertFile"));
    return settings;
}

QString EscapeDnValue(const QString &value)
{
    static const QString kSpecial = QStringLiteral("\"+,;<>\\=");
    QString escaped;
    escaped.reserve(value.size() * 2);
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar c = value.at(index);
        const bool first = index == 0;
        const bool last = index == value.size() - 1;
        if (c == QChar(u'\0'))
            escaped += QStringLiteral("\\00");
        else if (kSpecial.contains(c) || (first && (c == u'#' || c == u' ')) || (last && c == u' '))
            escaped += QLatin1Char('\\') + QString(c);
        else
            escaped += c;
    }
    return escaped;
}

QString DirectoryBindName(const QString &bindFormat, const QString &userName)
{
    QString bindName = bindFormat;
    // Every "%1" is replaced, and the name is escaped first, so "a,b" in "uid=%1,ou=people" gives
    // "uid=a\,b,ou=people" rather than an extra RDN.
    return bindName.replace(QStringLiteral("%1"), EscapeDnValue(userName));
}

DirectoryLogonResult CheckDirectoryCredentials(const DirectorySettings &settings, const QString &userName,
                                               const QString &password)
{
    if (userName.isEmpty() || password.isEmpty())
        return {false, QStringLiteral("Benutzername oder Passwort leer")};
    const bool ldaps = UsesLdapsScheme(settings.serverUri);
    if (!ldaps && !UsesLdapScheme(settings.serverUri))
        return {false, QStringLiteral("Verzeichnisadresse ohne ldap:// oder ldaps://: ") + settings.serverUri};

    // Comes after the input checks, so a missing library is reported only for usable input.
    if (!Ldap().isLoaded())
        return {false, QStringLiteral("Die Bibliothek der Verzeichnisanmeldung (%1) kann nicht geladen werden")
                           .arg(QLatin1String(VELKOR_LDAP_LIBRARY))};

    LDAP *raw = nullptr;
    const QByteArray uri = settings.serverUri.toUtf8();
    const int initialised = Ldap().initialize(&raw, uri.constData());
    // Wrapped before the result is checked, so any handle that was set is unbound on every return
    // path.
    LdapHandle ld(raw);
    if (initialised != LDAP_SUCCESS)
        return {false, LdapErrorText("ldap_initialize", initialised)};

    if (const QString problem = ConfigureHandle(ld.get(), settings); !problem.isEmpty())
        return {false, problem};

    if (!ldaps) {
        // Never send the password before the channel is encrypted.
        const int tls = Ldap().startTls(ld.get(), nullptr, nullptr);
        if (tls != LDAP_SUCCESS)
            return {false, LdapErrorText("ldap_start_tls_s", tls)};
    }

    const QByteArray bindName = DirectoryBindName(settings.bindFormat, userName).toUtf8();
    WipedBytes secret{password.toUtf8()};
    // berval only points into the bytes held by secret, which stay alive through the bind and are
    // zeroed at return.
    berval credentials{static_cast<ber_len_t>(secret.bytes.size()), secret.bytes.data()};
    const int bound =
        Ldap().saslBind(ld.get(), bindName.constData(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, nullptr);
    if (bound != LDAP_SUCCESS)
        return {false, LdapErrorText("ldap_sasl_bind_s", bound)};
    return {true, {}};
}
