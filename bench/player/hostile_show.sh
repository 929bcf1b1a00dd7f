#!/usr/bin/env bash
# Peak memory of a show of the hostile pictures (files on disk, one second each, fitted to a
# 1920x1080 screen), and how long the show took to get through them. Needs xvfb.
#   bench/player/hostile_show.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
BUILD=${1:-build}
SECONDS_TO_RUN=${2:-30}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/pictures"
"$BUILD/bench/player/hostile_bench" --write "$WORK/pictures"
media=""
for f in "$WORK"/pictures/*; do
  media+="{\"Caption\": \"$(basename "$f")\", \"Source\": \"$f\", \"Store\": \"external\"},"
done
cat > "$WORK/manifest.json" <<JSON
{ "Name": "Hostile", "Title": "Hostile pictures", "ImageInterval": 1, "ImageEnlargeFit": true,
  "Transitions": [5], "Media": [${media%,}] }
JSON
"$BUILD/tools/ssptool/ssptool" pack "$WORK/manifest.json" "$WORK/out" \
  --player "$BUILD/src/app/ScreenSaver" >/dev/null
peak=$(python3 "$(dirname "$0")/show_peak.py" "$SECONDS_TO_RUN" 1920x1080 "$WORK/out/Hostile")
echo "peak resident memory of the hostile show: $peak MB over $SECONDS_TO_RUN s"
