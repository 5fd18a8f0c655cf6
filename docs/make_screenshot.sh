#!/usr/bin/env bash
# Makes docs/screenshot.png with the program itself: the showcase scene (docs/showcase/scenes)
# drawn offscreen with the starter art. Needs no display.
#   docs/make_screenshot.sh [BUILD_DIR]   (default build/release; it must hold strainbreaker)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
assets="$(mktemp -d)"
data="$(mktemp -d)"
trap 'rm -rf "$assets" "$data"' EXIT
mkdir -p "$assets/templates" "$assets/resources"
ln -s "$PWD/docs/showcase/scenes" "$assets/scenes"
ln -s "$PWD/assets/sprites" "$assets/sprites"
ln -s "$PWD/assets/audio" "$assets/audio"
STRAINBREAKER_ASSETS="$assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$build/strainbreaker" --scene Showcase --frames 40 --seed 1 --data-dir "$data" \
  --screenshot docs/screenshot.png
