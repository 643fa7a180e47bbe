#!/usr/bin/env bash
# Renders the service report of a simulated controller in a headless Chromium: a screenshot
# of its first screen and the A4 pages it prints to, to look at. Uses the torvan and torvan-sim
# already built in BUILD (default build); writes report.html, report.png and report.pdf (and,
# with poppler-utils, report-page-N.png) to OUT (default BUILD/report-screenshot).
#
# Exits 77 (a skip for ctest) when Chromium is not installed; it is not one of the packages
# the project needs: apt-get install chromium to use this.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=${2:-$build/report-screenshot}
chromium=${CHROMIUM:-/usr/bin/chromium}
if [[ ! -x $chromium ]]; then
  echo "report-screenshot: skipped, no Chromium at $chromium" >&2
  exit 77
fi
for tool in "$build/src/cli/torvan" "$build/src/sim/torvan-sim"; do
  [[ -x $tool ]] || { echo "report-screenshot: $tool is not built" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/torvan-report.XXXXXX")
sim=
cleanup() {
  set +e
  if [[ -n $sim ]]; then
    kill "$sim" 2>/dev/null
    wait "$sim" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/src/sim/torvan-sim" --link "$work/ttySIM0" --variant 3 --serial 345 --date 2025-07-03 \
  >"$work/sim.out" 2>"$work/sim.err" &
sim=$!
for _ in $(seq 100); do
  grep -q '^PORT ' "$work/sim.out" 2>/dev/null && break
  sleep 0.1
done
grep -q '^PORT ' "$work/sim.out" || { echo "report-screenshot: torvan-sim did not start" >&2; exit 1; }

"$build/src/cli/torvan" report --port "$work/ttySIM0" --timeout 20 -o "$out/report.html"

# A browser of its own: no profile, no sandbox (root in containers), nothing but the file.
browse() {
  timeout 120 "$chromium" --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-extensions --user-data-dir="$work/profile" --hide-scrollbars \
    "$@" "file://$out/report.html" >"$work/chromium.log" 2>&1 ||
    { cat "$work/chromium.log" >&2; return 1; }
}
rm -f "$out/report.png" "$out/report.pdf" "$out"/report-page-*.png
browse --window-size=900,1300 --screenshot="$out/report.png"
browse --no-pdf-header-footer --print-to-pdf="$out/report.pdf"
[[ -s $out/report.png && -s $out/report.pdf ]] || { echo "report-screenshot: nothing rendered" >&2; exit 1; }

if command -v pdfinfo >/dev/null; then
  pages=$(pdfinfo "$out/report.pdf" | awk '/^Pages:/ {print $2}')
  size=$(pdfinfo "$out/report.pdf" | awk -F': *' '/^Page size:/ {print $2}')
  echo "report.pdf: $pages pages of $size"
  [[ $size == *"(A4)"* ]] ||
    { echo "report-screenshot: the pages are not A4" >&2; exit 1; }
fi
if command -v pdftoppm >/dev/null; then
  pdftoppm -r 60 -png "$out/report.pdf" "$out/report-page"
fi
echo "report-screenshot: $out/report.png, $out/report.pdf"
