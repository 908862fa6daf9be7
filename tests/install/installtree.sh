#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Vantorin developers
# Installs the built tree into a temporary DESTDIR as a system-wide install (prefix /usr) and
# checks what lands there: the file list, the links on the path, the desktop entry, the
# AppStream metainfo and the icons.
#   installtree.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root.log" 2>&1; then
  cat "$root.log"
  rm -f "$root.log"
  echo "FAIL: cmake --install"
  exit 1
fi
rm -f "$root.log"

expected="./usr/bin/vantorin
./usr/bin/vantorin-cli
./usr/libexec/vantorin/Mphone.htm
./usr/libexec/vantorin/Upgrader3
./usr/libexec/vantorin/blank.htm
./usr/libexec/vantorin/fastsearch.dat
./usr/libexec/vantorin/fastsetup.dat
./usr/libexec/vantorin/help.htm
./usr/libexec/vantorin/upgrade.ini
./usr/libexec/vantorin/vantorin
./usr/libexec/vantorin/vantorin-cli
./usr/libexec/vantorin/websearch.dat
./usr/share/applications/vantorin.desktop
./usr/share/doc/vantorin/changelog.gz
./usr/share/doc/vantorin/copyright
./usr/share/icons/hicolor/128x128/apps/vantorin.png
./usr/share/icons/hicolor/16x16/apps/vantorin.png
./usr/share/icons/hicolor/256x256/apps/vantorin.png
./usr/share/icons/hicolor/32x32/apps/vantorin.png
./usr/share/icons/hicolor/48x48/apps/vantorin.png
./usr/share/icons/hicolor/64x64/apps/vantorin.png
./usr/share/man/man1/vantorin-cli.1.gz
./usr/share/man/man1/vantorin.1.gz
./usr/share/metainfo/org.vantorin.Vantorin.metainfo.xml"
actual=$(cd "$root" && find . ! -type d | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  fail "installed files differ from the expected list"
  diff <(echo "$expected") <(echo "$actual")
fi

# The commands on the path are relative links to the executables beside their data.
for program in vantorin vantorin-cli; do
  link="$root/usr/bin/$program"
  [ -L "$link" ] || fail "usr/bin/$program is not a link"
  [ "$(readlink "$link")" = "../libexec/vantorin/$program" ] ||
    fail "usr/bin/$program points to $(readlink "$link")"
  [ -x "$(readlink -f "$link")" ] || fail "usr/bin/$program does not reach an executable"
done

# Started through its link, the tool finds the shipped data files: the definitions of
# fastsearch.dat cut two rows out of the fixture page.
export HOME="$root/home"
mkdir -p "$HOME"
out=$("$root/usr/bin/vantorin-cli" convert --form all 长城 门票 2>&1)
[ "$out" = "长城+门票" ] || fail "vantorin-cli convert printed: $out"
rows=$("$root/usr/bin/vantorin-cli" extract --section 163 "$source/tests/search/fixtures/mojeek.htm" 2>&1)
[ "$(printf '%s\n' "$rows" | grep -c '^https://')" = 2 ] ||
  fail "vantorin-cli extract through the link printed: $rows"
[ -z "$(ls -A "$HOME")" ] || fail "the tool wrote into the home folder: $(ls -A "$HOME")"

entry="$root/usr/share/applications/vantorin.desktop"
echo "== desktop-file-validate vantorin.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
key() { grep -m1 "^$1=" "$entry" | cut -d= -f2-; }
[ "$(key Name)" = "Vantorin专业版" ] || fail "Name is '$(key Name)'"
[ "$(key Categories)" = "Network;WebBrowser;" ] || fail "Categories is '$(key Categories)'"
key Keywords | grep -q "搜索" || fail "Keywords lack 搜索"
key Comment | LC_ALL=C grep -q '[^ -~]' || fail "Comment is not Chinese: '$(key Comment)'"
[ -L "$root/usr/bin/$(key Exec | cut -d' ' -f1)" ] || fail "Exec names no installed command"
for size in 48 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$(key Icon).png"
  # The PNG signature, then the IHDR chunk's width and height (big-endian).
  header=$(od -An -tx1 -N24 "$png" 2>/dev/null | tr -d ' \n')
  dim=$(printf '%08x%08x' "$size" "$size")
  [ "${header:0:16}" = 89504e470d0a1a0a ] && [ "${header:32:16}" = "$dim" ] ||
    fail "icon $png is not a ${size}x$size PNG"
done

metainfo="$root/usr/share/metainfo/org.vantorin.Vantorin.metainfo.xml"
echo "== appstreamcli validate --no-net org.vantorin.Vantorin.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q '<id>org.vantorin.Vantorin</id>' "$metainfo" || fail "metainfo id differs from its file name"
grep -q '<launchable type="desktop-id">vantorin.desktop</launchable>' "$metainfo" ||
  fail "metainfo does not launch the installed desktop entry"
grep -q '<p xml:lang="zh_CN">' "$metainfo" || fail "metainfo has no Chinese description"

# One version: the program's, the metainfo's release and the changelog's entry.
version=$("$root/usr/bin/vantorin" --version | cut -d' ' -f2)
[ -n "$version" ] || fail "vantorin --version printed nothing"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"
doc="$root/usr/share/doc/vantorin"
zcat "$doc/changelog.gz" | head -1 | grep -q "^vantorin ($version) " ||
  fail "changelog does not begin with version $version"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$doc/copyright" || fail "copyright file is not in the machine-readable format"
grep -q '^License: GPL-3+' "$doc/copyright" || fail "copyright file names no GPL-3+"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  fail "metainfo project_license is not GPL-3.0-or-later"
for program in vantorin vantorin-cli; do
  zcat "$root/usr/share/man/man1/$program.1.gz" | grep -q "^\.SH NAME" ||
    fail "manual page of $program has no NAME"
done

[ "$failures" -eq 0 ] && echo "installed tree is complete" || exit 1
