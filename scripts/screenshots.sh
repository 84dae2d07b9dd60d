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
# The screens of the game, where no consent is asked.
{
    printf '{"op":"consent","region":"other"}\n'
    printf '{"op":"frames","count":2}\n'
    shot menu-en
    tap LanguageSpanish; printf '{"op":"frames","count":2}\n'; shot menu-es
    tap LanguageRussian; printf '{"op":"frames","count":2}\n'; shot menu-ru
    tap LanguageEnglish; printf '{"op":"frames","count":2}\n'
    tap NewGameButton
    printf '{"op":"type","target":"ChannelNameInput","text":"PixelQueen"}\n'
    tap Difficulty2; shot new-game
    tap StartGameButton; wait_s 5; shot hud
    tap StreamButton; wait_s 1; shot stream-choice
    tap NextGameButton; tap NextGameButton; wait_s 0.5
    tap StartStreamButton; wait_s 6; shot stream-live
    wait_s 10; shot stream-result
    tap CloseStreamButton; wait_s 1
    page Donations donations
    page Jobs jobs
    page Cars cars
    page Business business
    page Skins outfits
    page Food food
    page Promotion promotion
    page RichList rich-list
    tap OpenBrowserButton; wait_s 1; shot browser
    tap CloseBrowserButton; wait_s 1
    tap OpenPhoneButton; wait_s 1; shot phone
    tap ClosePhoneButton; wait_s 1
    printf '{"op":"log"}\n'
} | run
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
