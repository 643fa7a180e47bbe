#!/usr/bin/env bash
# Installs the Debian packages the suite builds and tests with. Safe to run again:
# apt-get runs only when something is missing, and the package index is refreshed once.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-svg-dev
  # the window: Qt's own Portuguese texts for its file dialogs and message boxes
  qt6-translations-l10n
  # the start page's web view (optional for the build: a link without it)
  qt6-webengine-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  # tests: peer Modbus stack, pseudo-terminal plumbing, fuzzing, formatting, headless window
  libmodbus-dev mbpoll socat
  clang libclang-rt-14-dev clang-format
  xvfb
  # faster repeated builds: a compiler cache and a fast linker
  ccache mold
  # the Debian package (scripts/package.sh) and its test: CPack's dependency scan, manual
  # pages from the programs' help, PNG icons from the SVG, and the checks of the package,
  # its menu entry, its AppStream metadata, its manual pages and its bash completion
  dpkg-dev file help2man librsvg2-bin lintian desktop-file-utils appstream bash-completion man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
