#!/usr/bin/env bash
# Plays through the game by script and writes a screenshot of every screen into docs/screenshots/.
# Usage: scripts/screenshots.sh [program]   (default: the release build)
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/release/app/streamer-career}"
out=docs/screenshots
mkdir -p "$out"
shot() { printf '{"op":"screenshot","file":"%s/%s.png"}\n' "$out" "$1"; }
tap() { printf '{"op":"tap","target":"%s"}\n' "$1"; }
wait_s() { printf '{"op":"wait","seconds":%s}\n' "$1"; }
page() {  # opens a page from the dock, shoots it, closes it
    tap "Open$1Button"; wait_s 1; shot "$2"; tap "Close$1Button"; wait_s 1
}
run() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --automation --seed 7 --prefs :memory: \
      | grep -v '"ok":true' || true
}
# The screens of the game, where no consent is asked; one run per language: English shots keep
# their plain names, the others end in -es and -ru.
play() {  # $1: the language button, $2: the suffix of the file names
    local lang="$1" sfx="$2"
    printf '{"op":"consent","region":"other"}\n'
    printf '{"op":"frames","count":2}\n'
    tap "Language$lang"; printf '{"op":"frames","count":2}\n'
    shot "menu-${sfx:-en}"
    sfx="${sfx:+-$sfx}"
    tap NewGameButton
    printf '{"op":"type","target":"ChannelNameInput","text":"PixelQueen"}\n'
    tap Difficulty2; shot "new-game$sfx"
    tap StartGameButton; wait_s 5; shot "hud$sfx"
    tap StreamButton; wait_s 1; shot "stream-choice$sfx"
    tap NextGameButton; tap NextGameButton; wait_s 0.5
    tap StartStreamButton; wait_s 6; shot "stream-live$sfx"
    wait_s 10; shot "stream-result$sfx"
    tap CloseStreamButton; wait_s 1
    page Donations "donations$sfx"
    tap OpenJobsButton; wait_s 1; tap Work1Button; tap Work1Button; wait_s 0.2; shot "jobs$sfx"
    tap CloseJobsButton; wait_s 3.5
    page Cars "cars$sfx"
    page Business "business$sfx"
    page Skins "outfits$sfx"
    page Food "food$sfx"
    page Promotion "promotion$sfx"
    page RichList "rich-list$sfx"
    tap OpenBrowserButton; wait_s 1; shot "browser$sfx"
    tap CloseBrowserButton; wait_s 1
    tap OpenPhoneButton; wait_s 1; shot "phone$sfx"
    tap ClosePhoneButton; wait_s 1
    # Over a saved career, a new game asks first.
    tap SaveButton; tap MainMenuButton; printf '{"op":"frames","count":2}\n'
    tap NewGameButton
    printf '{"op":"type","target":"ChannelNameInput","text":"PixelKing"}\n'
    tap StartGameButton; printf '{"op":"frames","count":2}\n'; shot "new-game-replace$sfx"
    printf '{"op":"log"}\n'
}
for lang in "English:" "Spanish:es" "Russian:ru"; do
    play "${lang%%:*}" "${lang#*:}" | run
done
# The ads: the banner under the menu, the rewarded ad with its countdown.
{
    printf '{"op":"consent","region":"other"}\n'
    wait_s 3; shot ad-banner
    tap NewGameButton
    printf '{"op":"type","target":"ChannelNameInput","text":"PixelQueen"}\n'
    tap StartGameButton; wait_s 5
    tap OpenDonationsButton; wait_s 2
    tap RewardedAdButton; wait_s 2; shot ad-rewarded
    wait_s 4; tap AdCloseButton; wait_s 1
} | run
# The consent form of a first start where consent is asked.
{
    printf '{"op":"consent","region":"eea"}\n'
    wait_s 3; shot consent-form
} | run
ls "$out"
