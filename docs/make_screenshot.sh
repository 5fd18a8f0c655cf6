#!/usr/bin/env bash
# Makes the README's pictures with the program itself, drawn offscreen (no display needed):
#   docs/screenshot_main_menu.png   the main menu, the keyboard's focus on Play
#   docs/screenshot_lobby.png       the story lobby with a story under way (a save written here)
#   docs/screenshot_difficulty.png  the difficulty screen before a new story
#   docs/screenshot_fight.png       World1_4 in play: the bot fighting with the pistol
#   docs/screenshot_tutorial.png    World1_1's first tutorial prompt, the opening video skipped
#   docs/screenshot_dialogue.png    World1_2's opening dialogue box
#   docs/screenshot_bench.png       the upgrade bench's panel on its shotgun tab
#                                   (assets/scenes/BenchPreview.json, a won room with the bench)
#   docs/screenshot_pause.png       the pause menu in World1_2
#   docs/screenshot_failed.png      the failed screen: World1_2 on Very Hard, the player idle
#   docs/screenshot_settings.png    the settings panel (assets/scenes/SettingsPreview.json)
# and docs/sprites.png, the starter sprites on one sheet (artgen). Each screen is reached as a
# player would reach it: through its buttons and keys (--press), or by playing (--autoplay).
#   docs/make_screenshot.sh [BUILD_DIR]   (default build/release; it must hold strainbreaker
#                                          and savetool)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shoot NAME SCENE FRAMES [SAVE_JSON] [OPTION ...]: docs/screenshot_NAME.png, in a data folder
# of its own, holding the save SAVE_JSON when it is not "-".
shoot() {
  local name="$1" scene="$2" frames="$3" save="${4:--}"
  shift $(( $# < 4 ? $# : 4 ))
  local data="$work/$name"
  mkdir -p "$data"
  if [ "$save" != "-" ]; then
    echo "$save" >"$data/save.json"
    "$build/savetool" write "$data/save.json" "$data/playerState.data"
  fi
  STRAINBREAKER_ASSETS="$PWD/assets" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$build/strainbreaker" --scene "$scene" --frames "$frames" --seed 1 --data-dir "$data" \
    --screenshot "docs/screenshot_$name.png" "$@" >"$data/out.txt" 2>&1 || true
  # A bot stopped mid-level says so and exits with 1; the picture is what counts here.
  if ! grep -q "picture docs/screenshot_$name.png" "$data/out.txt"; then
    cat "$data/out.txt" >&2
    return 1
  fi
  grep "picture docs/screenshot_$name.png" "$data/out.txt"
}

# A story three levels in: the pistol raised once, the shotgun found, the rifle still locked.
underway='{"currentLevel": "World1_4", "currentCheckpoint": "World1_3",
  "previousLevel": "World1_3", "unlockedPistol": true, "unlockedShotgun": true,
  "lastSelectedWeapon": 0, "loadedPistolAmmo": 12, "totalPistolAmmo": 96,
  "totalShotgunAmmo": 24, "difficulty": 1,
  "pistol": {"weaponType": 0, "level": 1, "damage": 12, "magazineSize": 12, "rateOfFire": 0.3}}'
# The bench's picture: the pistol raised once, the rifle still locked.
armed='{"pistol": {"weaponType": 0, "level": 1, "damage": 6.0, "magazineSize": 12, "rateOfFire": 0.23},
 "shotgun": {"weaponType": 1, "level": 0, "damage": 3.0, "magazineSize": 10, "rateOfFire": 0.25},
 "rifle": {"weaponType": 2, "level": 0, "damage": 10.0, "magazineSize": 20, "rateOfFire": 0.2},
 "unlockedPistol": true, "unlockedShotgun": true, "unlockedRIfle": false,
 "unlockedFlamethrower": true, "currentWorld": "World1", "lastSelectedWeapon": 0,
 "totalPistolAmmo": 40, "loadedPistolAmmo": 12, "health": 100.0, "difficulty": 1}'
# The hardest difficulty: enemies that find an idle player quickly.
hardest='{"currentLevel": "World1_2", "currentCheckpoint": "World1_2", "difficulty": 3}'

# The shots are independent: they run side by side.
pids=()
shoot main_menu MainSelection 60 - --press key:Tab & pids+=($!)
shoot lobby StoryLobby 40 "$underway" & pids+=($!)
shoot difficulty StoryLobby 120 "$underway" --press "StoryLobby/Panel/Buttons/Start" \
  --press "StoryLobby/Alert/Continue" --press "StoryLobby/Difficulty/Hard" & pids+=($!)
shoot fight World1_4 400 "$underway" --autoplay & pids+=($!)
# The opening video skipped, "Show Tutorial" starts the prompts.
shoot tutorial World1_1 240 - --press wait:1 --press "Video Opening/Skip" \
  --press "LevelController/Screen/Alert/Continue" & pids+=($!)
shoot dialogue World1_2 300 - & pids+=($!)
# The two Shift presses only give the room a second to count as won; F opens the bench.
shoot bench BenchPreview 200 "$armed" --press key:LeftShift --press key:LeftShift --press key:F \
  --press "UpgradeBench/Panel/Window/Shotgun Tab" & pids+=($!)
shoot pause World1_2 300 - --press wait:3 --press key:Space --press key:Space \
  --press "Player/HUD/Pause Button" & pids+=($!)
shoot failed World1_2 3600 "$hardest" --press wait:3 --press key:Space --press key:Space & pids+=($!)
shoot settings SettingsPreview 40 & pids+=($!)
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
if [ -x "$build/artgen" ]; then "$build/artgen" --sheet docs/sprites.png; fi
exit "$failed"
