#!/usr/bin/env bash
# Builds the compiled help file help/velkor.chm from the pages in help/src
# with chmcmd (Debian package fp-utils). The built file is kept in the
# repository, so a fresh machine has the help without building it; run this
# script after changing a page and keep the new help/velkor.chm.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source_dir="$root/help/src"
target="$root/help/velkor.chm"

command -v chmcmd >/dev/null || { echo "chmcmd fehlt: apt-get install fp-utils" >&2; exit 1; }

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

# Help viewers differ in the character set they assume for a page; written
# as plain ASCII with character references, umlauts and "½" show everywhere.
for file in "$source_dir"/*; do
  case "$file" in
    *.html|*.hhc|*.hhk|*.hhp)
      perl -CSD -pe 's/([^\x00-\x7f])/sprintf("&#%d;", ord($1))/ge' "$file" >"$stage/$(basename "$file")" ;;
    *)
      cp "$file" "$stage/" ;;
  esac
done
# The project file is read by the compiler, not by a browser: its title is
# written in the Windows code page of German help files.
iconv -f UTF-8 -t WINDOWS-1252 "$source_dir/velkor.hhp" >"$stage/velkor.hhp"

(cd "$stage" && chmcmd --no-html-scan velkor.hhp >"$stage/chmcmd.log" 2>&1) || {
  cat "$stage/chmcmd.log" >&2
  exit 1
}
[ -s "$stage/velkor.chm" ] || { cat "$stage/chmcmd.log" >&2; echo "velkor.chm wurde nicht erzeugt" >&2; exit 1; }
cp "$stage/velkor.chm" "$target"
echo "geschrieben: $target"
