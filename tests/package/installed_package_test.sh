#!/usr/bin/env bash
# Builds the Debian package from a build tree, checks it with lintian,
# unpacks it into a staging folder (dpkg -x, no root needed) and starts the
# unpacked programs there: "velkor --create-database", then velkor itself on
# the offscreen platform until its logon panel is painted, and Linkwerk.
# Usage: installed_package_test.sh <build folder>
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d /tmp/velkor-package-test.XXXXXX)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/out/velkor_*_amd64.deb)"
echo "package: $(basename "$deb")"

lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"

stage="$work/stage"
dpkg-deb -x "$deb" "$stage"
for f in usr/bin/velkor usr/bin/Linkwerk usr/share/velkor/conf/database.ini usr/share/velkor/conf/Update600.ini \
         usr/share/applications/net.fennick.Velkor.desktop usr/share/applications/net.fennick.Linkwerk.desktop \
         usr/share/icons/hicolor/scalable/apps/velkor.svg usr/share/icons/hicolor/256x256/apps/velkor.png \
         usr/share/metainfo/net.fennick.Velkor.metainfo.xml usr/share/man/man1/velkor.1.gz \
         usr/share/man/man1/Linkwerk.1.gz usr/share/doc/velkor/copyright; do
  [ -f "$stage/$f" ] || fail "missing $f"
done
# Nothing of the build tree may be reachable: the programs must find their
# files under usr/share/velkor of the staging folder.
unset VELKOR_CONF_DIR
export VELKOR_MACHINE_SETTINGS="$work/machine.conf" VELKOR_USER_SETTINGS="$work/user.conf"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen

VELKOR_ADMIN_PASSWORD='Paket-Test-1' "$stage/usr/bin/velkor" --create-database "$work/db" \
  || fail "velkor --create-database"
for f in verwaltung.mdb leer.mdb admin.mdb; do [ -s "$work/db/$f" ] || fail "no $f"; done
grep -q '^DBPath600=' "$VELKOR_MACHINE_SETTINGS" || fail "machine settings not written"

timeout 60 "$stage/usr/bin/velkor" --quit-when-shown || fail "velkor did not show its logon panel and quit (exit $?)"

set +e
timeout 3 "$stage/usr/bin/Linkwerk"
status=$?
set -e
[ "$status" -eq 124 ] || fail "Linkwerk ended by itself with exit code $status"
echo "installed programs started"
