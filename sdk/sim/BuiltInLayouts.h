#pragma once
// The simulated network's own layouts (the canvas, the full-screen ad, the banner, the consent
// form), drawn when the network is given no assets folder.
#include <string_view>

namespace Sdk::Sim {

// The scene-file text of one of "AdCanvas.json", "FullScreenAd.json", "BannerAd.json" or
// "ConsentForm.json"; null for any other name.
const char* BuiltInLayout(std::string_view file);

}  // namespace Sdk::Sim
