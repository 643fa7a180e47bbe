#!/usr/bin/env bash
# The package's test: packs an already built tree and checks what a user would meet. The file
# list is packaging/files.txt exactly; lintian finds no error (its warnings are printed); the
# menu entry and the AppStream metadata pass their validators; the manual pages render without
# a warning; and, unpacked into a temporary folder, the programs run from there: torvan
# --version, the window offscreen up to its first paint with the browser module found in the
# unpacked tree (not the build's), and Tab completion of `torvan up`.
#
#   packaging/check-package.sh BUILD-DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)

fail() { echo "package: $*" >&2; exit 1; }

version=$(sed -n '1s/^torvan-suite (\([^)]*\)).*/\1/p' "$here/changelog")
deb=$build/package/torvan-suite_${version}_amd64.deb
rm -f "$build"/package/torvan-suite_*.deb
log=$(cd "$build" && cpack -G DEB 2>&1) || { echo "$log"; fail "cpack failed"; }
[[ -f $deb ]] || fail "cpack made no $deb"
echo "package: $(basename "$deb")"

diff -u "$here/files.txt" <(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort) ||
  fail "the file list differs from packaging/files.txt (above: - expected, + packed)"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6svg6 libqt6webenginewidgets6; do
  [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
[[ $(dpkg-deb -f "$deb" Recommends) == *qt6-translations-l10n* ]] ||
  fail "Recommends lacks qt6-translations-l10n"

# Warnings stay visible; an error fails. (Its note that it runs as root, as CI does, goes.)
lintian --fail-on error "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian found errors"

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked"
usr=$unpacked/usr

desktop-file-validate "$usr/share/applications/br.com.torvan.TorvanSuite.desktop" ||
  fail "the menu entry does not validate"
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/br.com.torvan.TorvanSuite.metainfo.xml" \
  >"$unpacked/appstream.log" || { cat "$unpacked/appstream.log"; fail "the AppStream metadata does not validate"; }

for page in "$usr"/share/man/man1/*.1.gz; do
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
done

[[ $("$usr/bin/torvan" --version) == "torvan ${version%-*}" ]] || fail "torvan --version"
"$usr/bin/torvan-sim" --help >/dev/null || fail "torvan-sim --help"
module=$(env -u TORVAN_WEBVIEW_MODULE "$usr/bin/torvan-suite" --version | sed -n 's/^web view: //p')
[[ $module == "$usr/lib/torvan-suite/plugins/libtorvan_webview.so" ]] ||
  fail "the unpacked window finds its browser module at '$module', not in the unpacked tree"
env -u TORVAN_WEBVIEW_MODULE QT_QPA_PLATFORM=offscreen TORVAN_ONLINE_CHECK=off \
  TORVAN_QUIT_AFTER_FIRST_PAINT=1 XDG_RUNTIME_DIR="$unpacked" \
  timeout 60 "$usr/bin/torvan-suite" 2>"$unpacked/window.log" ||
  { cat "$unpacked/window.log"; fail "the unpacked window did not paint"; }

completion=$(PATH=$usr/bin:$PATH bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  COMP_WORDS=(torvan up); COMP_CWORD=1; COMP_LINE="torvan up"; COMP_POINT=9
  _torvan torvan up torvan
  echo "${COMPREPLY[*]}"' _ "$usr/share/bash-completion/completions/torvan")
[[ $completion == upload ]] || fail "torvan up<Tab> completes to '$completion', not upload"

echo "package: file list, lintian, menu entry, AppStream, manual pages, unpacked run and completion checked"
