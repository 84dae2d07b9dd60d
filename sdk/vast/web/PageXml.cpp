// The page's XML reader: the browser's own DOMParser reads the document (library_vast.js) and
// hands back its element tree as JSON — [name, [attribute, value, ...], text, [children...]] —
// which becomes the shared tree here, under the same bounds as the desktop's reader.
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "sdk/vast/Xml.h"

extern "C" char* sc_vast_parse(const char* document, int length, int maxDepth, int maxElements);

namespace Sdk::Vast {
namespace {

bool Copy(const nlohmann::json& node, XmlElement& out, int depth, std::size_t& count) {
    if (depth > MaxElementDepth || ++count > MaxElements) return false;
    if (!node.is_array() || node.size() != 4 || !node[0].is_string() || !node[1].is_array() ||
        !node[2].is_string() || !node[3].is_array())
        return false;
    out.name = node[0].get<std::string>();
    const auto& attributes = node[1];
    for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
        if (!attributes[i].is_string() || !attributes[i + 1].is_string()) return false;
        out.attributes.emplace_back(attributes[i].get<std::string>(), attributes[i + 1].get<std::string>());
    }
    out.text = node[2].get<std::string>();
    out.children.resize(node[3].size());
    for (std::size_t i = 0; i < node[3].size(); ++i)
        if (!Copy(node[3][i], out.children[i], depth + 1, count)) return false;
    return true;
}

}  // namespace

XmlParseResult ParseXml(std::string_view document) {
    XmlParseResult result;
    if (document.size() > MaxDocumentBytes) {
        result.error = DocumentTooLargeError();
        return result;
    }
    char* answer = sc_vast_parse(document.data(), static_cast<int>(document.size()), MaxElementDepth,
                                 static_cast<int>(MaxElements));
    if (!answer) {
        result.error = "the page could not read the document";
        return result;
    }
    const nlohmann::json tree = nlohmann::json::parse(answer, nullptr, false);
    std::free(answer);
    if (tree.is_object() && tree.contains("error") && tree["error"].is_string()) {
        result.error = tree["error"].get<std::string>();
        return result;
    }
    XmlElement root;
    std::size_t count = 0;
    if (!Copy(tree, root, 0, count)) {
        result.error = TreeTooLargeError();
        return result;
    }
    result.root = std::move(root);
    return result;
}

}  // namespace Sdk::Vast
