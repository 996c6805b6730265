#!/usr/bin/env bash
# Installs the Debian 12 packages Velkor needs to build, run and test.
# Does nothing when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc
  qt6-translations-l10n
  libsodium-dev libldap-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  mariadb-server slapd ldap-utils openssl
  tdsodbc unixodbc
  xvfb xauth imagemagick poppler-utils
  fp-utils
  lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
