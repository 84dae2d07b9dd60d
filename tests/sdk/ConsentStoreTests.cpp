// The consent answer's file beside the save: what is planted at its names is never followed,
// read or hung on; what is written is the player's only and whole; a failure to keep it is said.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/PrivateFile.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/consent/SimulatedConsentService.h"
#include "sdk/consent/SimulatedConsentStore.h"
#include "tests/support/TempDir.h"

using namespace Sdk::Consent;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<SimulatedConsentService> Service(const std::string& store) {
    Sdk::Ads::SimulatedAdSettings s;
    s.thread = Sdk::Ads::CallbackThread::Manual;
    auto net = std::make_shared<Sdk::Ads::SimulatedAdNetwork>(s);
    return std::make_shared<SimulatedConsentService>(net, SimulatedConsentSettings{Region::Eea, store, ""});
}

// What the player's tap does, without the form: the answer goes through the service's store.
void Answer(const std::string& store, ConsentChoice choice) { ASSERT_TRUE(SaveAnswer(store, {choice})); }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(ConsentStore, TheAnswerIsAPrivateFileWrittenWholeAndNothingIsLeftBeside) {
    Engine::Testing::TempDir dir;
    const std::string store = dir.Path() + "/prefs.sqlite3.consent.json";
    ::umask(0);  // even a permissive umask gives no one else a look
    Answer(store, ConsentChoice::Declined);
    ::umask(022);
    EXPECT_EQ(ModeOf(store), 0600u);
    EXPECT_EQ(DecodeAnswer(ReadAll(store)).choice, ConsentChoice::Declined);
    Answer(store, ConsentChoice::Accepted);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"prefs.sqlite3.consent.json"});
    EXPECT_EQ(Service(store)->GetConsentChoice(), ConsentChoice::Accepted);
}

TEST(ConsentStore, LinksPlantedAtItsNamesAreReplacedNeverWrittenThrough) {
    Engine::Testing::TempDir dir;
    const std::string store = dir.Path() + "/prefs.sqlite3.consent.json";
    const std::string victim = dir.Path() + "/victim";
    std::ofstream(victim) << "keep me";
    ::chmod(victim.c_str(), 0644);
    // The names the answer passes through: the file itself and the old temporary name.
    fs::create_symlink(victim, store + ".tmp");
    fs::create_symlink(victim, store);
    auto consent = Service(store);
    EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::Unknown);  // a link is not read either
    Answer(store, ConsentChoice::Accepted);
    EXPECT_EQ(ReadAll(victim), "keep me");
    EXPECT_EQ(ModeOf(victim), 0644u);
    EXPECT_FALSE(fs::is_symlink(store));
    EXPECT_EQ(ModeOf(store), 0600u);
    EXPECT_EQ(DecodeAnswer(ReadAll(store)).choice, ConsentChoice::Accepted);
}

TEST(ConsentStore, WhatIsNotASmallRegularFileIsIgnoredAtOnceAndLeftInPlace) {
    Engine::Testing::TempDir dir;
    const std::string store = dir.Path() + "/prefs.sqlite3.consent.json";
    struct Case {
        const char* what;
        std::function<void()> plant;
        const char* says;
    };
    const Case cases[] = {
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", store); }, "it is a link"},
        {"a pipe nobody writes to", [&] { ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); },
         "it is not a regular file"},
        {"a folder", [&] { fs::create_directory(store); }, "it is not a regular file"},
        {"a file far too large",
         [&] {
             std::ofstream(store) << "{\"choice\": \"Accepted\", \"pad\": \""
                                  << std::string(kMaxStoredAnswerBytes, 'x') << "\"}";
         },
         "larger than 65536 bytes"},
        {"an unknown choice", [&] { std::ofstream(store) << R"({"choice": "Maybe"})"; },
         "ignored: choice: expected \"Accepted\" or \"Declined\""},
        {"not JSON", [&] { std::ofstream(store) << "{\"choice\""; }, "ignored: not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(store);
        c.plant();
        Engine::Log::Capture log;
        auto consent = Service(store);  // a pipe here used to stall the start for good
        EXPECT_EQ(consent->GetConsentStatus(), ConsentStatus::Unknown);
        EXPECT_FALSE(consent->State().stored);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("consent store " + store + " ignored"), std::string::npos)
            << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find(c.says), std::string::npos) << log.Errors()[0];
        EXPECT_TRUE(fs::exists(fs::symlink_status(store)));
    }
}

TEST(ConsentStore, AnAnswerThatCannotBeWrittenIsNotReportedAsStored) {
    Engine::Testing::TempDir dir;
    // A folder where the file should be: the rename over it fails (root can write anywhere else).
    const std::string store = dir.Path() + "/prefs.sqlite3.consent.json";
    fs::create_directory(store);
    Engine::Log::Capture log;
    EXPECT_FALSE(SaveAnswer(store, {ConsentChoice::Accepted}));
    EXPECT_TRUE(log.Contains("consent store " + store + " could not be written"));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"prefs.sqlite3.consent.json"});
    EXPECT_TRUE(SaveAnswer(":memory:", {ConsentChoice::Accepted}));
}

TEST(PrivateFile, MovesOnlyToAFreeName) {
    Engine::Testing::TempDir dir;
    const std::string from = dir.Path() + "/save", to = dir.Path() + "/save.damaged-1";
    std::ofstream(from) << "damaged";
    fs::create_symlink(dir.Path() + "/nowhere", to);  // even a dangling link holds its name
    std::string why;
    EXPECT_EQ(Engine::PrivateFile::MoveToFreeName(from, to, why), Engine::PrivateFile::MoveResult::Taken);
    EXPECT_TRUE(fs::exists(from));
    fs::remove(to);
    EXPECT_EQ(Engine::PrivateFile::MoveToFreeName(from, to, why), Engine::PrivateFile::MoveResult::Ok);
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(ReadAll(to), "damaged");
}
