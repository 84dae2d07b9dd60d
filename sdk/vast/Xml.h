#pragma once
// A plain element tree of an ad server's answer: what the VAST model reads. The desktop builds it
// with pugixml (desktop/PugiXml.cpp), the page with the browser's own XML parser; both hand the
// model the same tree, so one reading of VAST serves both.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sdk::Vast {

struct XmlElement {
    std::string name;  // the local name: a namespace prefix is dropped
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // the element's own text and CDATA, trimmed
    std::vector<XmlElement> children;

    const XmlElement* Child(std::string_view childName) const;
    std::vector<const XmlElement*> ChildrenNamed(std::string_view childName) const;
    // Null when the attribute is absent.
    const std::string* Attribute(std::string_view attributeName) const;
};

// Bounds on what an answer may be: larger or deeper documents are refused unread.
inline constexpr std::size_t MaxDocumentBytes = 1 << 20;
inline constexpr int MaxElementDepth = 64;
inline constexpr std::size_t MaxElements = 20000;

// What both readers say of a document beyond those bounds.
std::string DocumentTooLargeError();
std::string TreeTooLargeError();

struct XmlParseResult {
    std::optional<XmlElement> root;
    std::string error;  // why there is no root
};

// The platform's reader (pugixml on the desktop, the browser's own in the page). Never throws; a malformed,
// oversized or too deep document gives no root and a reason.
XmlParseResult ParseXml(std::string_view document);

}  // namespace Sdk::Vast
