#!/usr/bin/env bash
# Makes docs/screenshot.png and docs/screenshot_menu.png with the program itself: the demo
# scenes (assets/scenes/Demo.json and DemoMenu.json) drawn offscreen with the starter art,
# docs/screenshot_settings.png (the settings panel, assets/scenes/SettingsPreview.json) and
# docs/sprites.png, the starter sprites on one sheet (artgen). Needs no display.
#   docs/make_screenshot.sh [BUILD_DIR]   (default build/release; it must hold strainbreaker)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
shoot() {
  STRAINBREAKER_ASSETS="$PWD/assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$build/strainbreaker" --scene "$1" --frames 40 --seed 1 --data-dir "$data" --screenshot "$2"
}
shoot Demo docs/screenshot.png
shoot DemoMenu docs/screenshot_menu.png
shoot SettingsPreview docs/screenshot_settings.png
if [ -x "$build/artgen" ]; then "$build/artgen" --sheet docs/sprites.png; fi
