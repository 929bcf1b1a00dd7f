#!/usr/bin/env bash
# Peak memory of a show of 20 large JPEGs (4000x3000, stored in the archive, fitted to a 1920x1080
# screen, one second each with transitions). Needs ImageMagick's convert and xvfb-run.
#   bench/player/show_memory.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
BUILD=${1:-build}
SECONDS_TO_RUN=${2:-30}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
media=""
for i in $(seq 1 20); do
  convert -size 4000x3000 "gradient:hsl($((i * 18)),80%,40%)-hsl($((i * 18 + 120)),80%,60%)" \
    -quality 90 "$WORK/photo$i.jpg"
  media+="{\"Caption\": \"Photo $i\", \"Source\": \"photo$i.jpg\", \"Store\": \"archive\"},"
done
cat > "$WORK/manifest.json" <<JSON
{ "Name": "Big", "Title": "Big pictures", "ImageInterval": 1, "ImageEnlargeFit": true,
  "Transitions": [5, 17, 33, 64, 90, 127], "CaptionLocation": 5,
  "Media": [${media%,}] }
JSON
"$BUILD/tools/ssptool/ssptool" pack "$WORK/manifest.json" "$WORK/out" \
  --player "$BUILD/src/app/ScreenSaver" >/dev/null
python3 - "$WORK/out/Big" "$SECONDS_TO_RUN" <<'PY'
import os, subprocess, sys, time
program, seconds = sys.argv[1], float(sys.argv[2])
display = ":%d" % (90 + os.getpid() % 100)
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                        stderr=subprocess.DEVNULL)
time.sleep(1)
show = subprocess.Popen([program, "/s"], env=dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb"))
time.sleep(seconds)
with open(f"/proc/{show.pid}/status") as status:
    peak = next(line for line in status if line.startswith("VmHWM")).split()[1]
show.terminate()
show.wait()
xvfb.terminate()
print(f"peak resident memory of the show: {int(peak) / 1024:.1f} MB over {seconds:.0f} s")
PY
