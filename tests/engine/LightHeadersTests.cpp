// The JSON library is most of the parsing time of any file that includes it, so headers name the
// value through engine/Json.h and only the sources that read or write JSON include the library.
// One include in a header such as TypeRegistry.h would bring it back into nearly every file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(LightHeadersTest, NoHeaderOfTheGameOrItsLibraryIncludesTheWholeJsonLibrary) {
    const fs::path root = fs::path(SC_ASSETS_DIR).parent_path();
    std::vector<std::string> heavy;
    int headers = 0;
    for (const char* folder : {"engine", "lib", "input", "extensions", "game", "sdk", "app", "backends"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
            ++headers;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                if (line.rfind("#include", 0) == 0 && line.find("nlohmann/json.hpp") != std::string::npos)
                    heavy.push_back(fs::relative(entry.path(), root).string());
        }
    }
    EXPECT_GT(headers, 100);  // the walk found the tree
    EXPECT_TRUE(heavy.empty()) << "include <nlohmann/json_fwd.hpp> or engine/Json.h instead in: "
                               << ::testing::PrintToString(heavy);
}
