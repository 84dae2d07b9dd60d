#include "sdk/sim/BuiltInLayouts.h"

namespace Sdk::Sim {

namespace {

// The layouts as the network ships them, for a game that brings none of its own. A game's folder
// with ads/<file> of its own draws those instead.
constexpr const char* kAdCanvas =
    R"layout(// The ad network's own canvas: above every canvas of the game, so its ads take every tap.
{"objects": [
 {"name": "__AdNetworkCanvas", "rect": {"stretch": true}, "components": [{"type": "Canvas", "sortOrder": 30000}]}
]}
)layout";

constexpr const char* kFullScreenAd =
    R"layout(// A full-screen ad of the simulated network: the house ad's card, its click area, the "Test ad"
// mark, the countdown and the close control. The service fills in texts, colour and icon.
// AdVideo, empty here, is where a VAST network's video creative shows.
{"objects": [
 {"name": "AdOverlay", "rect": {"stretch": true},
  "components": [{"type": "Image", "color": "#0B0814F2", "raycastTarget": true}], "children": [
   {"name": "AdVideo", "rect": {"stretch": true}},
   {"name": "AdCard", "rect": {"stretch": true, "offsetMin": [60, 290], "offsetMax": [-60, -250]},
    "components": [{"type": "Image", "color": "#9146FF", "cornerRadius": 48, "raycastTarget": false}], "children": [
      {"name": "AdIcon", "rect": {"anchorMin": [0, 0.7], "anchorMax": [1, 0.96]},
       "components": [{"type": "Image", "color": "#00000000", "icon": "🎮", "raycastTarget": false}]},
      {"name": "AdTitle", "rect": {"anchorMin": [0, 0.56], "anchorMax": [1, 0.7], "offsetMin": [50, 0], "offsetMax": [-50, 0]},
       "components": [{"type": "Text", "fontSize": 64, "bold": true, "raycastTarget": false}]},
      {"name": "AdBody", "rect": {"anchorMin": [0, 0.36], "anchorMax": [1, 0.56], "offsetMin": [60, 0], "offsetMax": [-60, 0]},
       "components": [{"type": "Text", "fontSize": 46, "color": "#FFFFFF", "raycastTarget": false}]},
      {"name": "AdClickArea", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-160, 150], "position": [0, 40]},
       "components": [{"type": "Image", "color": "#FFFFFF", "cornerRadius": 85}, {"type": "Button"}], "children": [
         {"name": "AdCtaLabel", "rect": {"stretch": true},
          "components": [{"type": "Text", "fontSize": 56, "bold": true, "color": "#1E1730", "raycastTarget": false}]}]}]},
   {"name": "AdTestBadge", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [420, 90], "position": [40, -150]},
    "components": [{"type": "Image", "color": "#FFC23D", "cornerRadius": 45, "raycastTarget": false}], "children": [
      {"name": "AdTestLabel", "rect": {"stretch": true},
       "components": [{"type": "Text", "text": "Ad", "fontSize": 40, "bold": true, "color": "#1E1730", "raycastTarget": false}]}]},
   {"name": "AdCountdownLabel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-120, 110], "position": [0, 160]},
    "components": [{"type": "Text", "fontSize": 52, "bold": true, "wrap": false, "raycastTarget": false}]},
   {"name": "AdCloseButton", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [130, 130], "position": [-40, -130]},
    "components": [{"type": "Image", "color": "#2A2142", "cornerRadius": 65}, {"type": "Button"}], "children": [
      {"name": "AdCloseLabel", "rect": {"stretch": true},
       "components": [{"type": "Text", "text": "✕", "fontSize": 56, "bold": true, "raycastTarget": false}]}]}]}
]}
)layout";

constexpr const char* kBannerAd =
    R"layout(// A banner of the simulated network; the service anchors it and sets its size.
{"objects": [
 {"name": "BannerAd", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [0, 150]},
  "components": [{"type": "Image", "color": "#9146FF"}, {"type": "Button"}], "children": [
   {"name": "BannerIcon", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [120, -20], "position": [20, 0]},
    "components": [{"type": "Image", "color": "#00000000", "icon": "🎮", "raycastTarget": false}]},
   {"name": "BannerTitle", "rect": {"stretch": true, "offsetMin": [160, 0], "offsetMax": [-420, 0]},
    "components": [{"type": "Text", "fontSize": 44, "bold": true, "alignment": "MiddleLeft", "wrap": false, "clip": true, "raycastTarget": false}]},
   {"name": "BannerCta", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "size": [380, 80], "position": [-20, 10]},
    "components": [{"type": "Text", "fontSize": 36, "bold": true, "wrap": false, "alignment": "MiddleRight", "raycastTarget": false}]},
   {"name": "BannerTestBadge", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [420, 52], "position": [-8, -8]},
    "components": [{"type": "Image", "color": "#FFC23D", "cornerRadius": 12, "raycastTarget": false}], "children": [
      {"name": "BannerTestLabel", "rect": {"stretch": true},
       "components": [{"type": "Text", "text": "Ad", "fontSize": 36, "bold": true, "wrap": false, "color": "#1E1730", "raycastTarget": false}]}]}]}
]}
)layout";

constexpr const char* kConsentForm = R"layout(// The consent service's form: a modal dialog over everything.
{"objects": [
 {"name": "ConsentForm", "rect": {"stretch": true},
  "components": [{"type": "Image", "color": "#000000B3", "raycastTarget": true}], "children": [
   {"name": "ConsentCard", "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "pivot": [0.5, 0.5], "size": [-120, 900]},
    "components": [{"type": "Image", "color": "#FFFFFF", "cornerRadius": 40, "raycastTarget": true}], "children": [
      {"name": "ConsentCloseButton", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [110, 110], "position": [-24, -24]},
       "components": [{"type": "Image", "color": "#EEE9F7", "cornerRadius": 55}, {"type": "Button"}], "children": [
         {"name": "ConsentCloseLabel", "rect": {"stretch": true},
          "components": [{"type": "Text", "text": "✕", "fontSize": 46, "color": "#1E1730", "raycastTarget": false}]}]},
      {"name": "ConsentTitle", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-260, 120], "position": [0, -60]},
       "components": [{"type": "Text", "fontSize": 60, "bold": true, "color": "#1E1730", "raycastTarget": false}]},
      {"name": "ConsentBody", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-120, 320], "position": [0, -210]},
       "components": [{"type": "Text", "fontSize": 42, "color": "#3A3350", "raycastTarget": false}]},
      {"name": "ConsentAcceptButton", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-120, 150], "position": [0, 230]},
       "components": [{"type": "Image", "color": "#9146FF", "cornerRadius": 75}, {"type": "Button"}], "children": [
         {"name": "ConsentAcceptLabel", "rect": {"stretch": true},
          "components": [{"type": "Text", "fontSize": 50, "bold": true, "raycastTarget": false}]}]},
      {"name": "ConsentDeclineButton", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-120, 150], "position": [0, 60]},
       "components": [{"type": "Image", "color": "#EEE9F7", "cornerRadius": 75}, {"type": "Button"}], "children": [
         {"name": "ConsentDeclineLabel", "rect": {"stretch": true},
          "components": [{"type": "Text", "fontSize": 50, "bold": true, "color": "#1E1730", "raycastTarget": false}]}]}]}]}
]}
)layout";

}  // namespace

const char* BuiltInLayout(std::string_view file) {
    if (file == "AdCanvas.json") return kAdCanvas;
    if (file == "FullScreenAd.json") return kFullScreenAd;
    if (file == "BannerAd.json") return kBannerAd;
    if (file == "ConsentForm.json") return kConsentForm;
    return nullptr;
}

}  // namespace Sdk::Sim
