#pragma once

namespace KestovaLib::Ads {

// The ad format whose unit id is asked for.
enum class AdType { Banner = 0, Interstitial = 1, Rewarded = 2, OpenApp = 3 };

// How a rewarded-ad request ended, as the game hears it.
enum class RewardedAdStatus { None = 0, Waiting = 1, Success = 2, Skip = 3, Fail = 4 };

const char* ToString(RewardedAdStatus status);  // "None", "Waiting", "Success", "Skip", "Fail"

}  // namespace KestovaLib::Ads

namespace KestovaLib::Ads {

// The one targeting keyword of interstitial and banner requests: the name of our sample
// integration.
inline constexpr const char* TargetingKeyword = "kestova-house-sample";

}  // namespace KestovaLib::Ads
