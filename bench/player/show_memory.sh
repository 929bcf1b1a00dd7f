#!/usr/bin/env bash
# Peak memory of a show of 20 large JPEGs (4000x3000, stored in the archive, fitted to the screen,
# one second each with transitions) on an Xvfb screen of 1920x1080 or another size. The JPEGs come
# from build/bench/player/slide_bench.
#   bench/player/show_memory.sh [BUILD_DIR] [SECONDS] [SCREEN, e.g. 3840x2160]
set -euo pipefail
BUILD=${1:-build}
SECONDS_TO_RUN=${2:-30}
SCREEN=${3:-1920x1080}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
media=""
QT_QPA_PLATFORM=offscreen "$BUILD/bench/player/slide_bench" jpegs "$WORK" 4000 3000 20
for i in $(seq 1 20); do
  media+="{\"Caption\": \"Photo $i\", \"Source\": \"photo$i.jpg\", \"Store\": \"archive\"},"
done
cat > "$WORK/manifest.json" <<JSON
{ "Name": "Big", "Title": "Big pictures", "ImageInterval": 1, "ImageEnlargeFit": true,
  "Transitions": [5, 17, 33, 64, 90, 127], "CaptionLocation": 5,
  "Media": [${media%,}] }
JSON
"$BUILD/tools/ssptool/ssptool" pack "$WORK/manifest.json" "$WORK/out" \
  --player "$BUILD/src/app/ScreenSaver" >/dev/null
peak=$(python3 "$(dirname "$0")/show_peak.py" "$SECONDS_TO_RUN" "$SCREEN" "$WORK/out/Big")
echo "peak resident memory of the show at $SCREEN: $peak MB over $SECONDS_TO_RUN s"
