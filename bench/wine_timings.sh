#!/usr/bin/env bash
# The busy scene and the text costs under Wine's GDI+: the x86-64 Windows
# flavour run by wine64 in a fresh prefix, as the smoke test runs it.
# 100 frames of 556 targets at 626 x 552 as the module drew them before
# culling (PelmoraNoCulling.dll), with culling (Pelmora.dll) and with
# culling and fast text (Pelmora_FastText 1), each in a run of its own (the
# simulator's host allows one scope per process); then pelmora-text-cost.
#
#   bench/wine_timings.sh WIN64_BUILD
#
# Needs wine64 and fonts-wine (./run bench --wine installs them). Times are
# the drawing thread's CPU time, which Wine counts in 10 ms ticks.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 WIN64_BUILD" >&2; exit 2; }
build=$(realpath "$1")
WINE64=/usr/lib/wine/wine64
LIMIT=900  # seconds for any one program: a frame before culling takes about half a second under Wine

work=$(mktemp -d /tmp/pelmora-wine-bench-XXXXXX)
cleanup() {
  timeout 30 /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER=$WINE64

timeout $LIMIT "$WINE64" wineboot -i >"$work/wineboot.log" 2>&1 ||
  { echo "FAIL: wineboot could not make the prefix: $(tail -n 3 "$work/wineboot.log")" >&2; exit 1; }
# Wine does not find its own Tahoma by itself, and without it no text is drawn.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
cp "$build/bench/pelmora-frame-time.exe" "$build/bench/pelmora-text-cost.exe" "$build/module/Pelmora.dll" \
  "$build/module/PelmoraNoCulling.dll" "$build/sim/wexnet/WexnetPlayer.gau" "$work/"

run() {
  (cd "$work" && timeout $LIMIT "$WINE64" "$@") 2>"$work/stderr.log" ||
    { echo "FAIL: $* under wine64: $(tail -n 3 "$work/stderr.log")" >&2; exit 1; }
}
echo "Under Wine's GDI+ ($("$WINE64" --version), x86-64 flavour), load $(cut -d' ' -f1-3 /proc/loadavg):"
before=$(run pelmora-frame-time.exe PelmoraNoCulling.dll --frames 100 | tr -d '\r')
culling=$(run pelmora-frame-time.exe Pelmora.dll --frames 100 | tr -d '\r')
fast=$(run pelmora-frame-time.exe Pelmora.dll --fast-text --frames 100 | tr -d '\r')
printf '  %s\n' "$before" "$culling" "$fast"
awk -v b="${before##*, }" -v c="${culling##*, }" -v f="${fast##*, }" \
  'BEGIN { printf "  culling / before: %.3f, culling + fast text / before: %.3f\n", c / b, f / b }'
echo
run pelmora-text-cost.exe --rounds 3 | tr -d '\r'
