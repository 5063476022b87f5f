#!/usr/bin/env bash
# Pictures of the six tool windows beside the document window, each opened
# from its View menu item in the real program on a virtual X display with a
# small window manager (so that captions show):
#   tools/screenshots/tool_windows.sh <build dir> <output dir>
# Needs xvfb, xdotool, ImageMagick and openbox (apt-get install openbox).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
OUT=$(realpath -m "${2:-docs/screenshots}")
mkdir -p "$OUT"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A page with a style block, a linked sheet and a sheet that sheet imports.
mkdir -p "$work/site" "$work/home/config/kuvedit"
printf '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">\r\n<html><head><title>Beispiel</title>\r\n<link rel="stylesheet" href="stil.css">\r\n<style type="text/css">\r\n.einleitung { font-weight: bold }\r\n#kopf { color: #336699 }\r\n</style></head>\r\n<body>\r\n<div id="kopf">Willkommen</div>\r\n<p class="einleitung">Hallo Welt</p>\r\n</body></html>\r\n' >"$work/site/index.htm"
printf '@import url("farben.css");\r\nbody { margin: 0 }\r\n.navigation { width: 12.5em }\r\n.inhalt.breit { }\r\n' >"$work/site/stil.css"
printf '.hinweis { color: #ff0000 }\r\n#fuss { }\r\n' >"$work/site/farben.css"

# The tools beside the main window (9600 x 7200 twips at the top left).
{
  printf 'Left=0\r\nTop=0\r\nWidth=9600\r\nHeight=7200\r\nWindowState=0\r\nAssistant=True\r\n'
  for t in TagTool ColorTool QLSTool EventTool CharactersTool FormatSubClass; do
    printf '%sLeft=9750\r\n%sTop=1200\r\n' "$t" "$t"
  done
} >"$work/home/config/kuvedit/edit.ini"

cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <titleLayout>LC</titleLayout>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>8</size></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>8</size></font>
  </theme>
</openbox_config>
XML

cat >"$work/shoot-one.sh" <<'SH'
#!/usr/bin/env bash
# <program> <page> <picture> <keys after Alt+A...>
prog=$1; page=$2; picture=$3; shift 3
openbox --config-file "$WORK/rc.xml" & wm=$!
sleep 1
"$prog" "$page" & pid=$!
sleep 9
main=$(xdotool search --name "KUV HTML Editor" | head -1)
timeout 5 xdotool windowactivate "$main" || true
sleep 0.5
xdotool key alt+a; sleep 0.6
for k in "$@"; do xdotool key "$k"; sleep 0.4; done
sleep 1.5
import -window root -crop 900x480+0+0 "$picture"
kill "$pid"; sleep 0.5; kill "$wm"
SH
chmod +x "$work/shoot-one.sh"

shoot() {
  local name=$1; shift
  WORK=$work XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data XDG_CACHE_HOME=$work/home/cache \
    HOME=$work/home KUV_DATA_DIR=$PWD/data QTWEBENGINE_DISABLE_SANDBOX=1 \
    timeout 60 xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    "$work/shoot-one.sh" "$PWD/$BUILD/src/kuvedit" "$work/site/index.htm" "$OUT/$name.png" "$@" >/dev/null 2>&1
  echo "wrote $OUT/$name.png"
}
# Menu access keys: Farben (QL&S), Farben (RG&B), &Tagwerkzeuge, &Sonderzeichen, Script&Events, &Klassen.
shoot tool_farbe_qls s Return
shoot tool_farbe_rgb b
shoot tool_tags t
shoot tool_sonderzeichen s s Return
shoot tool_scriptevents e
shoot tool_klassen k
