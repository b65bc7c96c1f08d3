#!/usr/bin/env bash
# The frame and the text costs under Wine's GDI+: the x86-64 Windows flavour
# run by wine64 in a fresh prefix, as the smoke test runs it. For each size,
# 0, 50 and 556 targets, standing and moving at 450 kt: the module as it
# drew before culling (PelmoraNoCulling.dll, the seed floor), with culling
# (Pelmora.dll), fast text as it drew before the back buffer
# (PelmoraNoBackBuffer.dll, Pelmora_FastText 1), fast text now (Pelmora.dll)
# and the back buffer's copy alone, each in a run of its own (the
# simulator's host allows one scope per process), as ratios to the floor;
# then pelmora-text-cost and pelmora-stroke-cost.
#
#   bench/wine_timings.sh WIN64_BUILD
#
# Needs wine64 and fonts-wine (./run bench --wine installs them). Times are
# the drawing thread's CPU time, which Wine counts in 10 ms ticks: the
# faster frames are timed over more of them.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 WIN64_BUILD" >&2; exit 2; }
build=$(realpath "$1")
WINE64=/usr/lib/wine/wine64
LIMIT=900  # seconds for any one program: a frame before culling takes about half a second under Wine

work=$(mktemp -d -t pelmora-wine-bench-XXXXXX) # in TMPDIR, /tmp when unset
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
cp "$build/bench/pelmora-frame-time.exe" "$build/bench/pelmora-text-cost.exe" "$build/bench/pelmora-stroke-cost.exe" \
  "$build/module/Pelmora.dll" \
  "$build/module/PelmoraNoCulling.dll" "$build/module/PelmoraNoBackBuffer.dll" "$build/sim/wexnet/WexnetPlayer.gau" \
  "$work/"

run() {
  (cd "$work" && timeout $LIMIT "$WINE64" "$@") 2>"$work/stderr.log" ||
    { echo "FAIL: $* under wine64: $(tail -n 3 "$work/stderr.log")" >&2; exit 1; }
}
# The ms per frame that pelmora-frame-time prints last.
frame_ms() { run pelmora-frame-time.exe "$@" | tr -d '\r' | sed 's/.*, \([0-9.]*\) ms per frame$/\1/'; }

echo "Under Wine's GDI+ ($("$WINE64" --version), x86-64 flavour), load $(cut -d' ' -f1-3 /proc/loadavg):"
echo
echo "| size | targets | own aircraft | floor ms | culling | fast before | fast text | fast / before | copy alone |"
echo "|---|---|---|---|---|---|---|---|---|"
verdicts=$work/verdicts
for size in 626x552 1252x1104; do
  for targets in 0 50 556; do
    for moving in "" --moving; do
      common=(--size "$size" --targets "$targets" $moving)
      floor=$(frame_ms PelmoraNoCulling.dll "${common[@]}" --frames 100)
      culling=$(frame_ms Pelmora.dll "${common[@]}" --frames 100)
      before=$(frame_ms PelmoraNoBackBuffer.dll --fast-text "${common[@]}" --frames 300)
      fast=$(frame_ms Pelmora.dll --fast-text "${common[@]}" --frames 600)
      copy=$(frame_ms --copy-alone --size "$size" --frames 600)
      awk -v s="$size" -v t="$targets" -v m="${moving:+450 kt}" -v fl="$floor" -v c="$culling" -v b="$before" \
        -v f="$fast" -v k="$copy" -v verdicts="$verdicts" 'BEGIN {
          if (m == "") m = "standing"
          printf "| %s | %d | %s | %.2f | %.3f | %.3f | %.3f | %.3f | %.3f |\n", s, t, m, fl, c / fl, b / fl, f / fl, f / b, k / fl
          if (t == 556) {
            printf "%s/%d %s %.3f of the floor, %.3f of fast before\n", s, t, m, f / fl, f / b >> verdicts
            if (f / fl > 0.05 || f / b > 0.35) printf "missed\n" >> verdicts
          }
        }'
    done
  done
done
echo
echo "floor: ms per frame as the module drew before culling; the others as ratios to it: culling, fast before (fast"
echo "text on the element, PelmoraNoBackBuffer), fast text (into the back buffer, copied once), fast / before, and"
echo "copy alone: the element-sized back buffer copied and nothing else, the least a frame can cost."
echo
if grep -q missed "$verdicts"; then echo -n "FAIL"; else echo -n "PASS"; fi
echo "  fast text <= 0.05 of the floor and <= 0.35 of fast before at 556 targets: $(grep -v missed "$verdicts" |
  paste -sd ';' | sed 's/;/; /g')"

echo
run pelmora-text-cost.exe --rounds 3 | tr -d '\r'

echo
run pelmora-stroke-cost.exe --rounds 3 | tr -d '\r'
