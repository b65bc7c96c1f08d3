#!/usr/bin/env bash
# Smoke tests of the Windows binaries under Wine, in a fresh prefix:
#  - pelmora-sim.exe loads Pelmora.dll (LoadLibrary) and WexnetPlayer.gau,
#    the module draws through Wine's GDI+ into a DIB section, the simulator
#    writes PNGs; wine_picture_check holds them against the zoom step and
#    against the Linux build's pictures of the same scenes;
#  - PelmoraSetup.exe on a virtual X display: the dialog comes up (its
#    picture is kept), OK registers the module in a typical dll.xml, the
#    Success box ends the program; then the installer's own dialog cases
#    (tests/installer/wine_smoke.sh);
#  - the i686 binaries the same way, when this machine runs 32-bit x86 code.
#
#   tests/windows/smoke.sh WIN64_BUILD LINUX_BUILD [WIN32_BUILD]
#
# The Windows builds are cross builds of the whole tree (x86_64 and i686),
# LINUX_BUILD the Linux build with its tests. Pictures and the dialog's
# screenshot are kept in WIN64_BUILD/smoke/ (WIN32_BUILD/smoke/).
# Needs wine64, fonts-wine, xvfb, xauth, xdotool and imagemagick.
set -euo pipefail

script=$(realpath "$0")
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
DIALOG_CAPTION="Pelmora module Registration"
ZOOM_STEP=13
LIMIT=120  # seconds for any one Wine or X call

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The part that runs on the X display, started by setup_dialog below
# through xvfb-run: drives the dialog and keeps its screenshot.
if [ "${1:-}" = --drive-dialog ]; then
  shift
  loader=$1 folder=$2 screenshot=$3

  # Prints the id of the first window whose title is one of the given
  # ones (an extended regular expression), waiting up to 30 s.
  find_window() {
    local id
    for _ in $(seq 60); do
      id=$(xdotool search --name "^($1)\$" 2>/dev/null | head -n 1) || true
      [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.5
    done
    return 1
  }
  press() {  # press WINDOW KEY
    timeout 10 xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$2"
  }

  (cd "$folder" && WINELOADER=$loader exec timeout $LIMIT "$loader" PelmoraSetup.exe) >/dev/null 2>&1 &
  setup=$!
  dialog=$(find_window "$DIALOG_CAPTION") || fail "the dialog \"$DIALOG_CAPTION\" did not come up within 30 s"
  sleep 1  # for the first paint
  timeout $LIMIT import -window "$dialog" "$screenshot" || fail "no screenshot of the dialog"
  press "$dialog" Return
  box=$(find_window "Success|ERROR") || fail "no message box within 30 s of pressing OK"
  [ "$(xdotool getwindowname "$box")" = Success ] || fail "pressing OK gave the ERROR box"
  press "$box" Return
  for _ in $(seq 40); do
    kill -0 $setup 2>/dev/null || break
    sleep 0.5
  done
  kill -0 $setup 2>/dev/null && fail "PelmoraSetup.exe still runs 20 s after the Success box"
  wait $setup || fail "PelmoraSetup.exe ended with status $?"
  exit 0
fi

[ $# -ge 2 ] || { echo "usage: $0 WIN64_BUILD LINUX_BUILD [WIN32_BUILD]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
win64=$(realpath "$1")
native=$(realpath "$2")
win32=${3:+$(realpath "$3")}
for tool in "$WINE64" "$WINESERVER" xvfb-run xauth xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool is missing (./run test installs it)"
done

work=$(mktemp -d /tmp/pelmora-wine-XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# Ends every Wine process of the prefix and its wineserver.
stop_wine() {
  timeout 30 "$WINESERVER" -k >/dev/null 2>&1 || true
  timeout 30 "$WINESERVER" -w >/dev/null 2>&1 || true
}
cleanup() {
  stop_wine
  rm -rf "$work"
}
trap cleanup EXIT

step_name=""
step_start=0
step() {
  [ -n "$step_name" ] && echo "  <- $step_name: $((SECONDS - step_start)) s"
  step_name=$1
  step_start=$SECONDS
  [ -n "$step_name" ] && echo "  -> $step_name"
  return 0
}

make_prefix() {
  timeout $LIMIT "$WINE64" wineboot -i >"$work/wineboot.log" 2>&1 ||
    fail "wineboot could not make the prefix: $(tail -n 3 "$work/wineboot.log")"
  # Wine does not find its own Tahoma by itself, and without it no text is drawn.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  # The X display has no window manager; Wine's virtual desktop gives the
  # dialog its title bar.
  printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="800x600"' >"$WINEPREFIX/drive_c/desktop.reg"
  timeout $LIMIT "$WINE64" regedit /S 'C:\desktop.reg' || fail "regedit could not set up the virtual desktop"
}

# scope_pictures ARCH LOADER BUILD: draws the built-in scenario and the
# players-only one with the Windows and the Linux simulator, and checks.
scope_pictures() {
  local arch=$1 loader=$2 build=$3
  local folder=$work/scope-$arch out=$build/smoke
  mkdir -p "$folder" "$out"
  cp "$build/sim/app/pelmora-sim.exe" "$build/module/Pelmora.dll" "$build/sim/wexnet/WexnetPlayer.gau" \
    "$here/players-only.json" "$folder/"
  local scene
  for scene in all players; do
    local args=(--size 626x552 --zoom $ZOOM_STEP)
    [ $scene = players ] && args+=(--scenario players-only.json)
    (cd "$folder" && WINELOADER=$loader timeout $LIMIT "$loader" pelmora-sim.exe "${args[@]}" --png wine.png) \
      >"$work/sim.log" 2>&1 || fail "pelmora-sim.exe ($arch, $scene) failed: $(tail -n 3 "$work/sim.log")"
    mv "$folder/wine.png" "$out/wine-$scene.png"
    (cd "$here" && "$native/sim/app/pelmora-sim" "${args[@]}" --png "$out/linux-$scene.png" >/dev/null) ||
      fail "the Linux pelmora-sim failed ($scene)"
  done
  PELMORA_ZOOM_STEP=$ZOOM_STEP PELMORA_WINE_PNG=$out/wine-all.png PELMORA_LINUX_PNG=$out/linux-all.png \
    PELMORA_WINE_PLAYERS_PNG=$out/wine-players.png PELMORA_LINUX_PLAYERS_PNG=$out/linux-players.png \
    timeout $LIMIT "$native/tests/windows/wine_picture_check" --gtest_brief=1 ||
    fail "the $arch pictures differ from what the scope should show; look at $out/wine-*.png and $out/linux-*.png"
  echo "  pictures: $out/wine-all.png $out/wine-players.png (Linux: $out/linux-*.png)"
}

# A dll.xml as FSX users have it: other add-ons listed, CR LF line ends.
typical_dll_xml() {
  printf '%s\r\n' '<?xml version="1.0" encoding="Windows-1252"?>' \
    '<SimBase.Document Type="Launch" version="1,0">' \
    '  <Descr>Launch</Descr>' '  <Filename>dll.xml</Filename>' '  <Disabled>False</Disabled>' \
    '  <Launch.ManualLoad>False</Launch.ManualLoad>' \
    '  <Launch.Addon>' '    <Name>Object Placement Tool</Name>' '    <Disabled>False</Disabled>' \
    '    <ManualLoad>False</ManualLoad>' \
    '    <Path>..\Microsoft Flight Simulator X SDK\SDK\Mission Creation Kit\object_placement.dll</Path>' \
    '  </Launch.Addon>' \
    '  <Launch.Addon>' '    <Name>Traffic Toolbox</Name>' '    <Disabled>False</Disabled>' \
    '    <ManualLoad>False</ManualLoad>' \
    '    <Path>..\Microsoft Flight Simulator X SDK\SDK\Environment Kit\Traffic Toolbox SDK\traffictoolbox.dll</Path>' \
    '  </Launch.Addon>' \
    '</SimBase.Document>'
}

# setup_dialog ARCH LOADER BUILD: OK in the dialog registers the module.
setup_dialog() {
  local arch=$1 loader=$2 build=$3
  local folder=$work/setup-$arch out=$build/smoke
  local fsx=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/FSX
  mkdir -p "$folder" "$out"
  cp "$build/installer/PelmoraSetup.exe" "$folder/"
  rm -rf "$fsx"
  mkdir -p "$fsx"
  typical_dll_xml >"$fsx/dll.xml"
  # Programs started without a display leave the virtual desktop on Wine's
  # null driver while their wineserver lives; the dialog needs it on Xvfb.
  stop_wine
  timeout $((LIMIT + 60)) xvfb-run -a -s "-screen 0 800x600x24" \
    "$script" --drive-dialog "$loader" "$folder" "$out/setup-dialog.png" || fail "the $arch dialog run failed"
  stop_wine
  { typical_dll_xml | head -n -1
    printf '%s\r\n' '  <Launch.Addon>' '    <Name>Pelmora</Name>' '    <Disabled>False</Disabled>' \
      '    <ManualLoad>False</ManualLoad>' '    <Path>Addon Modules\Pelmora.dll</Path>' \
      '    <DllStartName>module_init</DllStartName>' '    <DllStopName>module_deinit</DllStopName>' \
      '  </Launch.Addon>' '</SimBase.Document>'; } >"$work/expected.xml"
  cmp -s "$work/expected.xml" "$fsx/dll.xml" ||
    fail "dll.xml is not the old one with the Pelmora entry before the closing tag: $(diff "$work/expected.xml" "$fsx/dll.xml" | head -n 5)"
  typical_dll_xml | cmp -s - "$fsx/dll.xml.before_Pelmora" || fail "the backup dll.xml.before_Pelmora is not the old dll.xml"
  grep -q $'^Update successful.\r$' "$fsx/Pelmora.log" 2>/dev/null || fail "Pelmora.log is missing or does not end the run"
  echo "  dialog screenshot: $out/setup-dialog.png"
}

# Prints the loader that runs a trivial i686 program here, or the reason
# why none does.
i686_loader() {
  printf '#include <stdio.h>\nint main(void) { puts("i686 runs"); return 0; }\n' >"$work/probe32.c"
  i686-w64-mingw32-gcc -static -o "$work/probe32.exe" "$work/probe32.c" 2>/dev/null || {
    echo "no i686 compiler"
    return 1
  }
  local loader said=""
  for loader in /usr/lib/wine/wine "$WINE64"; do
    [ -x "$loader" ] || continue
    said=$(cd "$work" && WINELOADER=$loader timeout $LIMIT "$loader" probe32.exe 2>&1) || true
    if [[ $said == *"i686 runs"* ]]; then
      echo "$loader"
      return 0
    fi
  done
  echo "a trivial i686 program does not start under Wine: ${said%%$'\n'*}"
  return 1
}

step "fresh Wine prefix"
make_prefix
step "x86_64 scope pictures"
scope_pictures x86_64 "$WINE64" "$win64"
step "x86_64 installer dialog"
setup_dialog x86_64 "$WINE64" "$win64"
step "x86_64 installer dialog cases"
timeout 300 "$repo/tests/installer/wine_smoke.sh" "$win64/installer/PelmoraSetup.exe" ||
  fail "tests/installer/wine_smoke.sh failed"
if [ -n "$win32" ]; then
  step "i686 binaries"
  if loader32=$(i686_loader); then
    scope_pictures i686 "$loader32" "$win32"
    setup_dialog i686 "$loader32" "$win32"
  else
    echo "  skipped: the i686 binaries under Wine: this machine cannot run 32-bit x86 code ($loader32)"
  fi
fi
step ""
echo "wine smoke tests passed"
