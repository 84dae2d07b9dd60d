/*
 * Decides which of a creative's media files can be played and picks one. A file first has to pass
 * a filter on address, delivery, interactive framework, container type and codecs. The survivors
 * are compared one by one with the best so far: by bitrate budget, then scaling, then container
 * preference, then bitrate, except that files over the budget are compared by bitrate alone.
 */
#include "sdk/vast/Media.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace Sdk::Vast {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Strip(std::string s) {
    s.erase(std::remove_if(s.begin(), s.end(),
                           [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '"'; }),
            s.end());
    return s;
}

// Every codec named in `list` ("avc1.42E01E, mp4a.40.2") is one this container plays here.
bool CodecsPlayable(const std::string& list, bool mp4) {
    // Names match by prefix, as codec strings carry a profile: avc1.42e01e passes through avc1. An
    // empty list passes, and so do empty pieces between commas.
    static const char* const mp4Codecs[] = {"avc1", "avc3", "h264", "h.264", "mp4a", "aac"};
    static const char* const webmCodecs[] = {"vp8", "vp9", "vp09", "vorbis", "opus"};
    std::string rest = Strip(Lower(list));
    if (rest.empty()) return true;
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t comma = std::min(rest.find(',', start), rest.size());
        const std::string codec = rest.substr(start, comma - start);
        bool known = false;
        const auto* begin = mp4 ? std::begin(mp4Codecs) : std::begin(webmCodecs);
        const auto* end = mp4 ? std::end(mp4Codecs) : std::end(webmCodecs);
        for (const auto* c = begin; c != end; ++c) {
            const std::string_view name(*c);
            if (codec.compare(0, name.size(), name) == 0) known = true;
        }
        if (!codec.empty() && !known) return false;
        start = comma + 1;
    }
    return true;
}

std::string BareType(const MediaFile& file) {
    std::string type = Lower(file.type);
    return Strip(type.substr(0, type.find(';')));
}

// The position in the preference list, lower being better. An unlisted type would get the list's
// size, but ChooseMedia asks only after Playable has found the type there.
std::size_t TypeRank(const MediaFile& file, const MediaNeeds& needs) {
    const std::string type = BareType(file);
    return static_cast<std::size_t>(std::find(needs.types.begin(), needs.types.end(), type) -
                                    needs.types.begin());
}

}  // namespace

bool Playable(const MediaFile& file, const MediaNeeds& needs) {
    if (!IsWebUrl(file.url)) return false;
    if (!file.delivery.empty() && Lower(file.delivery) != "progressive") return false;
    // Interactive units (VPAID and the like) run someone's script: never here.
    if (!file.apiFramework.empty()) return false;
    std::string type = Lower(file.type);
    std::string codecs = file.codec;
    if (const auto semi = type.find(';'); semi != std::string::npos) {
        const auto at = type.find("codecs=", semi);
        // Skips the 7 characters of "codecs="; the file's codec attribute, when given, wins over
        // this parameter.
        if (at != std::string::npos && codecs.empty()) codecs = type.substr(at + 7);
    }
    type = BareType(file);
    if (std::find(needs.types.begin(), needs.types.end(), type) == needs.types.end()) return false;
    return CodecsPlayable(codecs, type == "video/mp4");
}

// The result points into linear.mediaFiles, so it is good only while that list lives unchanged. On
// a full tie the earlier file stays.
const MediaFile* ChooseMedia(const Linear& linear, const MediaNeeds& needs) {
    const MediaFile* best = nullptr;
    bool bestInBudget = false;
    double bestScore = std::numeric_limits<double>::infinity();
    int bestRate = 0;
    std::size_t bestRank = 0;
    for (const MediaFile& f : linear.mediaFiles) {
        if (!Playable(f, needs)) continue;
        // A file that states neither rate counts as 0, which puts it within any non-negative
        // budget and makes it the lightest in a tie.
        const int rate = f.bitrate ? f.bitrate : f.minBitrate;
        const bool inBudget = rate <= needs.maxBitrate;
        // How far the file must be scaled to fill the screen (letterboxed): 0 is a perfect fit.
        double score = 1e9;
        if (f.width > 0 && f.height > 0 && needs.screenWidth > 0 && needs.screenHeight > 0) {
            const double scale =
                std::min(double(needs.screenWidth) / f.width, double(needs.screenHeight) / f.height);
            // The logarithm makes enlarging and shrinking by the same factor equally bad: on a
            // 1080x1920 screen, 540x960 (scale 2) and 2160x3840 (scale 0.5) both score about
            // 0.693. A file without a size keeps 1e9 and loses to a sized one when both are within
            // budget.
            score = std::abs(std::log(scale));
        }
        const std::size_t rank = TypeRank(f, needs);
        bool better;
        if (!best || inBudget != bestInBudget)
            better = !best || inBudget;
        else if (!inBudget)
            better = rate < bestRate;  // over budget everywhere: the lightest
        else if (std::abs(score - bestScore) > 1e-9)
            better = score < bestScore;
        else if (rank != bestRank)
            better = rank < bestRank;  // the same fit: the preferred container
        else
            better = rate < bestRate;
        if (better) {
            best = &f;
            bestInBudget = inBudget;
            bestScore = score;
            bestRate = rate;
            bestRank = rank;
        }
    }
    return best;
}

}  // namespace Sdk::Vast
