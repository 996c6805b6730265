#!/usr/bin/env bash
# A throwaway LDAP directory for the directory-logon tests.
#
#   eval "$(scripts/start-slapd.sh start /tmp/velkor-ldap)"   # start, export the test variables
#   scripts/start-slapd.sh env  /tmp/velkor-ldap              # print the variables again
#   scripts/start-slapd.sh stop /tmp/velkor-ldap              # stop it and remove the folder
#
# Everything lives in <folder>/slapd: configuration, database, a self-signed
# certificate for 127.0.0.1, and the pid file. The server listens on
# 127.0.0.1 only, with StartTLS on one port and ldaps on the next; binds
# without TLS are refused. One user "testuser" (password "Geheim-123") sits
# under ou=people,dc=velkor,dc=test. There is no administrator password: the
# data is loaded offline with slapadd.
set -euo pipefail

SUFFIX="dc=velkor,dc=test"
TEST_USER="testuser"
TEST_PASSWORD="Geheim-123"

usage() {
    echo "usage: $0 start|stop|env <folder> [port]" >&2
    exit 2
}

[[ $# -ge 2 ]] || usage
command="$1"
home="$(realpath -m "$2")/slapd"
port_file="$home/port"

# A port p on 127.0.0.1 such that p and p + 1 are both free.
free_port_pair() {
    python3 - <<'PY'
import socket
while True:
    first = socket.socket()
    first.bind(("127.0.0.1", 0))
    port = first.getsockname()[1]
    second = socket.socket()
    try:
        second.bind(("127.0.0.1", port + 1))
    except OSError:
        continue
    finally:
        second.close()
        first.close()
    print(port)
    break
PY
}

print_environment() {
    local port
    port="$(cat "$port_file")"
    echo "export VELKOR_TEST_LDAP_URI='ldap://127.0.0.1:$port'"
    echo "export VELKOR_TEST_LDAPS_URI='ldaps://127.0.0.1:$((port + 1))'"
    echo "export VELKOR_TEST_LDAP_BIND_FORMAT='uid=%1,ou=people,$SUFFIX'"
    echo "export VELKOR_TEST_LDAP_CACERT='$home/server.crt'"
}

make_certificate() {
    openssl req -x509 -newkey rsa:2048 -nodes -days 7 \
        -keyout "$home/server.key" -out "$home/server.crt" \
        -subj "/CN=localhost" \
        -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" 2>/dev/null
    chmod 0600 "$home/server.key"
}

write_configuration() {
    cat >"$home/slapd.conf" <<CONF
include /etc/ldap/schema/core.schema
include /etc/ldap/schema/cosine.schema
include /etc/ldap/schema/inetorgperson.schema
include /etc/ldap/schema/nis.schema
modulepath /usr/lib/ldap
moduleload back_mdb
pidfile $home/slapd.pid
argsfile $home/slapd.args
TLSCertificateFile $home/server.crt
TLSCertificateKeyFile $home/server.key
security simple_bind=1
disallow bind_anon

database mdb
suffix "$SUFFIX"
directory $home/data
maxsize 10485760
access to attrs=userPassword by anonymous auth by self read by * none
access to * by users read by * none
CONF
}

write_entries() {
    local hash
    hash="$(slappasswd -h '{SSHA}' -s "$TEST_PASSWORD")"
    cat >"$home/entries.ldif" <<LDIF
dn: $SUFFIX
objectClass: dcObject
objectClass: organization
o: Velkor Test
dc: velkor

dn: ou=people,$SUFFIX
objectClass: organizationalUnit
ou: people

dn: uid=$TEST_USER,ou=people,$SUFFIX
objectClass: inetOrgPerson
uid: $TEST_USER
cn: Test User
sn: User
userPassword: $hash
LDIF
}

wait_until_listening() {
    local port="$1"
    for _ in $(seq 1 100); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            return 0
        fi
        sleep 0.1
    done
    echo "slapd does not listen on 127.0.0.1:$port" >&2
    return 1
}

start() {
    if [[ -f "$home/slapd.pid" ]] && kill -0 "$(cat "$home/slapd.pid")" 2>/dev/null; then
        print_environment
        return 0
    fi
    rm -rf "$home"
    mkdir -p "$home/data"
    local port="${1:-$(free_port_pair)}"
    echo "$port" >"$port_file"
    make_certificate
    write_configuration
    write_entries
    slapadd -q -f "$home/slapd.conf" -l "$home/entries.ldif"
    slapd -f "$home/slapd.conf" -h "ldap://127.0.0.1:$port/ ldaps://127.0.0.1:$((port + 1))/"
    wait_until_listening "$port"
    wait_until_listening "$((port + 1))"
    print_environment
}

stop() {
    if [[ -f "$home/slapd.pid" ]]; then
        local pid
        pid="$(cat "$home/slapd.pid")"
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -rf "$home"
}

case "$command" in
start) start "${3:-}" ;;
stop) stop ;;
env) print_environment ;;
*) usage ;;
esac
