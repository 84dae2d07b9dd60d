// Reading ad servers' VAST answers: every document of the tag set (tests/data/vast) is taken or
// refused with the right standard code, wrapper chains merge their trackers and stop where they
// must, the media file is the one a phone plays best, and macros are filled in as servers expect.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "sdk/vast/Chain.h"
#include "sdk/vast/Macros.h"
#include "sdk/vast/Media.h"
#include "sdk/vast/Vast.h"

using namespace Sdk::Vast;

namespace {

const std::string Folder = std::string(SC_TEST_DATA_DIR) + "/vast/";
const std::string Server = "http://ads.invalid/vast/";

std::optional<std::string> ReadTag(const std::string& name) {
    std::ifstream in(Folder + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Answers the tag set's addresses from the folder, and counts the requests.
struct TagFolder {
    std::vector<std::string> requested;
    std::map<std::string, std::string> extra;  // made-up documents by address
    Fetch AsFetch() {
        return [this](const std::string& url) -> Fetched {
            requested.push_back(url);
            if (auto it = extra.find(url); it != extra.end()) return {it->second, {}};
            if (url.rfind(Server, 0) == 0)
                if (auto body = ReadTag(url.substr(Server.size()))) return {*body, {}};
            return {std::nullopt, "HTTP 404"};
        };
    }
};

// What a player ends up with for one first answer.
struct Outcome {
    ErrorCode code = ErrorCode::None;
    std::vector<std::string> titles;
    std::string media;  // the chosen file of the first ad's linear, if it has one
    std::vector<ErrorReport> reports;
};

Outcome Play(const std::string& document, TagFolder& folder, MediaNeeds needs = {}) {
    Outcome o;
    ParseResult parsed = ParseVast(document);
    if (!parsed.document) {
        o.code = parsed.error;
        return o;
    }
    Resolution r = Resolve(*parsed.document, folder.AsFetch());
    o.code = r.error;
    o.reports = r.reports;
    for (const Ad& ad : r.ads) o.titles.push_back(ad.adTitle);
    if (!r.ads.empty())
        for (const Creative& c : r.ads.front().creatives)
            if (c.linear) {
                const MediaFile* m = ChooseMedia(*c.linear, needs);
                if (!m)
                    o.code = ErrorCode::MediaUnsupported;
                else
                    o.media = m->url;
                break;
            }
    return o;
}

Outcome PlayTag(const std::string& name, TagFolder& folder) {
    auto body = ReadTag(name);
    EXPECT_TRUE(body) << name;
    return Play(body.value_or(""), folder);
}

const Ad& OnlyAd(const Resolution& r) {
    EXPECT_EQ(r.ads.size(), 1u);
    return r.ads.at(0);
}

}  // namespace

TEST(VastTagSet, EveryDocumentIsTakenOrRefusedWithItsCode) {
    struct Case {
        const char* file;
        ErrorCode code;
        std::vector<std::string> titles;
        const char* media;
        std::vector<std::string> firedErrors;  // the Error trackers of the first report
    };
    const std::vector<Case> cases = {
        {"inline-4.2.xml",
         ErrorCode::None,
         {"Nimbus Juice — summer"},
         "http://ads.invalid/media/ad-720.mp4",
         {}},
        {"inline-2.0.xml", ErrorCode::None, {"Orchard Tea 15s"}, "http://ads.invalid/media/ad-300.mp4", {}},
        {"inline-3.0-skippable.xml",
         ErrorCode::None,
         {"Lantern Shoes 30"},
         "http://ads.invalid/media/ad-480.webm",
         {}},
        {"wrapper-3.0.xml",
         ErrorCode::None,
         {"Nimbus Juice — summer"},
         "http://ads.invalid/media/ad-720.mp4",
         {}},
        {"wrapper-4.1.xml",
         ErrorCode::None,
         {"Nimbus Juice — summer"},
         "http://ads.invalid/media/ad-720.mp4",
         {}},
        {"pod-4.1.xml",
         ErrorCode::None,
         {"First", "Second", "Third"},
         "http://ads.invalid/media/ad-360.mp4",
         {}},
        {"wrapper-to-pod.xml", ErrorCode::None, {"Stand-alone"}, "http://ads.invalid/media/ad-360.mp4", {}},
        {"buffet-fallback.xml", ErrorCode::None, {"The fallback"}, "http://ads.invalid/media/ad-360.mp4", {}},
        {"nonlinear-4.0.xml", ErrorCode::None, {"Overlay"}, "", {}},
        {"empty-3.0.xml", ErrorCode::None, {}, "", {"http://ads.invalid/track/empty-error?code=[ERRORCODE]"}},
        {"malformed.xml", ErrorCode::XmlParse, {}, "", {}},
        {"not-vast.xml", ErrorCode::Schema, {}, "", {}},
        {"inline-no-duration.xml", ErrorCode::Schema, {}, "", {}},
        {"vast-1.0.xml", ErrorCode::Version, {}, "", {}},
        {"version-5.xml", ErrorCode::Version, {}, "", {}},
        {"wrapper-bad-scheme.xml",
         ErrorCode::WrapperTimeout,
         {},
         "",
         {"http://ads.invalid/track/wb-error?code=[ERRORCODE]"}},
        {"wrapper-unreachable.xml",
         ErrorCode::WrapperTimeout,
         {},
         "",
         {"http://ads.invalid/track/wu-error?code=[ERRORCODE]"}},
        {"wrapper-to-bad-xml.xml",
         ErrorCode::XmlParse,
         {},
         "",
         {"http://ads.invalid/track/wx-error?code=[ERRORCODE]"}},
        {"wrapper-loop.xml",
         ErrorCode::WrapperLimit,
         {},
         "",
         {"http://ads.invalid/track/loop-error?code=[ERRORCODE]"}},
        {"wrapper-to-empty.xml",
         ErrorCode::NoAdAfterWrapper,
         {},
         "",
         {"http://ads.invalid/track/we-error?code=[ERRORCODE]",
          "http://ads.invalid/track/empty-error?code=[ERRORCODE]"}},
        {"wrapper-no-follow.xml",
         ErrorCode::NoAdAfterWrapper,
         {},
         "",
         {"http://ads.invalid/track/wn-error?code=[ERRORCODE]",
          "http://ads.invalid/track/w2-error?code=[ERRORCODE]"}},
        {"buffet-no-fallback.xml", ErrorCode::NoAdAfterWrapper, {}, "", {}},
        {"media-missing.xml", ErrorCode::None, {"The file is gone"}, "http://ads.invalid/media/gone.mp4", {}},
        {"media-broken.xml",
         ErrorCode::None,
         {"Not a video inside"},
         "http://ads.invalid/media/broken.mp4",
         {}},
        {"no-playable-media.xml", ErrorCode::MediaUnsupported, {"Only things we cannot play"}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TagFolder folder;
        const Outcome o = PlayTag(c.file, folder);
        EXPECT_EQ(static_cast<int>(o.code), static_cast<int>(c.code));
        EXPECT_EQ(o.titles, c.titles);
        EXPECT_EQ(o.media, c.media);
        if (!c.firedErrors.empty()) {
            ASSERT_FALSE(o.reports.empty());
            EXPECT_EQ(o.reports.front().urls, c.firedErrors);
        }
    }
    // Every file of the folder is in the table.
    std::size_t documents = 0;
    for (const auto& e : std::filesystem::directory_iterator(Folder))
        documents += e.path().extension() == ".xml";
    EXPECT_EQ(documents, cases.size());
}

TEST(VastTagSet, AnInLineReadsEveryPartAPlayerUses) {
    ParseResult p = ParseVast(*ReadTag("inline-4.2.xml"));
    ASSERT_TRUE(p.document) << p.message;
    EXPECT_EQ(p.document->version, "4.2");
    const Ad& ad = p.document->ads.at(0);
    EXPECT_EQ(ad.id, "20011");
    EXPECT_EQ(ad.adSystem, "Brightwater Ad Server");
    ASSERT_EQ(ad.impressions.size(), 2u);
    EXPECT_EQ(ad.impressions[1], "http://ads.invalid/track/impression2");
    ASSERT_EQ(ad.verifications.size(), 1u);
    EXPECT_EQ(ad.verifications[0].vendor, "verify.example-viewability");
    EXPECT_EQ(ad.verifications[0].scriptUrl, "https://verify.invalid/omid.js");
    EXPECT_EQ(ad.verifications[0].parameters, R"({"campaign":"n-2026"})");
    ASSERT_EQ(ad.creatives.size(), 2u);
    const Linear& l = *ad.creatives[0].linear;
    EXPECT_DOUBLE_EQ(l.duration, 10.0);
    EXPECT_DOUBLE_EQ(l.skipOffset->At(l.duration), 5.0);
    EXPECT_EQ(l.mediaFiles.size(), 6u);
    EXPECT_EQ(l.tracking.size(), 13u);
    EXPECT_EQ(l.clickThrough, "https://nimbus-juice.invalid/summer?src=ad");
    EXPECT_EQ(l.clickTracking, std::vector<std::string>{"http://ads.invalid/track/click"});
    ASSERT_EQ(l.closedCaptions.size(), 2u);
    EXPECT_EQ(l.closedCaptions[1].language, "es");
    ASSERT_EQ(l.icons.size(), 1u);
    EXPECT_EQ(l.icons[0].program, "AdChoices");
    EXPECT_EQ(l.icons[0].image->url, "http://ads.invalid/media/adchoices.png");
    EXPECT_EQ(l.icons[0].viewTracking.size(), 1u);
    // The HTML companion is not an image we show; the PNG one is.
    const auto& companions = ad.creatives[1].companions;
    ASSERT_EQ(companions.size(), 2u);
    EXPECT_EQ(companions[0].image->url, "http://ads.invalid/media/companion.png");
    EXPECT_EQ(companions[0].creativeView.size(), 1u);
    EXPECT_FALSE(companions[1].image);
}

TEST(VastTagSet, OffsetsInPercentAndClockAndTrackersWithoutTheirParts) {
    ParseResult p = ParseVast(*ReadTag("inline-3.0-skippable.xml"));
    ASSERT_TRUE(p.document);
    const Ad& ad = p.document->ads.at(0);
    EXPECT_FALSE(ad.sequence);  // an empty sequence is no pod
    const Linear& l = *ad.creatives.at(0).linear;
    EXPECT_DOUBLE_EQ(l.skipOffset->At(l.duration), 7.5);
    // A progress tracker without its offset and a tracker without its event are dropped.
    ASSERT_EQ(l.tracking.size(), 4u);
    EXPECT_DOUBLE_EQ(*l.tracking[0].offset, 3.0);
    EXPECT_DOUBLE_EQ(*l.tracking[1].offset, 20.5);
    // Non-linear images: the PNG is kept, the Flash one has no image; the 4.0 extension's
    // verification is kept.
    ParseResult nl = ParseVast(*ReadTag("nonlinear-4.0.xml"));
    ASSERT_TRUE(nl.document);
    const Creative& c = nl.document->ads.at(0).creatives.at(0);
    ASSERT_EQ(c.nonLinears.size(), 2u);
    EXPECT_EQ(c.nonLinears[0].image->url, "http://ads.invalid/media/overlay.png");
    EXPECT_DOUBLE_EQ(c.nonLinears[0].minSuggestedDuration, 10.0);
    EXPECT_FALSE(c.nonLinears[1].image);
    EXPECT_EQ(c.nonLinearTracking.size(), 2u);
    EXPECT_EQ(nl.document->ads.at(0).verifications.at(0).vendor, "legacy-verify");
}

TEST(VastWrappers, AChainMergesEveryWrappersTrackersIntoTheAd) {
    TagFolder folder;
    ParseResult p = ParseVast(*ReadTag("wrapper-3.0.xml"));
    ASSERT_TRUE(p.document);
    Resolution r = Resolve(*p.document, folder.AsFetch());
    const Ad& ad = OnlyAd(r);
    EXPECT_TRUE(r.reports.empty());
    EXPECT_EQ(folder.requested,
              (std::vector<std::string>{Server + "wrapper-4.1.xml", Server + "inline-4.2.xml"}));
    EXPECT_FALSE(ad.wrapper);
    ASSERT_EQ(ad.impressions.size(), 4u);
    EXPECT_EQ(ad.impressions[0], "http://ads.invalid/track/w1-impression");
    EXPECT_EQ(ad.impressions[1], "http://ads.invalid/track/w2-impression");
    EXPECT_EQ(ad.errors.size(), 3u);
    EXPECT_EQ(ad.verifications.size(), 2u);
    const Linear& l = *ad.creatives.at(0).linear;
    std::vector<std::string> starts, clicks = l.clickTracking;
    std::optional<double> half;
    for (const TrackingEvent& t : l.tracking) {
        if (t.event == "start") starts.push_back(t.url);
        if (t.url == "http://ads.invalid/track/w1-half") half = t.offset;
    }
    EXPECT_EQ(starts.size(), 2u);
    EXPECT_EQ(clicks.size(), 2u);
    // The first wrapper's "50%" is half of the InLine's ten seconds.
    ASSERT_TRUE(half);
    EXPECT_DOUBLE_EQ(*half, 5.0);
}

TEST(VastWrappers, FiveWrappersAreFollowedAndASixthIsTheLimit) {
    const std::string inLine = *ReadTag("inline-2.0.xml");
    auto chain = [&](int wrappers) {
        TagFolder folder;
        for (int i = 1; i <= wrappers; ++i) {
            const std::string next = i == wrappers ? "http://ads.invalid/chain/inline"
                                                   : "http://ads.invalid/chain/" + std::to_string(i + 1);
            folder.extra["http://ads.invalid/chain/" + std::to_string(i)] =
                "<VAST version=\"4.0\"><Ad><Wrapper><Error>http://ads.invalid/e" + std::to_string(i) +
                "</Error><VASTAdTagURI>" + next + "</VASTAdTagURI></Wrapper></Ad></VAST>";
        }
        folder.extra["http://ads.invalid/chain/inline"] = inLine;
        const std::string first =
            "<VAST "
            "version=\"4.0\"><Ad><Wrapper><VASTAdTagURI>http://ads.invalid/chain/1</VASTAdTagURI></Wrapper></"
            "Ad></VAST>";
        Resolution r = Resolve(*ParseVast(first).document, folder.AsFetch());
        return std::make_pair(r, folder.requested.size());
    };
    auto [four, fetchesFour] = chain(4);  // the first answer and four more wrappers: five
    EXPECT_EQ(four.ads.size(), 1u);
    EXPECT_EQ(fetchesFour, 5u);
    auto [five, fetchesFive] = chain(5);
    EXPECT_TRUE(five.ads.empty());
    EXPECT_EQ(five.error, ErrorCode::WrapperLimit);
    EXPECT_EQ(fetchesFive, 5u);  // the sixth wrapper's document is never asked for
    EXPECT_EQ(five.reports.at(0).urls.size(), 5u);
}

TEST(VastWrappers, APodOfWrappersOfPodsStaysWithinARequestBudget) {
    // Eight wrappers, each allowing a pod, each wrapping this same document: 8^5 requests unbounded.
    std::string doc = "<VAST version=\"4.1\">";
    for (int i = 1; i <= 8; ++i)
        doc +=
            "<Ad sequence=\"" + std::to_string(i) +
            "\"><Wrapper "
            "allowMultipleAds=\"true\"><VASTAdTagURI>http://ads.invalid/self</VASTAdTagURI></Wrapper></Ad>";
    doc += "</VAST>";
    TagFolder folder;
    folder.extra["http://ads.invalid/self"] = doc;
    Resolution r = Resolve(*ParseVast(doc).document, folder.AsFetch());
    EXPECT_TRUE(r.ads.empty());
    EXPECT_EQ(r.error, ErrorCode::WrapperLimit);
    EXPECT_LE(folder.requested.size(), static_cast<std::size_t>(MaxRequests));
}

TEST(VastMedia, TheFileNearestTheScreenWithinABitrateAPhoneCarries) {
    Linear l = *ParseVast(*ReadTag("inline-4.2.xml")).document->ads.at(0).creatives.at(0).linear;
    MediaNeeds sideways{1920, 1080};
    EXPECT_EQ(ChooseMedia(l, sideways)->url, "http://ads.invalid/media/ad-720.mp4");  // 1080p is 6000 kbit/s
    sideways.maxBitrate = 8000;
    EXPECT_EQ(ChooseMedia(l, sideways)->url, "http://ads.invalid/media/ad-1080.mp4");
    MediaNeeds small{640, 360};
    EXPECT_EQ(ChooseMedia(l, small)->url, "http://ads.invalid/media/ad-360.mp4");
    MediaNeeds webmOnly;
    webmOnly.types = {"video/webm"};
    EXPECT_EQ(ChooseMedia(l, webmOnly)->url, "http://ads.invalid/media/ad-720.webm");
    // Everything over the budget: the lightest of them.
    MediaNeeds tight;
    tight.maxBitrate = 100;
    EXPECT_EQ(ChooseMedia(l, tight)->url, "http://ads.invalid/media/ad-360.mp4");

    const struct {
        const char* type;
        const char* codec;
        bool playable;
    } types[] = {
        {"video/mp4", "", true},
        {"VIDEO/MP4", "avc1.4D401F,mp4a.40.2", true},
        {"video/mp4; codecs=\"avc1.42E01E, mp4a.40.2\"", "", true},
        {"video/mp4", "hev1.1.6.L93.B0", false},
        {"video/webm", "vp9, opus", true},
        {"video/webm", "av01.0.05M.08", false},
        {"video/x-flv", "", false},
        {"image/png", "", false},
        {"video/3gpp", "", false},
    };
    for (const auto& t : types) {
        MediaFile f;
        f.url = "https://cdn.invalid/a";
        f.type = t.type;
        f.codec = t.codec;
        EXPECT_EQ(Playable(f, {}), t.playable) << t.type << " " << t.codec;
    }
}

TEST(VastMacros, KnownMacrosAreFilledAndEncodedUnknownOnesLeft) {
    MacroValues v;
    v.errorCode = 403;
    v.assetUri = "http://cdn.invalid/a b.mp4?x=1&y=2";
    v.contentPlayhead = 3725.5;
    v.gdprApplies = true;
    v.tcString = "CQ+abc/def==";
    v.cacheBuster = 42;
    v.now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1766624400123));
    const struct {
        const char* url;
        const char* expanded;
    } cases[] = {
        {"http://t.invalid/e?code=[ERRORCODE]", "http://t.invalid/e?code=403"},
        {"http://t.invalid/a?u=[ASSETURI]",
         "http://t.invalid/a?u=http%3A%2F%2Fcdn.invalid%2Fa%20b.mp4%3Fx%3D1%26y%3D2"},
        {"http://t.invalid/p?h=[CONTENTPLAYHEAD]", "http://t.invalid/p?h=01%3A02%3A05.500"},
        {"http://t.invalid/g?gdpr=[GDPR]&c=[GDPRCONSENT]&lat=[LIMITADTRACKING]",
         "http://t.invalid/g?gdpr=1&c=CQ%2Babc%2Fdef%3D%3D&lat=0"},
        {"http://t.invalid/c?cb=[CACHEBUSTING]&ts=[TIMESTAMP]",
         "http://t.invalid/c?cb=00000042&ts=2025-12-25T01%3A00%3A00.123Z"},
        {"http://t.invalid/u?x=[NOT_OURS]&y=[", "http://t.invalid/u?x=[NOT_OURS]&y=["},
        {"http://t.invalid/n?x=[a[GDPR]]", "http://t.invalid/n?x=[a1]"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandMacros(c.url, v), c.expanded);
    // Known without a value: the standard's "unknown".
    EXPECT_EQ(ExpandMacros("[ERRORCODE]|[GDPR]|[GDPRCONSENT]|[CONTENTPLAYHEAD]", MacroValues{}),
              "-1|-1|-1|-1");
}

TEST(VastHostileInput, HugeDeepAndStrangeDocumentsAreRefusedCalmly) {
    // Over the size cap: refused unread.
    std::string huge = "<VAST version=\"4.0\">" + std::string(MaxDocumentBytes, ' ') + "</VAST>";
    EXPECT_EQ(ParseVast(huge).error, ErrorCode::XmlParse);
    // A hundred thousand nested elements: no deep recursion anywhere.
    std::string deep = "<VAST version=\"4.0\">";
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    deep += "</VAST>";
    EXPECT_EQ(ParseVast(deep.substr(0, std::min(deep.size(), MaxDocumentBytes))).error, ErrorCode::XmlParse);
    // Entities are never expanded, so a "billion laughs" stays small.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><VAST "
        "version=\"4.0\"><Ad><InLine><AdTitle>&c;&c;&c;</AdTitle>"
        "<Creatives><Creative/></Creatives></InLine></Ad></VAST>";
    ParseResult l = ParseVast(laughs);
    if (l.document) {
        EXPECT_LT(l.document->ads.at(0).adTitle.size(), 100u);
    }
    for (const char* doc :
         {"", "   ", "<", "<VAST", "<VAST version=\"4.0\"/>", "<VAST version=\"x\"/>",
          "<VAST version=\"4.0\"><Ad/></VAST>", "<VAST version=\"4\"><Ad><Wrapper/></Ad></VAST>",
          "\xEF\xBB\xBF<VAST version=\"2.0\"></VAST>", "<v:VAST xmlns:v=\"x\" version=\"3.0\"></v:VAST>"}) {
        ParseResult r = ParseVast(std::string_view(doc));
        SCOPED_TRACE(doc);
        if (r.document)
            EXPECT_TRUE(r.document->ads.empty());
        else
            EXPECT_NE(r.error, ErrorCode::None);
    }
}

TEST(VastClock, TimesAndAddresses) {
    EXPECT_EQ(ParseClock("00:00:15"), 15.0);
    EXPECT_EQ(ParseClock(" 01:02:03.250 "), 3723.25);
    EXPECT_EQ(ParseClock("7.5"), 7.5);
    for (const char* bad : {"", "soon", "00:60:00", "1:2", "-00:00:01", "00:00:xx", "1:2:3:4", "00::05"})
        EXPECT_FALSE(ParseClock(bad)) << bad;
    EXPECT_TRUE(IsWebUrl("https://a.invalid/x"));
    EXPECT_TRUE(IsWebUrl("HTTP://a.invalid"));
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://a", "//a.invalid/x", "http://", "data:,x"})
        EXPECT_FALSE(IsWebUrl(bad)) << bad;
}
