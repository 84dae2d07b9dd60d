/*
 * Walks from a parsed answer to the ads that can play. A document's ads are split into a numbered
 * pod and stand-alone ones; each is either an InLine, which ends the walk, or a wrapper whose
 * document is fetched, parsed and walked in turn, so FromDocument and FromAd call each other down
 * the chain. The collection of trackers is copied and extended at each wrapper and merged into the
 * ad at the end. Request count and failure reports are shared by the whole answer, while depth and
 * trackers belong to one branch.
 */
#include "sdk/vast/Chain.h"

#include <algorithm>

namespace Sdk::Vast {
namespace {

// The trackers gathered from the wrappers above an ad.
struct Trail {
    std::vector<std::string> impressions, errors, clickTracking;
    std::vector<TrackingEvent> linearTracking, nonLinearTracking;
    std::vector<std::string> companionViews;
    std::vector<Verification> verifications;

    // Returns a copy instead of growing this one, since the other ads of the same document go on
    // with the unextended trail. New entries are appended, so the lists run from the outermost
    // wrapper inwards.
    Trail With(const Ad& wrapper) const {
        Trail t = *this;
        auto add = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
        add(t.impressions, wrapper.impressions);
        add(t.errors, wrapper.errors);
        add(t.verifications, wrapper.verifications);
        for (const Creative& c : wrapper.creatives) {
            if (c.linear) {
                add(t.linearTracking, c.linear->tracking);
                add(t.clickTracking, c.linear->clickTracking);
            }
            add(t.nonLinearTracking, c.nonLinearTracking);
            for (const Companion& comp : c.companions) add(t.companionViews, comp.creativeView);
        }
        return t;
    }

    // Impressions, errors and verifications go in front of the ad's own, the other trackers
    // behind. With wrapper A leading to wrapper B and then to ad C, impressions end up as A, B, C
    // and linear tracking as C, A, B.
    Ad Into(Ad ad) const {
        auto prepend = [](auto& to, const auto& from) { to.insert(to.begin(), from.begin(), from.end()); };
        prepend(ad.impressions, impressions);
        prepend(ad.errors, errors);
        prepend(ad.verifications, verifications);
        for (Creative& c : ad.creatives) {
            if (c.linear) {
                // Merged before the loop below, which must see the wrappers' events as well: an
                // offset of 50% becomes 15 s in a 30 s creative.
                c.linear->tracking.insert(c.linear->tracking.end(), linearTracking.begin(),
                                          linearTracking.end());
                // A wrapper's progress offsets in percent mean percent of this creative.
                for (TrackingEvent& t : c.linear->tracking)
                    if (t.offsetPercent) t.offset = c.linear->duration * *t.offsetPercent / 100.0;
                c.linear->clickTracking.insert(c.linear->clickTracking.end(), clickTracking.begin(),
                                               clickTracking.end());
            }
            c.nonLinearTracking.insert(c.nonLinearTracking.end(), nonLinearTracking.begin(),
                                       nonLinearTracking.end());
            for (Companion& comp : c.companions)
                comp.creativeView.insert(comp.creativeView.end(), companionViews.begin(),
                                         companionViews.end());
        }
        return ad;
    }
};

class Resolver {
public:
    Resolver(const Fetch& fetch, int maxWrappers) : _fetch(fetch), _max(maxWrappers) {}

    // The ads of one document; `multiple`: a pod may be played, else one stand-alone ad.
    std::vector<Ad> FromDocument(const Document& doc, const Trail& trail, int depth, bool multiple,
                                 bool followWrappers) {
        std::vector<const Ad*> pod, alone;
        for (const Ad& a : doc.ads) (a.sequence ? pod : alone).push_back(&a);
        // Sorted even when no pod may be played, because the fallback further down takes the pod's
        // first ad. Equal sequence numbers keep their document order.
        std::stable_sort(pod.begin(), pod.end(),
                         [](const Ad* a, const Ad* b) { return *a->sequence < *b->sequence; });
        if (multiple && !pod.empty()) {
            std::vector<Ad> out;
            for (const Ad* a : pod) {
                // A pod member that fails adds nothing and the others still play in order; only a
                // pod with nothing left goes on to the code below.
                std::vector<Ad> got = FromAd(*a, trail, depth, followWrappers);
                for (Ad& g : got) out.push_back(std::move(g));
            }
            if (!out.empty()) return out;
        }
        // One ad: the stand-alone ones in order (a pod's first ad when there are none), each
        // failure falling back to the next unless the failing wrapper says not to.
        if (alone.empty() && !pod.empty()) alone.push_back(pod.front());
        for (const Ad* a : alone) {
            std::vector<Ad> got = FromAd(*a, trail, depth, followWrappers);
            if (!got.empty()) {
                got.resize(1);
                return got;
            }
            if (a->wrapper && !a->fallbackOnNoAd) break;
        }
        return {};
    }

    std::vector<Ad> FromAd(const Ad& ad, const Trail& trail, int depth, bool followWrappers) {
        if (!ad.wrapper) return {trail.Into(ad)};
        // Extended before the checks, so that this wrapper's own Error trackers hear of the
        // failures reported from here on.
        const Trail next = trail.With(ad);
        if (!followWrappers) {
            Report(ErrorCode::NoAdAfterWrapper, next.errors,
                   "a wrapper came where no more wrappers were allowed");
            return {};
        }
        // Depth is 0 for the first document's ads, so with a limit of 5 the wrappers at depths 0
        // to 4 are followed and one at depth 5 is refused before any request.
        if (depth >= _max) {
            Report(ErrorCode::WrapperLimit, next.errors,
                   "more than " + std::to_string(_max) + " wrappers in a row");
            return {};
        }
        if (!IsWebUrl(ad.tagUri)) {
            Report(ErrorCode::WrapperTimeout, next.errors,
                   "a wrapper's address is not http or https: " + ad.tagUri);
            return {};
        }
        // A pod of wrappers of pods would multiply at every level: the whole answer has a budget.
        if (++_requests > MaxRequests) {
            // The counter belongs to the resolver, not to a branch: with a budget of 16 the 17th
            // request is refused wherever in the tree it would come.
            Report(ErrorCode::WrapperLimit, next.errors,
                   "more than " + std::to_string(MaxRequests) + " wrapped documents in one answer");
            return {};
        }
        Fetched f = _fetch(ad.tagUri);
        if (!f.body) {
            Report(ErrorCode::WrapperTimeout, next.errors,
                   "the wrapped document did not come (" + f.error + ")");
            return {};
        }
        ParseResult parsed = ParseVast(*f.body);
        if (!parsed.document) {
            Report(parsed.error, next.errors, "the wrapped document was refused: " + parsed.message);
            return {};
        }
        if (parsed.document->ads.empty()) {
            std::vector<std::string> urls = next.errors;
            urls.insert(urls.end(), parsed.document->errors.begin(), parsed.document->errors.end());
            Report(ErrorCode::NoAdAfterWrapper, urls, "the wrapped document has no ad");
            return {};
        }
        // A failure deeper down was already reported to these trackers, as they are part of its
        // trail. Comparing the count before and after keeps it from being told twice.
        const std::size_t before = _reports.size();
        std::vector<Ad> got =
            FromDocument(*parsed.document, next, depth + 1, ad.allowMultipleAds, ad.followAdditionalWrappers);
        if (got.empty() && _reports.size() == before)
            Report(ErrorCode::NoAdAfterWrapper, next.errors, "the wrapped document gave no ad to play");
        return got;
    }

    void Report(ErrorCode code, std::vector<std::string> urls, std::string message) {
        // A chain that loops names the same tracker at every turn: it hears of the failure once.
        std::vector<std::string> once;
        for (std::string& u : urls)
            if (std::find(once.begin(), once.end(), u) == once.end()) once.push_back(std::move(u));
        urls = std::move(once);
        _reports.push_back({code, std::move(urls), std::move(message)});
    }

    std::vector<ErrorReport> TakeReports() { return std::move(_reports); }

private:
    // Held by reference, so the caller's function must outlive the resolver; Resolve keeps the
    // resolver local for that.
    const Fetch& _fetch;
    int _max;
    int _requests = 0;
    std::vector<ErrorReport> _reports;
};

}  // namespace

Resolution Resolve(const Document& first, const Fetch& fetch, int maxWrappers) {
    Resolver r(fetch, maxWrappers);
    Resolution out;
    out.ads = r.FromDocument(first, Trail{}, 0, true, true);
    out.reports = r.TakeReports();
    // Reports can exist beside playable ads; they become the resolution's error only when nothing
    // plays.
    if (out.ads.empty()) {
        if (!out.reports.empty()) {
            out.error = out.reports.front().code;
            out.message = out.reports.front().message;
        } else {
            out.message = "the answer has no ad";
            // An empty answer's own Error trackers hear that nothing played.
            if (!first.errors.empty())
                out.reports.push_back({ErrorCode::NoAdAfterWrapper, first.errors, out.message});
        }
    }
    return out;
}

}  // namespace Sdk::Vast
