/*
 * Holds the label texts of all languages in one table and answers lookups in the current language.
 * loadTable fills the table from JSON files and connects it to the UI labels, while chooseLanguage
 * picks the language from the save or the device and setLanguage applies it. Lookups go through
 * lookUp, which falls back to English and then to the key, and the composed captions put numbers
 * into the placeholders of the texts found. Table, language and revision share one static object
 * without a lock, so calls belong on one thread.
 */
#include "menus/LocalizeAtlas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "persistence/SaveGameManager.h"
#include "platform/DataDir.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/ui/UiLabel.h"
#include "state/Globals.h"

namespace rl {

namespace {

constexpr std::size_t kLanguageCount = LocalizeAtlas::kLanguages.size();

struct Table {
    // One slot per language, in the order of kLanguages; an empty slot is a missing text, which
    // differs from a text that is "". The transparent comparison lets a string_view search without
    // building a string.
    std::map<std::string, std::array<std::optional<std::string>, kLanguageCount>, std::less<>> texts;
    bool loaded = false;
    std::string language{LocalizeAtlas::kEnglish};
    // Position of `language` in kLanguages; the two must change together. Index 0 has to stay
    // English, since lookUp uses it as the fallback.
    std::size_t languageIndex = 0;
    bool chosen = false;
    std::uint64_t revision = 0;
    // Pairs of language and key already warned about. An empty language marks a key that had no
    // English text to fall back on either.
    std::set<std::pair<std::string, std::string>, std::less<>> gapsLogged;
};

// Created on first use, so it is ready even for a call made during static initialization.
Table& table() {
    static Table t;
    return t;
}

std::optional<std::size_t> indexOf(std::string_view language) {
    for (std::size_t i = 0; i < kLanguageCount; ++i)
        if (LocalizeAtlas::kLanguages[i] == language) return i;
    return std::nullopt;
}

/// Locale language codes (ISO 639-1) and the language names they stand for.
constexpr std::pair<std::string_view, std::string_view> kLocaleLanguages[] = {
    {"ar", "Arabic"},    {"nl", "Dutch"},   {"fr", "French"},  {"de", "German"},
    {"hu", "Hungarian"}, {"it", "Italian"}, {"pl", "Polish"},  {"pt", "Brazilian_Portuguese"},
    {"ru", "Russian"},   {"es", "Spanish"}, {"sv", "Swedish"}, {"tr", "Turkish"},
    {"en", "English"}};

void readFile(const std::filesystem::path& file, Table& t) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log::warn("Labels: cannot read {}", file.string());
        return;
    }
    // With exceptions off, a syntax error gives a discarded value, which fails the object test
    // below like any other wrong root.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        log::warn("Labels: {} is not a JSON object of label keys; skipped", file.string());
        return;
    }
    const std::string name = file.filename().string();
    for (const auto& [key, byLanguage] : j.items()) {
        if (!key.empty() && key.front() == '_') continue;  // notes for translators
        if (!byLanguage.is_object()) {
            log::warn("Labels: \"{}\" in {} is not an object of texts by language; skipped", key, name);
            continue;
        }
        // Keeps the first file's row whole: a later file cannot fill in languages that row lacks.
        if (t.texts.count(key)) {
            log::warn("Labels: \"{}\" in {} was already given by an earlier file; the first texts stay", key, name);
            continue;
        }
        // The row is created before its texts are checked, so a key whose texts are all rejected
        // still counts as present, and looking it up shows the key.
        auto& row = t.texts[key];
        for (const auto& [language, text] : byLanguage.items()) {
            const auto i = indexOf(language);
            if (!i) {
                log::warn("Labels: \"{}\" in {} names the unknown language \"{}\"", key, name, language);
                continue;
            }
            if (!text.is_string()) {
                log::warn("Labels: the {} text of \"{}\" in {} is not a string", language, key, name);
                continue;
            }
            row[*i] = text.get<std::string>();
        }
    }
}

// Expects a valid index into kLanguages. If German lacks a text and English has it, the English
// one is returned with one warning for that language and key; if English lacks it too, the key
// itself is returned.
std::string lookUp(std::string_view key, std::size_t languageIndex) {
    Table& t = table();
    if (key.empty()) return {};
    const auto it = t.texts.find(key);
    if (it != t.texts.end()) {
        if (const auto& s = it->second[languageIndex]) return *s;
        if (const auto& s = it->second[0]) {
            const std::string_view language = LocalizeAtlas::kLanguages[languageIndex];
            // emplace reports true just for a new pair, which keeps a label that is looked up
            // repeatedly from flooding the log.
            if (t.gapsLogged.emplace(std::string(language), std::string(key)).second)
                log::warn("Labels: no {} text for \"{}\"; showing the English one", language, key);
            return *s;
        }
    }
    if (t.gapsLogged.emplace(std::string(), std::string(key)).second)
        log::warn("Labels: no text for \"{}\"; showing the key", key);
    return std::string(key);
}

std::string number(int n) { return std::to_string(n); }

}  // namespace

int LocalizeAtlas::loadTable(const std::string& folder) {
    Table& t = table();
    t.texts.clear();
    t.gapsLogged.clear();
    // Set even if the folder turns out empty or unreadable, so ensureTable does not try again and
    // repeat its warnings.
    t.loaded = true;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    if (!folder.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        if (ec) log::warn("Labels: cannot list the folder {}: {}; every text shows its key", folder, ec.message());
    }
    // Directory order is unspecified. Sorting makes the winner of a duplicate key predictable:
    // common.json beats menu.json.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) readFile(f, t);
    ++t.revision;
    setUiLabelResolver([](std::string_view key) { return LocalizeAtlas::textOrEmpty(key); });
    // Counts the .json files found, including those readFile skipped.
    return static_cast<int>(files.size());
}

void LocalizeAtlas::ensureTable(const std::string& dataDir) {
    if (table().loaded) return;
    if (dataDir.empty()) {
        log::warn("Labels: the game's data folder is missing (looked in {}); every text shows its key",
                  dataDirectoryCandidates());
        // An empty folder name skips the listing but still marks the table loaded and installs the
        // resolver.
        loadTable({});
        return;
    }
    loadTable(dataDir + "/" + std::string(kLabelsFolder));
}

std::vector<std::string> LocalizeAtlas::keys() {
    std::vector<std::string> out;
    for (const auto& [k, row] : table().texts) out.push_back(k);
    return out;
}

bool LocalizeAtlas::hasText(std::string_view key, std::string_view language) {
    const auto i = indexOf(language);
    if (!i) return false;
    const auto it = table().texts.find(key);
    return it != table().texts.end() && it->second[*i].has_value();
}

bool LocalizeAtlas::isLanguage(std::string_view name) { return indexOf(name).has_value(); }

std::string_view LocalizeAtlas::languageForLocale(std::string_view locale) {
    // Cuts at the first separator: "pt_BR.UTF-8" becomes "pt". Without one, find_first_of gives
    // npos and the whole name is kept. The region is ignored, so "pt_PT" also gives
    // Brazilian_Portuguese.
    const std::string_view code = locale.substr(0, locale.find_first_of("_-.@"));
    std::string lower(code);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& [c, language] : kLocaleLanguages)
        if (c == lower) return language;
    return {};
}

std::string_view LocalizeAtlas::languageForLocales(const std::vector<std::string>& locales) {
    // The device's order of preference decides: for "ja_JP", "fr_FR", "de_DE" the result is
    // French.
    for (const std::string& l : locales)
        if (const std::string_view language = languageForLocale(l); !language.empty()) return language;
    return kEnglish;
}

void LocalizeAtlas::chooseLanguage() {
    Table& t = table();
    t.chosen = true;
    const std::string stored = SaveGameManager::getLanguage();
    if (isLanguage(stored)) {
        setLanguage(stored);
        return;
    }
    // A saved name the game does not know (an edited save, a language since dropped) would leave
    // every label on its fallback: take the device's language instead and save that.
    if (!stored.empty()) log::warn("The saved language \"{}\" is not one the game has; using the device's", stored);
    setLanguage(languageForLocales(device::preferredLocales()));
    // Must follow setLanguage, because it saves whatever is current by then.
    SaveGameManager::saveLanguage(currentLanguage());
}

void LocalizeAtlas::ensureLanguage() {
    if (!table().chosen) chooseLanguage();
}

bool LocalizeAtlas::setLanguage(std::string_view name) {
    const auto i = indexOf(name);
    if (!i) {
        log::warn("Labels: \"{}\" is not a language of the game; the language stays {}", name, currentLanguage());
        return false;
    }
    Table& t = table();
    // Set outside the change test, so the flag is right even when the language stays the same.
    Globals::isArabic = name == kArabic;
    if (t.languageIndex != *i || t.language != name) {
        t.languageIndex = *i;
        t.language = std::string(name);
        // Raised before the labels are told, so code that reads the revision during the refresh
        // sees the new one.
        ++t.revision;
        uiLanguageChanged();
    }
    return true;
}

const std::string& LocalizeAtlas::currentLanguage() { return table().language; }

std::uint64_t LocalizeAtlas::languageRevision() { return table().revision; }

std::string LocalizeAtlas::text(std::string_view key) { return lookUp(key, table().languageIndex); }

std::string LocalizeAtlas::textOrEmpty(std::string_view key) {
    // Tests for the key, not for a text in this language, so the English fallback still applies to
    // a known key.
    if (key.empty() || !table().texts.count(key)) return {};
    return text(key);
}

std::string LocalizeAtlas::text(std::string_view key, std::string_view language) {
    const auto i = indexOf(language);
    // An unknown language name is read as English, without a warning.
    return lookUp(key, i ? *i : 0);
}

std::string LocalizeAtlas::fill(std::string text, std::string_view placeholder, std::string_view value) {
    // An empty placeholder matches at any position, so the loop below would not end.
    if (placeholder.empty()) return text;
    // Continues after the inserted value, so a value that contains the placeholder is not expanded
    // again.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

std::string LocalizeAtlas::getAreYouSureBuyCarLabel(int amount) {
    return fill(text(KEY_BUY_CAR), "%1", number(amount));
}

std::string LocalizeAtlas::getAreYouSureUpgradeCarLabel(std::string_view upgradeType, int amount) {
    // The kind becomes a key, then a localized name, which fills %1 before the amount fills %2. An
    // unknown kind gives an empty key and so an empty name.
    return fill(fill(text(KEY_BUY_UPGRADE), "%1", text(getUpgradeLabel(upgradeType))), "%2", number(amount));
}

std::string LocalizeAtlas::getUpgradeLabel(std::string_view upgradeType) {
    if (upgradeType == UPGRADE_SPEED) return std::string(KEY_UPG_SPEED);
    if (upgradeType == UPGRADE_BRAKING) return std::string(KEY_UPG_BRAKING);
    if (upgradeType == UPGRADE_HANDLING) return std::string(KEY_UPG_HANDLING);
    return {};
}

std::string LocalizeAtlas::getAreYouSureBuyColorLabel(int amount) {
    return fill(text(KEY_BUY_COLOR), "%1", number(amount));
}
std::string LocalizeAtlas::getAreYouSureBuyWheelLabel(int amount) {
    return fill(text(KEY_BUY_WHEEL), "%1", number(amount));
}
std::string LocalizeAtlas::getAreYouSureBuyLocationLabel(int amount) {
    return fill(text(KEY_BUY_LOCATION), "%1", number(amount));
}
std::string LocalizeAtlas::getBestLocalLabel() { return text(KEY_BEST_LOCAL); }
std::string LocalizeAtlas::getNeedMoreCashLabel(int amount) { return fill(text(KEY_NEED_CASH), "%1", number(amount)); }
std::string LocalizeAtlas::getRewardLabel(int reward) { return fill(text(KEY_REWARD), "%1", number(reward)); }
std::string LocalizeAtlas::getVungleNoRewardLabel() { return text(KEY_VUNGLE_NO_REWARD); }
std::string LocalizeAtlas::getGoLabel() { return text(KEY_GO); }
std::string LocalizeAtlas::getTiltLabel() { return text(KEY_TILT); }
std::string LocalizeAtlas::getTouchLabel() { return text(KEY_TOUCH); }
std::string LocalizeAtlas::getWheelLabel() { return text(KEY_ANALOG); }
std::string LocalizeAtlas::getWatchLabel() { return text(KEY_WATCH); }
std::string LocalizeAtlas::getWaitingLabel() { return text(KEY_WAITING); }

std::string LocalizeAtlas::getMailSubjectLabel() {
    if (currentLanguage() == kTurkish) return text(KEY_MAIL_SUBJECT);
    return std::string(kMailSubjectText);
}

void LocalizeAtlas::reset() {
    Table& t = table();
    const std::uint64_t revision = t.revision;
    t = Table{};
    // The revision goes on rather than restarting: after 5 it becomes 6, so a holder of an old
    // number notices the change.
    t.revision = revision + 1;
    Globals::isArabic = false;
    setUiLabelResolver(nullptr);
}

}  // namespace rl
