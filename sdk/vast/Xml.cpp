#include "sdk/vast/Xml.h"

#include <string>

namespace Sdk::Vast {

std::string DocumentTooLargeError() {
    return "the document is larger than " + std::to_string(MaxDocumentBytes) + " bytes";
}

std::string TreeTooLargeError() {
    return "the document is nested deeper than " + std::to_string(MaxElementDepth) +
           " elements or has more than " + std::to_string(MaxElements);
}

const XmlElement* XmlElement::Child(std::string_view childName) const {
    for (const XmlElement& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::ChildrenNamed(std::string_view childName) const {
    std::vector<const XmlElement*> out;
    for (const XmlElement& c : children)
        if (c.name == childName) out.push_back(&c);
    return out;
}

const std::string* XmlElement::Attribute(std::string_view attributeName) const {
    for (const auto& [k, v] : attributes)
        if (k == attributeName) return &v;
    return nullptr;
}

}  // namespace Sdk::Vast
