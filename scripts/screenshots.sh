#!/usr/bin/env bash
# Plays through the game by script and writes a screenshot of every screen into build/screenshots/:
# upright, sideways and in a wide desktop window, each in English, Spanish and Russian.
# Usage: scripts/screenshots.sh [program] [view...]   (default: the release build, every view)
#   views: upright (540 x 960), sideways (960 x 540, the phone turned), wide (1600 x 900)
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-build/release/app/streamer-career}"
shift || true
views=("$@")
[ ${#views[@]} -gt 0 ] || views=(upright sideways wide)
out=build/screenshots

shot() { printf '{"op":"screenshot","file":"%s/%s.png"}\n' "$dir" "$1"; }
tap() { printf '{"op":"tap","target":"%s"}\n' "$1"; }
wait_s() { printf '{"op":"wait","seconds":%s}\n' "$1"; }
page() {  # opens a page from the dock, shoots it, closes it
    tap "Open$1Button"; wait_s 1; shot "$2"; tap "Close$1Button"; wait_s 1
}

play() {  # the whole tour in one language: $1 the language button, $2 the screen, $3 the device
    printf '{"op":"consent","region":"other"}\n'  # the game's screens, where no consent is asked
    printf '{"op":"screen","width":%s,"height":%s}\n' "${2% *}" "${2#* }"
    printf '{"op":"device","orientation":"%s"}\n' "$3"
    wait_s 1  # longer than a turn takes to settle
    tap "$1"; printf '{"op":"frames","count":2}\n'
    shot menu
    tap NewGameButton
    printf '{"op":"type","target":"ChannelNameInput","text":"PixelQueen"}\n'
    tap Difficulty2; shot new-game
    tap StartGameButton; wait_s 5; shot hud
    tap StreamButton; wait_s 1; shot stream-choice
    tap NextGameButton; tap NextGameButton; wait_s 0.5
    tap StartStreamButton; wait_s 1; tap ChatLine0; wait_s 2.5; tap DonationAlert; wait_s 2.5; shot stream-live
    wait_s 10; shot stream-result
    tap CloseStreamButton; wait_s 1
    page Donations donations
    tap OpenJobsButton; wait_s 1; tap Work1Button; tap Work1Button; wait_s 0.2; shot jobs
    tap CloseJobsButton; wait_s 3.5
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
    tap OpenGoalsButton; wait_s 1; shot goals  # the first rung's reward collected on the way
    tap CloseGoalsButton; wait_s 1
    tap OpenStatsButton; wait_s 1; shot stats
    tap CloseStatsButton; wait_s 1
    tap OpenSettingsButton; wait_s 1; shot settings
    tap CloseSettingsButton; wait_s 1
    # The next calendar day: the daily reward's card.
    printf '{"op":"clock","utcMs":1767340800000}\n'; printf '{"op":"frames","count":2}\n'; shot daily-reward
    tap DailyRewardButton; wait_s 0.5
    # Over a saved career, a new game asks first.
    tap SaveButton; tap MainMenuButton; printf '{"op":"frames","count":2}\n'
    tap NewGameButton
    printf '{"op":"type","target":"ChannelNameInput","text":"PixelKing"}\n'
    tap StartGameButton; printf '{"op":"frames","count":2}\n'; shot new-game-replace
    printf '{"op":"log"}\n'
}

for view in "${views[@]}"; do
    case "$view" in
        upright) size="540 960" device=Portrait ;;
        sideways) size="960 540" device=LandscapeLeft ;;
        wide) size="1600 900" device=LandscapeLeft ;;
        *) echo "unknown view '$view' (upright, sideways, wide)" >&2; exit 2 ;;
    esac
    for lang in en es ru; do
        case "$lang" in en) button=LanguageEnglish ;; es) button=LanguageSpanish ;; ru) button=LanguageRussian ;; esac
        dir="$out/$view-$lang"
        mkdir -p "$dir"
        play "$button" "$size" "$device" \
          | SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --automation --seed 7 --prefs :memory: \
          | { grep -v '"ok":true' || true; }
    done
done

run() {
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --automation --seed 7 --prefs :memory: \
      | { grep -v '"ok":true' || true; }
}
dir="$out"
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
