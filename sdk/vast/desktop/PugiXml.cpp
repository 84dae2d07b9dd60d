// The desktop's XML reader: pugixml into the shared element tree.
#include <pugixml.hpp>

#include <string>

#include "sdk/vast/Xml.h"

namespace Sdk::Vast {
namespace {

std::string_view LocalName(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string Trim(std::string s) {
    const char* ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Copies `node` into `out`; false when the tree is deeper or larger than an ad answer can be.
bool Copy(const pugi::xml_node& node, XmlElement& out, int depth, std::size_t& count) {
    if (depth > MaxElementDepth || ++count > MaxElements) return false;
    out.name = LocalName(node.name());
    for (const pugi::xml_attribute& a : node.attributes())
        out.attributes.emplace_back(std::string(LocalName(a.name())), a.value());
    std::string text;
    for (const pugi::xml_node& c : node.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            text += c.value();
        } else if (c.type() == pugi::node_element) {
            out.children.emplace_back();
            if (!Copy(c, out.children.back(), depth + 1, count)) return false;
        }
    }
    out.text = Trim(std::move(text));
    return true;
}

}  // namespace

XmlParseResult ParseXml(std::string_view document) {
    XmlParseResult result;
    if (document.size() > MaxDocumentBytes) {
        result.error = DocumentTooLargeError();
        return result;
    }
    pugi::xml_document doc;
    // No entity or doctype expansion beyond XML's own five: pugixml never fetches or expands
    // external entities.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(document.data(), document.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!parsed) {
        result.error = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return result;
    }
    const pugi::xml_node root = doc.document_element();
    if (!root) {
        result.error = "no root element";
        return result;
    }
    XmlElement tree;
    std::size_t count = 0;
    if (!Copy(root, tree, 0, count)) {
        result.error = TreeTooLargeError();
        return result;
    }
    result.root = std::move(tree);
    return result;
}

}  // namespace Sdk::Vast
