/*
 * Turns VAST XML into a plain document of ads. The text becomes an element tree, the root's name
 * and version are checked, and each Ad element is read as an InLine or a wrapper by small readers
 * that work on one element at a time. Malformed optional values are mostly treated as absent,
 * whereas a missing essential, such as an InLine's duration or a wrapper's address, rejects that
 * ad with a reason. Once the XML, root and version have passed, the document is refused only if it
 * has ads and none of them could be read.
 */
#include "sdk/vast/Vast.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace Sdk::Vast {
namespace {

// The size test comes first because std::equal is given no end for `b` and would read past a
// shorter one.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole trimmed text has to be a number: 12 reads, while 12px and an empty text do not.
// Infinity and NaN, which both parsers accept as words, are refused.
std::optional<double> Number(std::string_view s) {
    s = Trimmed(s);
    double v = 0;
#if defined(__EMSCRIPTEN__)
    // The browser build's C++ library has no from_chars for doubles: strtod reads the same
    // numbers (the page runs in the "C" locale) from a terminated copy.
    const std::string copy(s);
    char* end = nullptr;
    v = copy.empty() ? 0 : std::strtod(copy.c_str(), &end);
    if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
#else
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
#endif
    return v;
}

int IntAttr(const XmlElement& e, std::string_view name) {
    const std::string* v = e.Attribute(name);
    if (!v) return 0;
    const auto n = Number(*v);
    // Zero stands for missing, negative, unreadable and over-large values alike. The range test
    // has to come before the cast, which is undefined for a double that no int can hold. Fractions
    // are cut: 640.7 gives 640.
    return n && *n >= 0 && *n < 1e6 ? static_cast<int>(*n) : 0;
}

std::string StrAttr(const XmlElement& e, std::string_view name) {
    const std::string* v = e.Attribute(name);
    return v ? std::string(Trimmed(*v)) : std::string();
}

// Text that is neither a true nor a false word falls back to the default just as a missing
// attribute does: "yes" gives `otherwise`.
bool BoolAttr(const XmlElement& e, std::string_view name, bool otherwise) {
    const std::string* v = e.Attribute(name);
    if (!v) return otherwise;
    const std::string_view t = Trimmed(*v);
    if (EqualsNoCase(t, "true") || t == "1") return true;
    if (EqualsNoCase(t, "false") || t == "0") return false;
    return otherwise;
}

// The trimmed texts of every `name` child, empty ones left out.
std::vector<std::string> Urls(const XmlElement* parent, std::string_view name) {
    std::vector<std::string> out;
    if (!parent) return out;
    for (const XmlElement* c : parent->ChildrenNamed(name))
        if (!c->text.empty()) out.push_back(c->text);
    return out;
}

std::string Text(const XmlElement* e) { return e ? e->text : std::string(); }

// The duration serves only percent offsets: 25% of 30 s is 7.5 s. Callers without a duration pass
// 0. The percent is kept beside the offset, so that the offset can be worked out again once a
// wrapper's event is merged into the creative it led to.
std::vector<TrackingEvent> Tracking(const XmlElement* trackingEvents, double duration) {
    std::vector<TrackingEvent> out;
    if (!trackingEvents) return out;
    for (const XmlElement* t : trackingEvents->ChildrenNamed("Tracking")) {
        TrackingEvent ev;
        ev.event = StrAttr(*t, "event");
        ev.url = t->text;
        if (ev.event.empty() || ev.url.empty()) continue;
        if (const std::string* off = t->Attribute("offset")) {
            const std::string_view o = Trimmed(*off);
            if (!o.empty() && o.back() == '%') {
                // A percent outside 0 to 100 leaves the offset unset, which drops a progress
                // tracker further down but leaves other events in the list.
                if (auto p = Number(o.substr(0, o.size() - 1)); p && *p >= 0 && *p <= 100) {
                    ev.offsetPercent = *p;
                    ev.offset = duration * *p / 100.0;
                }
            } else {
                ev.offset = ParseClock(o);
            }
            if (ev.event == "progress" && !ev.offset) continue;  // a progress tracker needs its moment
        } else if (ev.event == "progress") {
            continue;
        }
        out.push_back(std::move(ev));
    }
    return out;
}

std::optional<StaticResource> Image(const XmlElement& parent) {
    const XmlElement* r = parent.Child("StaticResource");
    if (!r || r->text.empty()) return std::nullopt;
    StaticResource s{r->text, StrAttr(*r, "creativeType")};
    // The type attribute is read only when creativeType is missing or empty; with neither, the
    // prefix test below fails and there is no image.
    if (s.creativeType.empty()) s.creativeType = StrAttr(*r, "type");
    // Only images: a script or a page as a "static" resource is not something we show.
    if (s.creativeType.rfind("image/", 0) != 0) return std::nullopt;
    return s;
}

// A percentage is kept as it is and not turned into seconds here. An unreadable or out-of-range
// value counts as no skip offset at all and does not reject the creative.
std::optional<SkipOffset> Skip(const XmlElement& linear) {
    const std::string* v = linear.Attribute("skipoffset");
    if (!v) return std::nullopt;
    const std::string_view t = Trimmed(*v);
    SkipOffset s;
    if (!t.empty() && t.back() == '%') {
        auto p = Number(t.substr(0, t.size() - 1));
        if (!p || *p < 0 || *p > 100) return std::nullopt;
        s.percent = *p;
    } else {
        s.seconds = ParseClock(t);
        if (!s.seconds) return std::nullopt;
    }
    return s;
}

// A linear creative; null (with `why`) when an InLine's linear has no readable duration.
std::optional<Linear> ReadLinear(const XmlElement& e, bool inLine, std::string& why) {
    Linear l;
    // A wrapper's Linear may go without a duration, since it only lends its trackers to another
    // creative. An InLine must have one, as percent offsets are measured against it.
    if (const XmlElement* d = e.Child("Duration")) {
        if (auto s = ParseClock(d->text); s && *s >= 0)
            l.duration = *s;
        else if (inLine) {
            why = "a Linear's Duration \"" + d->text + "\" is not a time";
            return std::nullopt;
        }
    } else if (inLine) {
        why = "a Linear has no Duration";
        return std::nullopt;
    }
    l.skipOffset = Skip(e);
    if (const XmlElement* files = e.Child("MediaFiles")) {
        for (const XmlElement* m : files->ChildrenNamed("MediaFile")) {
            if (m->text.empty()) continue;
            MediaFile f;
            f.url = m->text;
            f.delivery = StrAttr(*m, "delivery");
            f.type = StrAttr(*m, "type");
            f.codec = StrAttr(*m, "codec");
            f.apiFramework = StrAttr(*m, "apiFramework");
            f.width = IntAttr(*m, "width");
            f.height = IntAttr(*m, "height");
            f.bitrate = IntAttr(*m, "bitrate");
            f.minBitrate = IntAttr(*m, "minBitrate");
            f.maxBitrate = IntAttr(*m, "maxBitrate");
            l.mediaFiles.push_back(std::move(f));
        }
        if (const XmlElement* cc = files->Child("ClosedCaptionFiles"))
            for (const XmlElement* c : cc->ChildrenNamed("ClosedCaptionFile"))
                if (!c->text.empty())
                    l.closedCaptions.push_back({c->text, StrAttr(*c, "type"), StrAttr(*c, "language")});
    }
    l.tracking = Tracking(e.Child("TrackingEvents"), l.duration);
    if (const XmlElement* clicks = e.Child("VideoClicks")) {
        l.clickThrough = Text(clicks->Child("ClickThrough"));
        l.clickTracking = Urls(clicks, "ClickTracking");
    }
    if (const XmlElement* icons = e.Child("Icons")) {
        for (const XmlElement* i : icons->ChildrenNamed("Icon")) {
            Icon icon;
            icon.program = StrAttr(*i, "program");
            icon.width = IntAttr(*i, "width");
            icon.height = IntAttr(*i, "height");
            icon.x = StrAttr(*i, "xPosition");
            icon.y = StrAttr(*i, "yPosition");
            icon.image = Image(*i);
            if (const XmlElement* c = i->Child("IconClicks")) {
                icon.clickThrough = Text(c->Child("IconClickThrough"));
                icon.clickTracking = Urls(c, "IconClickTracking");
            }
            icon.viewTracking = Urls(i, "IconViewTracking");
            l.icons.push_back(std::move(icon));
        }
    }
    return l;
}

// Appends to `out` rather than replacing it, because ReadAd calls it for the ad's own
// AdVerifications and again for those in extensions. An entry without a JavaScript address is
// dropped.
void ReadVerifications(const XmlElement& adVerifications, std::vector<Verification>& out) {
    for (const XmlElement* v : adVerifications.ChildrenNamed("Verification")) {
        Verification ver;
        ver.vendor = StrAttr(*v, "vendor");
        if (const XmlElement* js = v->Child("JavaScriptResource")) {
            ver.scriptUrl = js->text;
            ver.apiFramework = StrAttr(*js, "apiFramework");
        }
        ver.parameters = Text(v->Child("VerificationParameters"));
        ver.tracking = Tracking(v->Child("TrackingEvents"), 0);
        if (!ver.scriptUrl.empty()) out.push_back(std::move(ver));
    }
}

// One Ad element; null with `why` when it is neither a readable InLine nor a readable Wrapper.
std::optional<Ad> ReadAd(const XmlElement& e, std::string& why) {
    Ad ad;
    ad.id = StrAttr(e, "id");
    if (const std::string* seq = e.Attribute("sequence")) {
        // A sequence that is unreadable or below 1 stays unset, which makes the ad a stand-alone
        // one and not a pod member when the chain is resolved.
        if (auto n = Number(*seq); n && *n >= 1 && *n < 1e6) ad.sequence = static_cast<int>(*n);
    }
    // InLine wins when an Ad has both.
    const XmlElement* body = e.Child("InLine");
    if (!body) {
        body = e.Child("Wrapper");
        if (!body) {
            why = "an Ad has neither InLine nor Wrapper";
            return std::nullopt;
        }
        ad.wrapper = true;
        ad.tagUri = Text(body->Child("VASTAdTagURI"));
        if (ad.tagUri.empty()) {
            why = "a Wrapper has no VASTAdTagURI";
            return std::nullopt;
        }
        // Missing or unreadable flags allow further wrappers and the fallback to the next ad, but
        // not a pod.
        ad.followAdditionalWrappers = BoolAttr(*body, "followAdditionalWrappers", true);
        ad.allowMultipleAds = BoolAttr(*body, "allowMultipleAds", false);
        ad.fallbackOnNoAd = BoolAttr(*body, "fallbackOnNoAd", true);
    }
    ad.adSystem = Text(body->Child("AdSystem"));
    ad.adTitle = Text(body->Child("AdTitle"));
    ad.impressions = Urls(body, "Impression");
    ad.errors = Urls(body, "Error");
    if (const XmlElement* v = body->Child("AdVerifications")) ReadVerifications(*v, ad.verifications);
    // VAST 4.0 carried the verifications inside an extension; other extensions are not ours.
    if (const XmlElement* exts = body->Child("Extensions"))
        for (const XmlElement* x : exts->ChildrenNamed("Extension"))
            if (StrAttr(*x, "type") == "AdVerifications")
                if (const XmlElement* v = x->Child("AdVerifications"))
                    ReadVerifications(*v, ad.verifications);
    if (const XmlElement* creatives = body->Child("Creatives")) {
        for (const XmlElement* c : creatives->ChildrenNamed("Creative")) {
            Creative cr;
            cr.id = StrAttr(*c, "id");
            cr.adId = StrAttr(*c, "adId");
            if (cr.adId.empty()) cr.adId = StrAttr(*c, "AdID");
            if (const std::string* s = c->Attribute("sequence"))
                if (auto n = Number(*s); n && *n >= 0 && *n < 1e6) cr.sequence = static_cast<int>(*n);
            if (const XmlElement* l = c->Child("Linear")) {
                std::string linearWhy;
                // Only an InLine can fail here, and one bad Linear rejects the entire ad, even
                // when other creatives were already read.
                cr.linear = ReadLinear(*l, !ad.wrapper, linearWhy);
                if (!cr.linear) {
                    why = linearWhy;
                    return std::nullopt;
                }
            }
            if (const XmlElement* nl = c->Child("NonLinearAds")) {
                for (const XmlElement* n : nl->ChildrenNamed("NonLinear")) {
                    NonLinear item;
                    item.width = IntAttr(*n, "width");
                    item.height = IntAttr(*n, "height");
                    if (const std::string* d = n->Attribute("minSuggestedDuration"))
                        item.minSuggestedDuration = ParseClock(*d).value_or(0);
                    item.image = Image(*n);
                    item.clickThrough = Text(n->Child("NonLinearClickThrough"));
                    item.clickTracking = Urls(n, "NonLinearClickTracking");
                    cr.nonLinears.push_back(std::move(item));
                }
                cr.nonLinearTracking = Tracking(nl->Child("TrackingEvents"), 0);
            }
            if (const XmlElement* ca = c->Child("CompanionAds")) {
                for (const XmlElement* n : ca->ChildrenNamed("Companion")) {
                    Companion item;
                    item.width = IntAttr(*n, "width");
                    item.height = IntAttr(*n, "height");
                    item.image = Image(*n);
                    item.clickThrough = Text(n->Child("CompanionClickThrough"));
                    item.clickTracking = Urls(n, "CompanionClickTracking");
                    // A companion keeps only the creativeView addresses; its other events are
                    // discarded.
                    for (const TrackingEvent& t : Tracking(n->Child("TrackingEvents"), 0))
                        if (t.event == "creativeView") item.creativeView.push_back(t.url);
                    cr.companions.push_back(std::move(item));
                }
            }
            ad.creatives.push_back(std::move(cr));
        }
    }
    // A wrapper may go without creatives, since its address is enough to follow it and its
    // impressions and errors still count.
    if (!ad.wrapper && ad.creatives.empty()) {
        why = "an InLine ad has no creatives";
        return std::nullopt;
    }
    return ad;
}

}  // namespace

bool IsWebUrl(std::string_view url) {
    url = Trimmed(url);
    auto starts = [&](std::string_view p) {
        return url.size() > p.size() && EqualsNoCase(url.substr(0, p.size()), p);
    };
    return starts("http://") || starts("https://");
}

// Accepts hours:minutes:seconds or a lone number of seconds: 00:01:30.5 gives 60 + 30.5 = 90.5,
// and 15 gives 15. Two fields such as 01:30 are refused, as are minutes or seconds of 60 and more
// in the three-field form; hours have no such cap.
std::optional<double> ParseClock(std::string_view text) {
    text = Trimmed(text);
    // Signs are refused anywhere in the text, which also rules out signed exponents such as 1e-3.
    if (text.empty() || text.find_first_of("-+") != std::string_view::npos) return std::nullopt;
    double parts[3] = {0, 0, 0};
    int n = 0;
    while (true) {
        const auto colon = text.find(':');
        const std::string_view piece = text.substr(0, colon);
        // Checked before storing, so that a fourth field is not written past the three-element
        // array. The empty-piece test catches 1::2 and a trailing colon.
        if (n == 3 || piece.empty()) return std::nullopt;
        auto v = Number(piece);
        if (!v || *v < 0) return std::nullopt;
        parts[n++] = *v;
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    if (n == 1) return parts[0];
    if (n != 3 || parts[1] >= 60 || parts[2] >= 60) return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

ParseResult ParseVast(const XmlElement& root) {
    ParseResult r;
    // This root name is tested first, so that such a document is reported as a wrong version and
    // not as a wrong schema.
    if (root.name == "VideoAdServingTemplate") {
        r.error = ErrorCode::Version;
        r.message = "VAST 1.0 documents are not played";
        return r;
    }
    if (root.name != "VAST") {
        r.error = ErrorCode::Schema;
        r.message = "the root element is <" + root.name + ">, not <VAST>";
        return r;
    }
    Document doc;
    doc.version = StrAttr(root, "version");
    // Only the part before the dot counts: 4.2 is read as 4, and without a dot find gives npos and
    // substr takes the whole text. An empty version is not a number and ends as a schema error.
    const auto major = Number(doc.version.substr(0, doc.version.find('.')));
    if (!major) {
        r.error = ErrorCode::Schema;
        r.message = "the VAST element has no readable version";
        return r;
    }
    if (*major < 2 || *major > 4) {
        r.error = ErrorCode::Version;
        r.message = "VAST version " + doc.version + " is not played";
        return r;
    }
    doc.errors = Urls(&root, "Error");
    std::string why;
    const auto ads = root.ChildrenNamed("Ad");
    for (const XmlElement* e : ads) {
        std::string adWhy;
        if (auto ad = ReadAd(*e, adWhy))
            doc.ads.push_back(std::move(*ad));
        else if (why.empty())
            why = adWhy;
    }
    // No Ad element at all is a valid, empty answer, whose Error trackers reach the caller in the
    // document. Refusal needs ads of which none could be read, and gives the first one's reason.
    if (!ads.empty() && doc.ads.empty()) {
        r.error = ErrorCode::Schema;
        r.message = why;
        return r;
    }
    // A message therefore does not mean failure; callers have to test the document.
    r.message = why;  // an ad skipped beside others that read
    r.document = std::move(doc);
    return r;
}

// Broken XML gets its own code, apart from the schema error of a well-formed document that is not
// VAST.
ParseResult ParseVast(std::string_view xml) {
    XmlParseResult tree = ParseXml(xml);
    if (!tree.root) {
        ParseResult r;
        r.error = ErrorCode::XmlParse;
        r.message = tree.error;
        return r;
    }
    return ParseVast(*tree.root);
}

}  // namespace Sdk::Vast
