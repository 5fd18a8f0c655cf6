#!/usr/bin/env bash
# Makes docs/screenshot.png and docs/screenshot_menu.png with the program itself: the showcase
# scenes (docs/showcase/scenes) drawn offscreen with the starter art, and docs/sprites.png, the
# starter sprites on one sheet (artgen). Needs no display.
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
ln -s "$PWD/docs/showcase/animations" "$assets/animations"
shoot() {
  STRAINBREAKER_ASSETS="$assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$build/strainbreaker" --scene "$1" --frames 40 --seed 1 --data-dir "$data" --screenshot "$2"
}
shoot Showcase docs/screenshot.png
shoot Menu docs/screenshot_menu.png
if [ -x "$build/artgen" ]; then "$build/artgen" --sheet docs/sprites.png; fi
