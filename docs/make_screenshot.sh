#!/usr/bin/env bash
# Makes docs/screenshot.png (World1_2 in play) and docs/screenshot_menu.png (the demo menu
# scene, assets/scenes/DemoMenu.json) with the program itself, drawn offscreen,
# docs/screenshot_settings.png (the settings panel, assets/scenes/SettingsPreview.json),
# docs/screenshot_bench.png (the upgrade bench's panel, assets/scenes/BenchPreview.json), the
# game's own screens reached through their buttons as a player would (docs/screenshot_main_menu.png,
# _lobby.png, _difficulty.png, _pause.png) and docs/sprites.png, the starter sprites on one sheet
# (artgen). Needs no display.
#   docs/make_screenshot.sh [BUILD_DIR]   (default build/release; it must hold strainbreaker)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# shoot SCENE PICTURE [FRAMES [--press WHAT ...]]
shoot() {
  local scene="$1" picture="$2" frames="${3:-40}"
  shift 2; shift $(( $# > 0 ? 1 : 0 ))
  STRAINBREAKER_ASSETS="$PWD/assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$build/strainbreaker" --scene "$scene" --frames "$frames" --seed 1 --data-dir "$data" \
    --screenshot "$picture" "$@"
}
# A real level as it looks four seconds in, the enemies coming.
shoot World1_2 docs/screenshot.png 240
shoot DemoMenu docs/screenshot_menu.png
shoot SettingsPreview docs/screenshot_settings.png
# The main menu with the keyboard's focus on Play.
shoot MainSelection docs/screenshot_main_menu.png 60 --press key:Tab
# A level's start saves the story there, so the lobby then offers to continue it.
shoot World1_2 docs/screenshot_pause.png 60 --press "Player/HUD/Pause Button"
shoot StoryLobby docs/screenshot_lobby.png 40
shoot StoryLobby docs/screenshot_difficulty.png 120 --press "StoryLobby/Panel/Buttons/Start" \
  --press "StoryLobby/Alert/Continue" --press "StoryLobby/Difficulty/Hard"
if [ -x "$build/artgen" ]; then "$build/artgen" --sheet docs/sprites.png; fi
# The upgrade bench's panel after a win (assets/scenes/BenchPreview.json) in a story with the
# pistol and the shotgun: F opens it, the shotgun's tab is picked, the locked rifle's is faded.
mkdir -p "$data/bench"
cat >"$data/bench/save.json" <<'SAVE'
{"pistol": {"weaponType": 0, "level": 1, "damage": 6.0, "magazineSize": 12, "rateOfFire": 0.23},
 "shotgun": {"weaponType": 1, "level": 0, "damage": 3.0, "magazineSize": 10, "rateOfFire": 0.25},
 "rifle": {"weaponType": 2, "level": 0, "damage": 10.0, "magazineSize": 20, "rateOfFire": 0.2},
 "unlockedPistol": true, "unlockedShotgun": true, "unlockedRIfle": false,
 "unlockedFlamethrower": true, "currentWorld": "World1", "lastSelectedWeapon": 0,
 "totalPistolAmmo": 40, "loadedPistolAmmo": 12, "health": 100.0, "difficulty": 1}
SAVE
"$build/savetool" write "$data/bench/save.json" "$data/bench/playerState.data"
# The two Shift presses only give the room a second to count as won.
STRAINBREAKER_ASSETS="$PWD/assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$build/strainbreaker" --scene BenchPreview --frames 200 --seed 1 --data-dir "$data/bench" \
  --screenshot docs/screenshot_bench.png --press key:LeftShift --press key:LeftShift \
  --press key:F --press "UpgradeBench/Panel/Window/Shotgun Tab"
