#pragma once
#include <string>

namespace Bench {

// A 10 x 10 grid of shop cards, each a rounded button with an icon and a price label.
inline std::string GridScene() {
    std::string cells;
    for (int i = 0; i < 100; ++i) {
        const int col = i % 10, row = i / 10;
        const std::string n = std::to_string(i);
        if (i) cells += ",";
        cells += R"({"name":"Card)" + n + R"(","rect":{"anchorMin":[)" + std::to_string(col / 10.0) + "," +
                 std::to_string(row / 10.0) + R"(],"anchorMax":[)" + std::to_string((col + 1) / 10.0) + "," +
                 std::to_string((row + 1) / 10.0) + R"(],"size":[-8,-8]},
            "components":[{"type":"Image","color":"#2A2A40","cornerRadius":16},{"type":"Button"}],
            "children":[{"name":"Icon)" +
                 n + R"(","rect":{"anchorMin":[0,0.4],"anchorMax":[1,1],"size":[0,0]},
                          "components":[{"type":"Image","color":"#00000000","icon":"🚗"}]},
                        {"name":"Price)" +
                 n + R"(","rect":{"anchorMin":[0,0],"anchorMax":[1,0.4],"size":[0,0]},
                          "components":[{"type":"Text","text":"$12,500","fontSize":28}]}]})";
    }
    return R"({"objects":[{"name":"Canvas","rect":{"stretch":true},"components":[{"type":"Canvas"}],
        "children":[{"name":"Shop","rect":{"stretch":true},"components":[{"type":"CanvasGroup","alpha":0.9}],
        "children":[)" +
           cells + "]}]}]}";
}

}  // namespace Bench
