#include "sdk/sim/HouseAds.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Application.h"
#include "engine/SceneLoader.h"

namespace Sdk::Sim {

namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& field, const std::string& what) {
    throw Engine::DataError(file + ": " + field + ": " + what);
}

std::string FileName(const std::string& file) { return std::filesystem::path(file).filename().string(); }

std::string GetString(const Engine::Json& j, const char* key, const std::string& file, const std::string& at,
                      bool required = true) {
    if (!j.contains(key)) {
        if (required) Fail(file, at + "." + key, "missing");
        return {};
    }
    if (!j[key].is_string()) Fail(file, at + "." + key, "expected a string");
    return j[key].get<std::string>();
}

Localized GetLocalized(const Engine::Json& j, const char* key, const std::string& file,
                       const std::string& at) {
    const std::string field = at + "." + key;
    if (!j.contains(key)) Fail(file, field, "missing");
    const auto& v = j[key];
    if (!v.is_object()) Fail(file, field, "expected an object of texts by language (en, es, ru)");
    Localized out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it.value().is_string()) Fail(file, field + "." + it.key(), "expected a string");
        out[it.key()] = it.value().get<std::string>();
    }
    for (const char* lang : {"en", "es", "ru"})
        if (!out.contains(lang)) Fail(file, field + "." + lang, "missing");
    return out;
}

}  // namespace

Engine::Json ReadJsonFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw Engine::DataError(FileName(file) + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    // The scenes' own reader: a number beyond range names its field like any other bad value.
    return Engine::SceneLoader::ParseText(ss.str(), FileName(file));
}

std::vector<int> HouseAds::For(const std::string& format) const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(ads.size()); ++i)
        for (auto& f : ads[i].formats)
            if (f == format) out.push_back(i);
    return out;
}

const std::string& HouseAds::Pick(const Localized& texts, const std::string& language) {
    static const std::string empty;
    if (auto it = texts.find(language); it != texts.end()) return it->second;
    if (auto it = texts.find("en"); it != texts.end()) return it->second;
    return empty;
}

const std::string& HouseAds::Text(const std::string& key, const std::string& language) const {
    auto it = texts.find(key);
    if (it == texts.end()) return key;
    return Pick(it->second, language);
}

HouseAds HouseAds::Load(const std::string& path) {
    if (path.empty() || !std::filesystem::exists(path)) return BuiltIn();
    return FromJson(ReadJsonFile(path), FileName(path));
}

HouseAds HouseAds::FromJson(const Engine::Json& doc, const std::string& file) {
    if (!doc.is_object()) Fail(file, "(top)", "expected an object");
    HouseAds out;
    if (!doc.contains("ads") || !doc["ads"].is_array() || doc["ads"].empty())
        Fail(file, "ads", "expected a list of at least one ad");
    for (std::size_t i = 0; i < doc["ads"].size(); ++i) {
        const auto& a = doc["ads"][i];
        const std::string at = "ads[" + std::to_string(i) + "]";
        if (!a.is_object()) Fail(file, at, "expected an object");
        HouseAd ad;
        ad.id = GetString(a, "id", file, at);
        if (!a.contains("formats") || !a["formats"].is_array())
            Fail(file, at + ".formats", "expected a list");
        for (auto& f : a["formats"]) {
            if (!f.is_string()) Fail(file, at + ".formats", "expected format names");
            const auto name = f.get<std::string>();
            if (name != "interstitial" && name != "rewarded" && name != "appOpen" && name != "banner")
                Fail(file, at + ".formats",
                     "unknown format '" + name + "' (interstitial, rewarded, appOpen, banner)");
            ad.formats.push_back(name);
        }
        ad.icon = GetString(a, "icon", file, at, false);
        ad.color = GetString(a, "color", file, at, false);
        if (ad.color.empty()) ad.color = "#9146FF";
        {
            // Checked by the reader the banner and the card will give it to, so it cannot fail there.
            Engine::LoadContext ctx;
            ctx.file = file;
            ctx.fieldPath.push_back(at + ".color");
            Engine::Color color;
            Engine::FieldCodec<Engine::Color>::Load(color, Engine::Json(ad.color), ctx);
        }
        ad.title = GetLocalized(a, "title", file, at);
        ad.body = GetLocalized(a, "body", file, at);
        ad.cta = GetLocalized(a, "cta", file, at);
        ad.url = GetString(a, "url", file, at);
        if (!Engine::Application::IsValidUrl(ad.url))
            Fail(file, at + ".url", "expected an http or https address");
        out.ads.push_back(std::move(ad));
    }
    for (const char* format : {"interstitial", "rewarded", "appOpen", "banner"})
        if (out.For(format).empty()) Fail(file, "ads", std::string("no ad for the format ") + format);
    out.texts = BuiltIn().texts;
    if (doc.contains("texts")) {
        if (!doc["texts"].is_object()) Fail(file, "texts", "expected an object");
        for (auto it = doc["texts"].begin(); it != doc["texts"].end(); ++it)
            out.texts[it.key()] = GetLocalized(doc["texts"], it.key().c_str(), file, "texts");
    }
    return out;
}

HouseAds HouseAds::BuiltIn() {
    HouseAds h;
    h.ads.push_back({"more-games",
                     {"interstitial", "rewarded", "appOpen", "banner"},
                     "🎮",
                     "#9146FF",
                     {{"en", "More games"}, {"es", "Más juegos"}, {"ru", "Больше игр"}},
                     {{"en", "Our other games"}, {"es", "Nuestros otros juegos"}, {"ru", "Наши другие игры"}},
                     {{"en", "Open"}, {"es", "Abrir"}, {"ru", "Открыть"}},
                     "https://kestova.games/more"});
    h.texts = {
        {"testAd", {{"en", "Test ad"}, {"es", "Anuncio de prueba"}, {"ru", "Тестовая реклама"}}},
        {"ad", {{"en", "Ad"}, {"es", "Anuncio"}, {"ru", "Реклама"}}},
        {"rewardIn",
         {{"en", "Reward in {0} s"}, {"es", "Recompensa en {0} s"}, {"ru", "Награда через {0} с"}}},
        {"rewardEarned",
         {{"en", "Reward earned"}, {"es", "Recompensa obtenida"}, {"ru", "Награда получена"}}},
        {"closeIn", {{"en", "Close in {0} s"}, {"es", "Cerrar en {0} s"}, {"ru", "Закрыть через {0} с"}}},
        {"close", {{"en", "✕"}, {"es", "✕"}, {"ru", "✕"}}},
        {"continue",
         {{"en", "Continue to the game"}, {"es", "Continuar al juego"}, {"ru", "Продолжить игру"}}},
        {"consentTitle",
         {{"en", "Your privacy"}, {"es", "Tu privacidad"}, {"ru", "Ваша конфиденциальность"}}},
        {"consentBody",
         {{"en", "We and our partners use data to show personalised ads. Do you agree?"},
          {"es",
           "Nosotros y nuestros socios usamos datos para mostrar anuncios personalizados. ¿Estás de "
           "acuerdo?"},
          {"ru", "Мы и наши партнёры используем данные для показа персональной рекламы. Вы согласны?"}}},
        {"consentAccept", {{"en", "Accept"}, {"es", "Aceptar"}, {"ru", "Принять"}}},
        {"consentDecline", {{"en", "Decline"}, {"es", "Rechazar"}, {"ru", "Отклонить"}}},
    };
    return h;
}

}  // namespace Sdk::Sim
