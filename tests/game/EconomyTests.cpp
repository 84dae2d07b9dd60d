// Jobs, shops, businesses, the rich list, the browser and the phone, in the real game scene.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "backends/sqlite/SqliteSaveStore.h"
#include "engine/PrefStore.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ActionLog.h"
#include "game/BusinessSettings.h"
#include "game/CarStore.h"
#include "game/Feedback.h"
#include "game/Food.h"
#include "game/GameSettings.h"
#include "game/Main.h"
#include "game/MenuSelection.h"
#include "game/OnlineJob.h"
#include "game/Promotion.h"
#include "game/SkinChanger.h"
#include "game/TheInternet.h"
#include "lib/localization/LocalizationManager.h"
#include "tests/support/Allocations.h"
#include "tests/support/TempDir.h"
#include "tests/support/World.h"

using Engine::PlayerPrefs;

namespace {

// The game's own main scene on a store that outlives one run of the program.
class Game {
public:
    explicit Game(std::string prefs = ":memory:") : _prefs(std::move(prefs)) { Start(); }
    ~Game() { Stop(); }

    // A fresh program run on the same store, straight into the main scene.
    void Start() {
        Stop();
        RegisterAllTypes();
        GameSettings::Reset();
        KestovaLib::Scripts::Localization::LocalizationManager::ResetStatics();
        _world = std::make_unique<Engine::Testing::World>(R"({"objects":[]})", _prefs, SC_ASSETS_DIR);
        _world->Rt().LoadSceneNow(1);
        Frames(1);
    }
    void Stop() {
        _world.reset();
        KestovaLib::Scripts::Localization::LocalizationManager::ResetStatics();
    }
    void Frames(int n, float dt = 1.0f / 60.0f) { _world->RunFrames(n, dt); }
    void Seconds(float s) { _world->RunSeconds(s); }
    template <class T>
    T& Get(const char* name) {
        return _world->Get<T>(name);
    }
    std::string Label(const char* name) { return Get<Engine::Text>(name).text(); }
    bool Active(const char* name) { return _world->Find(name).ActiveSelf(); }
    void Click(const char* button) { Get<Engine::Button>(button).Click(); }
    Engine::Testing::World& W() { return *_world; }

private:
    std::string _prefs;
    std::unique_ptr<Engine::Testing::World> _world;
};

TEST(OnlineJobTest, EachJobChecksFoodEnergyAndRatingAtItsThresholds) {
    struct Case {
        const char* what;
        int job;
        int food;
        float energy;
        int rating;
        bool works;
        int foodAfter;
        float energyAfter;
        int ratingAfter;
        int pay;
    } cases[] = {
        {"first job at exactly its costs", 1, 15, 70.0f, 0, true, 0, 0.0f, 1, 250},
        {"energy a little short", 1, 15, 69.9f, 0, false, 15, 69.9f, 0, 0},
        {"food one short", 1, 14, 100.0f, 0, false, 14, 100.0f, 0, 0},
        {"first job's last raise", 1, 100, 100.0f, 35, true, 85, 30.0f, 36, 250},
        {"first job's ceiling", 1, 100, 100.0f, 36, true, 85, 30.0f, 36, 250},
        {"second job one rating short", 2, 100, 100.0f, 34, false, 100, 100.0f, 34, 0},
        {"second job opens at 35", 2, 100, 100.0f, 35, true, 75, 40.0f, 36, 370},
        {"second job's last raise", 2, 100, 100.0f, 99, true, 75, 40.0f, 100, 370},
        {"rating never passes 100", 2, 100, 100.0f, 100, true, 75, 40.0f, 100, 370},
        {"third job one rating short", 3, 100, 100.0f, 98, false, 100, 100.0f, 98, 0},
        {"third job pays and keeps the rating", 3, 25, 50.0f, 99, true, 0, 0.0f, 99, 840},
    };
    Game g;
    auto& jobs = g.Get<OnlineJob>("Jobs");
    void (OnlineJob::*work[])() = {&OnlineJob::Work1, &OnlineJob::Work2, &OnlineJob::Work3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        Main::Money = 1000;
        Main::Food = c.food;
        Main::Energy = c.energy;
        OnlineJob::Rating = c.rating;
        ActionLog::Code = 0;
        (jobs.*work[c.job - 1])();
        EXPECT_EQ(Main::Food, c.foodAfter);
        EXPECT_FLOAT_EQ(Main::Energy, c.energyAfter);
        EXPECT_EQ(OnlineJob::Rating, c.ratingAfter);
        EXPECT_EQ(Main::Money, 1000 + c.pay);
        EXPECT_EQ(ActionLog::Code, c.works ? 0 : 3);
        // Saved after every job done, changed or not; never after a refusal.
        EXPECT_EQ(PlayerPrefs::HasKey("Rating"), c.works);
        EXPECT_EQ(PlayerPrefs::GetInt("Rating", -1), c.works ? c.ratingAfter : -1);
    }
}

TEST(OnlineJobTest, TheBetterJobsOpenWithTheRatingAndTheRatingIsShownPlainAndKept) {
    Engine::Testing::TempDir temp;
    Game g(temp.Path() + "/prefs.sqlite3");
    auto interactable = [&](const char* n) { return g.Get<Engine::Button>(n).interactable; };
    for (auto [rating, second, third] :
         {std::tuple{34, false, false}, {35, true, false}, {98, true, false}, {99, true, true}}) {
        OnlineJob::Rating = rating;
        g.Frames(1);
        EXPECT_TRUE(interactable("Work1Button"));
        EXPECT_EQ(interactable("Work2Button"), second) << rating;
        EXPECT_EQ(interactable("Work3Button"), third) << rating;
    }
    OnlineJob::Rating = 6;
    g.Get<OnlineJob>("Jobs").Work1();
    g.Frames(1);
    EXPECT_EQ(g.Label("RatingLabel"), "Your rating: 7/100");
    g.Start();  // the next run of the program
    EXPECT_EQ(OnlineJob::Rating, 7);
}

TEST(CarStoreTest, BuyingAtThePriceAndOneBelow) {
    Game g;
    auto& store = g.Get<CarStore>("Cars");
    const int price = store.CarPrice[2];
    Main::Money = price - 1;
    store.BuyCar(2);
    EXPECT_EQ(ActionLog::Code, 2);
    EXPECT_EQ(CarStore::BNW, 0);
    EXPECT_EQ(Main::Money, price - 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("BNW"));

    ActionLog::Code = 0;
    Main::Money = price;
    store.BuyCar(2);
    EXPECT_EQ(ActionLog::Code, 0);
    EXPECT_EQ(CarStore::BNW, 1);
    EXPECT_EQ(Main::Money, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("BNW"), 1);
    g.Frames(1);
    EXPECT_FALSE(g.Active("BuyCar2"));
    EXPECT_TRUE(g.Active("BuyCar3"));

    // A control naming no car buys nothing and says nothing.
    Main::Money = 100000000;
    for (int bad : {-1, 7, INT_MAX}) store.BuyCar(bad);
    EXPECT_EQ(Main::Money, 100000000);
    EXPECT_EQ(ActionLog::Code, 0);
}

TEST(CarStoreTest, TheDearestCarStaysOwnedAfterARestartAndStaysPaidFor) {
    Engine::Testing::TempDir temp;
    Game g(temp.Path() + "/prefs.sqlite3");
    g.Get<Main>("Game").Save();  // $1,000 saved
    Main::Money = g.Get<CarStore>("Cars").CarPrice[6];
    g.Get<CarStore>("Cars").BuyCar(6);
    g.Frames(1);
    g.Start();
    EXPECT_EQ(CarStore::Lamborginza, 1);
    EXPECT_EQ(CarStore::Mitsubi, 0);
    EXPECT_EQ(Main::Money, 0);          // the price was saved with the car
    EXPECT_FALSE(g.Active("BuyCar6"));  // from the first frame
    EXPECT_TRUE(g.Active("BuyCar0"));
}

TEST(CarStoreTest, TheLoaderRefusesPriceListsShorterThanTheStore) {
    RegisterAllTypes();
    EXPECT_THROW(Engine::Testing::World(R"({"objects":[{"name":"S","components":[{"type":"CarStore",
                     "CarPrice":[1,2,3,4,5,6],"BuyButtons":["S","S","S","S","S","S","S"]}]}]})"),
                 Engine::DataError);
    EXPECT_THROW(Engine::Testing::World(R"({"objects":[{"name":"P","components":[{"type":"Promotion",
                     "PromotionPrice":[1,2,3]}]}]})"),
                 Engine::DataError);
}

TEST(BusinessTest, OneDayCreditsEachOwnedBusinessWithinItsRange) {
    Game g;
    auto& business = g.Get<BusinessSettings>("Business");
    struct Case {
        int cup, hat, clothing;
        int low, high;
    } cases[] = {{1, 0, 0, 0, 699}, {0, 1, 0, 1000, 5999}, {0, 0, 1, 5000, 19999}, {1, 1, 1, 6000, 26697}};
    for (const Case& c : cases) {
        BusinessSettings::CupOwned = c.cup;
        BusinessSettings::HatOwned = c.hat;
        BusinessSettings::ClothingOwned = c.clothing;
        int lowest = INT_MAX, highest = INT_MIN;
        for (int day = 0; day < 2000; ++day) {
            BusinessSettings::BusinessBalance = 0;
            business.NextDayBusiness();
            lowest = std::min(lowest, BusinessSettings::BusinessBalance);
            highest = std::max(highest, BusinessSettings::BusinessBalance);
        }
        EXPECT_GE(lowest, c.low);
        EXPECT_LE(highest, c.high);
        EXPECT_LT(lowest, c.low + (c.high - c.low) / 10);  // the whole range is drawn from
        EXPECT_GT(highest, c.high - (c.high - c.low) / 10);
    }
}

TEST(BusinessTest, BuyingAndCollectingAreSavedWithTheirMoney) {
    Game g;
    auto& business = g.Get<BusinessSettings>("Business");
    // Nothing owned: the day adds nothing but writes all four keys.
    BusinessSettings::BusinessBalance = 12;
    business.NextDayBusiness();
    EXPECT_EQ(BusinessSettings::BusinessBalance, 12);
    for (const char* k : {"BusinessBalance", "CupOwned", "HatOwned", "ClothingOwned"})
        EXPECT_TRUE(PlayerPrefs::HasKey(k)) << k;
    EXPECT_EQ(PlayerPrefs::GetInt("BusinessBalance"), 12);

    Main::Money = 99999;
    business.BuyStaff(2);
    EXPECT_EQ(ActionLog::Code, 2);
    EXPECT_EQ(BusinessSettings::HatOwned, 0);
    ActionLog::Code = 0;
    Main::Money = 100000;
    business.BuyStaff(2);
    EXPECT_EQ(Main::Money, 0);
    EXPECT_EQ(BusinessSettings::HatOwned, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("HatOwned"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 0);
    for (int bad : {0, 4, -1}) business.BuyStaff(bad);
    EXPECT_EQ(ActionLog::Code, 0);

    business.GetMoney();
    EXPECT_EQ(Main::Money, 12);
    EXPECT_EQ(BusinessSettings::BusinessBalance, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("BusinessBalance"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 12);
    business.GetMoney();  // an empty balance changes nothing
    EXPECT_EQ(Main::Money, 12);

    Main::ChanelName = "<i>Zoë</i>";
    BusinessSettings::BusinessBalance = 1234;
    g.Frames(1);
    EXPECT_EQ(g.Get<Engine::Text>("BusinessChannelLabel").DisplayText(), "<i>Zoë</i>");
    EXPECT_EQ(g.Label("BusinessBalanceLabel"), "$1,234");
    EXPECT_EQ(g.Label("CupStockLabel"), "Out of stock");
    EXPECT_EQ(g.Label("HatStockLabel"), "In Stock");
    EXPECT_TRUE(g.Active("BuyCupButton"));
    EXPECT_FALSE(g.Active("BuyHatButton"));
    BusinessSettings::BusinessBalance = 0;
    g.Frames(1);
    EXPECT_EQ(g.Label("BusinessBalanceLabel"), "$00");
}

TEST(BusinessTest, AContinuedGameKeepsItsBusinessesThroughADayChangeBeforeThePageWasOpened) {
    Engine::Testing::TempDir temp;
    const std::string prefs = temp.Path() + "/prefs.sqlite3";
    {
        Engine::PrefStore store(Engine::Sqlite::SaveFile(prefs));
        store.SetInt("CupOwned", 1);
        store.SetInt("ClothingOwned", 1);
        store.SetInt("BusinessBalance", 500);
        store.Commit();
    }
    Game g(prefs);
    EXPECT_FALSE(g.Active("BusinessPage"));
    g.Click("NextDayButton");
    g.Frames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("CupOwned"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ClothingOwned"), 1);
    EXPECT_GE(PlayerPrefs::GetInt("BusinessBalance"), 500 + 5000);
    // The day change ran in full: sleep, the clock back at 08:00, the save.
    EXPECT_TRUE(g.Active("LoadingScreen"));
    EXPECT_EQ(PlayerPrefs::GetInt("SaveCheck"), 1);
    EXPECT_EQ(g.Label("ClockLabel"), "08:00");
}

TEST(SkinTest, TheOutfitWornIsMarkedAndNotSoldAgainWhileAChangeCostsItsPrice) {
    Engine::Testing::TempDir temp;
    Game g(temp.Path() + "/prefs.sqlite3");
    EXPECT_TRUE(g.Active("Skin0"));
    auto& skins = g.Get<SkinChanger>("Skins");
    Main::Money = 5000;
    skins.Buy(1);
    EXPECT_EQ(Main::Money, 0);
    EXPECT_EQ(SkinChanger::CurrentSkin, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentSkin"), 1);
    Main::Money = 10000;
    skins.Buy(1);  // the outfit worn is not sold again
    EXPECT_EQ(Main::Money, 10000);
    EXPECT_EQ(ActionLog::Code, 0);
    for (int bad : {0, 3, -1}) skins.Buy(bad);
    EXPECT_EQ(Main::Money, 10000);
    EXPECT_EQ(ActionLog::Code, 0);
    EXPECT_EQ(SkinChanger::CurrentSkin, 1);
    g.Frames(1);
    EXPECT_FALSE(g.Active("Skin0"));
    EXPECT_TRUE(g.Active("Skin1"));
    EXPECT_FALSE(g.Active("Skin2"));
    EXPECT_FALSE(g.Active("BuySkin1Button"));
    EXPECT_TRUE(g.Active("Skin1Worn"));
    EXPECT_TRUE(g.Active("BuySkin2Button"));
    EXPECT_FALSE(g.Active("Skin2Worn"));
    g.Start();
    EXPECT_TRUE(g.Active("Skin1"));
    EXPECT_FALSE(g.Active("Skin0"));

    // Changing to the other outfit and back costs each one's price, as ever.
    Main::Money = 105000;
    g.Get<SkinChanger>("Skins").Buy(2);
    g.Get<SkinChanger>("Skins").Buy(1);
    EXPECT_EQ(Main::Money, 0);
    EXPECT_EQ(SkinChanger::CurrentSkin, 1);
}

TEST(FoodTest, FoodIsSoldOnCreditAndAPackThatIsNotThereSellsNothing) {
    Game g;
    auto& food = g.Get<Food>("Food");
    ASSERT_EQ(food.FoodPrice.size(), food.EatPlus.size());
    Main::Money = 10;
    Main::Food = 20;
    food.BuyFood(0);
    EXPECT_EQ(Main::Money, 10 - food.FoodPrice[0]);
    EXPECT_LT(Main::Money, 0);
    EXPECT_EQ(Main::Food, 20 + food.EatPlus[0]);
    EXPECT_EQ(ActionLog::Code, 0);
    const int money = Main::Money;
    for (int bad : {-1, static_cast<int>(food.FoodPrice.size())}) food.BuyFood(bad);
    EXPECT_EQ(Main::Money, money);
    // Points beyond 100 are lost at the next frame.
    food.BuyFood(static_cast<int>(food.FoodPrice.size()) - 1);
    g.Frames(1);
    EXPECT_EQ(Main::Food, 100);
}

TEST(PromotionTest, EachPackBringsFollowersFromItsRange) {
    Game g;
    auto& promotion = g.Get<Promotion>("Promotion");
    const int ranges[4][2] = {{200, 999}, {2000, 9999}, {20000, 99999}, {200000, 999999}};
    for (int pack = 0; pack < 4; ++pack) {
        int lowest = INT_MAX, highest = INT_MIN;
        for (int i = 0; i < 500; ++i) {
            Main::Followers = 0;
            Main::Money = promotion.PromotionPrice[pack];
            promotion.Promote(pack);
            EXPECT_EQ(Main::Money, 0);
            lowest = std::min(lowest, Main::Followers);
            highest = std::max(highest, Main::Followers);
        }
        EXPECT_GE(lowest, ranges[pack][0]) << pack;
        EXPECT_LE(highest, ranges[pack][1]) << pack;
    }
    Main::Followers = INT_MAX - 10;  // followers stop at the top of the range
    Main::Money = promotion.PromotionPrice[3];
    promotion.Promote(3);
    EXPECT_EQ(Main::Followers, INT_MAX);

    Main::Money = promotion.PromotionPrice[1] - 1;
    Main::Followers = 5;
    promotion.Promote(1);
    EXPECT_EQ(ActionLog::Code, 2);
    EXPECT_EQ(Main::Followers, 5);
    ActionLog::Code = 0;
    Main::Money = 100000000;
    for (int bad : {-1, 4}) promotion.Promote(bad);
    EXPECT_EQ(Main::Money, 100000000);
    EXPECT_EQ(ActionLog::Code, 0);
}

// Every shop sells by the same rule: what was bought and the money it cost are in the store at
// once, and the note says "Bought"; too little money says so and leaves the store as it was. Food
// alone is sold on credit.
TEST(PurchaseTest, EveryShopKeepsTheSaleWithItsMoneyAndSaysSo) {
    struct Case {
        const char* what;
        const char* key;  // the shop's own saved key, or null
        int (*price)(Game&);
        void (*buy)(Game&);
        bool credit;
    };
    const Case cases[] = {
        {"car", "Luxus", [](Game& g) { return g.Get<CarStore>("Cars").CarPrice[3]; },
         [](Game& g) { g.Get<CarStore>("Cars").BuyCar(3); }, false},
        {"business", "HatOwned", [](Game&) { return BusinessSettings::HatPrice; },
         [](Game& g) { g.Get<BusinessSettings>("Business").BuyStaff(2); }, false},
        {"outfit", "CurrentSkin", [](Game&) { return SkinChanger::Skin2Price; },
         [](Game& g) { g.Get<SkinChanger>("Skins").Buy(2); }, false},
        {"promotion", nullptr, [](Game& g) { return g.Get<Promotion>("Promotion").PromotionPrice[2]; },
         [](Game& g) { g.Get<Promotion>("Promotion").Promote(2); }, false},
        {"food", nullptr, [](Game& g) { return g.Get<Food>("Food").FoodPrice[1]; },
         [](Game& g) { g.Get<Food>("Food").BuyFood(1); }, true},
    };
    for (const Case& c : cases) {
        Game g;
        const int price = c.price(g);
        auto note = [&g] { return g.W().Find("FeedbackNote").ActiveSelf(); };

        Main::Money = price - 1;
        ActionLog::Code = 0;
        c.buy(g);
        if (!c.credit) {
            EXPECT_EQ(ActionLog::Code, 2) << c.what;
            EXPECT_EQ(Main::Money, price - 1) << c.what;
            EXPECT_FALSE(PlayerPrefs::HasKey("Money")) << c.what << ": a refusal saved the money";
            if (c.key) {
                EXPECT_FALSE(PlayerPrefs::HasKey(c.key)) << c.what;
            }
            EXPECT_FALSE(note()) << c.what;
            Main::Money = price;
            c.buy(g);
        }
        EXPECT_EQ(ActionLog::Code, 0) << c.what;
        EXPECT_EQ(Main::Money, c.credit ? -1 : 0) << c.what;
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), Main::Money)
            << c.what << ": the price was not saved with the sale";
        EXPECT_EQ(PlayerPrefs::GetInt("Followers"), Main::Followers) << c.what;
        EXPECT_EQ(PlayerPrefs::GetInt("Food"), std::min(Main::Food, 100)) << c.what;
        if (c.key) {
            EXPECT_GE(PlayerPrefs::GetInt(c.key), 1) << c.what;
        }
        EXPECT_TRUE(note()) << c.what;
        EXPECT_EQ(g.Label("FeedbackNoteText"), "Bought") << c.what;
    }
}

TEST(RichListTest, ThePlayersRowIsKeptCurrent) {
    Game g;
    struct Case {
        int followers, money;
        const char* followersText;
        const char* moneyText;
    } cases[] = {{0, 1000, "00", "$1,000"}, {5, 0, "05", "$00"}, {1234567, -5, "1,234,567", "$-05"}};
    Main::ChanelName = "Zoë";
    for (const Case& c : cases) {
        Main::Followers = c.followers;
        Main::Money = c.money;
        g.Frames(1);
        EXPECT_EQ(g.Label("RichListFollowers"), c.followersText);
        EXPECT_EQ(g.Label("RichListMoney"), c.moneyText);
    }
    EXPECT_EQ(g.Get<Engine::Text>("RichListName").DisplayText(), "Zoë");
}

TEST(BrowserTest, ALinkLoadsForAMomentAndClosingBringsTheStartPageBack) {
    Game g;
    g.Get<Main>("Game").OpenBrowser();
    g.Click("BrowserLink1");
    EXPECT_FALSE(g.Active("BrowserStartScreen"));
    EXPECT_TRUE(g.Active("BrowserLoading"));
    g.Seconds(0.3f);
    g.Click("BrowserPage1Back");  // closed before the page finished loading
    g.Seconds(0.35f);
    EXPECT_TRUE(g.Active("BrowserLoading"));
    g.Seconds(0.1f);  // 0.75 s after the link
    EXPECT_FALSE(g.Active("BrowserLoading"));
    EXPECT_FALSE(g.Active("BrowserStartScreen"));
    g.Seconds(0.1f);  // 0.55 s after the close
    EXPECT_TRUE(g.Active("BrowserStartScreen"));
    EXPECT_FALSE(g.Active("BrowserPage1"));

    g.Click("BrowserLink0");
    g.Seconds(0.75f);
    EXPECT_TRUE(g.Active("BrowserPage0"));  // the page the link leads to, once the cover lifts
    EXPECT_FALSE(g.Active("BrowserLoading"));
}

TEST(PhoneTest, TheTabsSwitchMenusAndTheFeedbackRewardIsTakenOnce) {
    Engine::Testing::TempDir temp;
    Game g(temp.Path() + "/prefs.sqlite3");
    auto& phone = g.Get<Feedback>("PhonePage");
    for (auto [menu, first, second] : {std::tuple{1, false, true}, {2, false, true}, {0, true, false}}) {
        phone.OpenPhone(menu);
        EXPECT_EQ(g.Active("PhoneMenu0"), first) << menu;
        EXPECT_EQ(g.Active("PhoneMenu1"), second) << menu;
    }
    g.Click("OpenPhoneButton");
    g.Seconds(0.75f);
    EXPECT_TRUE(g.Active("PhoneWindow"));
    EXPECT_TRUE(g.Active("FeedbackButton"));
    Main::Money = 1000;
    g.Click("FeedbackButton");
    EXPECT_EQ(Main::Money, 31000);
    EXPECT_EQ(PlayerPrefs::GetInt("FeedbackCheck"), 1);
    EXPECT_EQ(g.W().Platform().OpenedUrls(), std::vector<std::string>{GameSettings::Get().gamePageUrl});
    EXPECT_NE(GameSettings::Get().gamePageUrl, "");
    g.Frames(1);
    EXPECT_FALSE(g.Active("FeedbackButton"));
    g.Start();  // saved at once: gone in the next run too
    EXPECT_FALSE(g.Active("FeedbackButton"));
}

TEST(EconomySteadyFrameTest, OpenPagesAllocateNothing) {
    Game g;
    Main::ChanelName = "A channel with a name longer than small strings hold";
    g.Get<Main>("Game").OpenBrowser();
    g.Click("OpenPhoneButton");
    for (int page = 1; page <= 7; ++page) {
        g.Get<MenuSelection>("Pages").OpenMenu(page);
        g.Seconds(0.75f);
    }
    g.Frames(120);
    const std::size_t before = Engine::Testing::AllocationCount();
    g.Frames(300);
    EXPECT_EQ(Engine::Testing::AllocationCount() - before, 0u);
}

}  // namespace

namespace {
// The rich list, the cars and the browser pages name invented people, cars and sites only: the
// joke spellings of real ones the game once used must not come back in any language.
TEST(InventedNames, NoJokeSpellingOfARealNameInTheShopsAndLists) {
    Game g;
    const auto& keys = KestovaLib::Scripts::Localization::LocalizationManager::GetAllKeys();
    const char* const retired[] = {"Mitsubi",     "Suparu",      "BNW",    "Luxus",  "Tesle",
                                   "Roll Royale", "Lamborginza", "Elon",   "Tusk",   "Bozos",
                                   "Arnoh",       "Zuckerbag",   "MrBust", "PewDie", "streamtube"};
    int checked = 0;
    for (const char* language : {"English", "Spanish", "Russian"}) {
        KestovaLib::Scripts::Localization::LocalizationManager::SetCurrentLanguage(language);
        for (const std::string& key : keys) {
            if (key.rfind("cars.", 0) != 0 && key.rfind("richlist.", 0) != 0 && key.rfind("browser.", 0) != 0)
                continue;
            const std::string text =
                KestovaLib::Scripts::Localization::LocalizationManager::Instance().Resolve(key);
            for (const char* name : retired)
                EXPECT_EQ(text.find(name), std::string::npos) << language << " " << key;
            ++checked;
        }
    }
    EXPECT_GT(checked, 60);
}
}  // namespace
