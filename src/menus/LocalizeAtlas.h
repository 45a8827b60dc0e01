#pragma once
// The game's texts in its thirteen languages, and the composed texts that code builds from them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

namespace rl {

/// The localization table and the current language. The table is read from every JSON file of
/// the labels folder (each area of the game keeps its own file: common.json, menu.json, hud.json
/// ...); each file maps label keys to an object of texts by language name:
///
///     { "label_go": { "English": "GO!", "German": "LOS!", ... }, ... }
///
/// A text missing in the current language falls back to English, then to the key itself, and
/// the gap is logged once. All operations are static and run on the main thread; the component
/// only makes sure the language is chosen before the first localized text of its scene.
class LocalizeAtlas : public Component {
public:
    /// The language names of the table and the save, in the table's order.
    static constexpr std::array<std::string_view, 13> kLanguages = {
        "English", "Arabic",  "Dutch",   "French", "German", "Hungarian", "Italian", "Polish", "Brazilian_Portuguese",
        "Russian", "Spanish", "Swedish", "Turkish"};
    static constexpr std::string_view kEnglish = "English";
    static constexpr std::string_view kArabic = "Arabic";
    static constexpr std::string_view kTurkish = "Turkish";
    /// Folder of the label files inside the data folder.
    static constexpr std::string_view kLabelsFolder = "labels";

    // Keys of the composed texts.
    static constexpr std::string_view KEY_BUY_CAR = "label_buy_car";
    static constexpr std::string_view KEY_BUY_UPGRADE = "label_buy_upgrade";
    static constexpr std::string_view KEY_UPG_SPEED = "label_upg_speed";
    static constexpr std::string_view KEY_UPG_BRAKING = "label_upg_braking";
    static constexpr std::string_view KEY_UPG_HANDLING = "label_upg_handling";
    static constexpr std::string_view KEY_BUY_COLOR = "label_buy_color";
    static constexpr std::string_view KEY_BUY_WHEEL = "label_buy_wheel";
    static constexpr std::string_view KEY_BUY_LOCATION = "label_buy_location";
    static constexpr std::string_view KEY_BEST_LOCAL = "label_best_local";
    static constexpr std::string_view KEY_NEED_CASH = "label_need_cash";
    static constexpr std::string_view KEY_REWARD = "label_reward";
    static constexpr std::string_view KEY_VUNGLE_NO_REWARD = "label_vungle_no_reward";
    static constexpr std::string_view KEY_GO = "label_go";
    static constexpr std::string_view KEY_TILT = "label_tilt";
    static constexpr std::string_view KEY_TOUCH = "label_touch";
    /// The wheel steering method's caption.
    static constexpr std::string_view KEY_ANALOG = "label_analog";
    /// The graphics quality's captions.
    static constexpr std::string_view KEY_QUALITY_LOW = "label_quality_low";
    static constexpr std::string_view KEY_QUALITY_HIGH = "label_quality_high";
    static constexpr std::string_view KEY_WATCH = "label_watch";
    static constexpr std::string_view KEY_WAITING = "label_waiting";
    static constexpr std::string_view KEY_MAIL_SUBJECT = "label_mail_subject";
    /// The mail subject in every language but Turkish.
    static constexpr std::string_view kMailSubjectText = "Suggestion/Bug Report from user:";

    /// Upgrade kinds of getUpgradeLabel.
    static constexpr std::string_view UPGRADE_SPEED = "SPEED";
    static constexpr std::string_view UPGRADE_BRAKING = "BRAKING";
    static constexpr std::string_view UPGRADE_HANDLING = "HANDLING";

    LocalizeAtlas() = default;

    // The table ---------------------------------------------------------------
    /// Replaces the table with every "*.json" file of `folder` (read in name order), and makes it
    /// the source of the UI labels that hold a key (setUiLabelResolver). A file that
    /// cannot be read or parsed is skipped with a warning, as are entries that are not texts or
    /// name an unknown language; a key already given by an earlier file keeps its first texts.
    /// Returns the number of files read.
    static int loadTable(const std::string& folder);
    /// Loads the table from the labels folder of `dataDir` unless one is loaded already. Without
    /// a data folder (`dataDir` empty) the table stays empty, with a warning that says so.
    static void ensureTable(const std::string& dataDir);
    /// Every key of the table, sorted.
    static std::vector<std::string> keys();
    /// Whether the table has a text for `key` in `language` itself (no fallback).
    static bool hasText(std::string_view key, std::string_view language);

    // The language ------------------------------------------------------------
    /// Whether `name` is one of kLanguages.
    static bool isLanguage(std::string_view name);
    /// The language of a locale name ("pt_BR.UTF-8", "de", "ar_EG"); empty when the game has none.
    static std::string_view languageForLocale(std::string_view locale);
    /// The first of the device's locales that the game speaks, else English.
    static std::string_view languageForLocales(const std::vector<std::string>& locales);
    /// Chooses the language on start: the saved one when it is one of the thirteen, else the
    /// device's (device::preferredLocales()), which is then saved. Sets Globals::isArabic.
    static void chooseLanguage();
    /// chooseLanguage() unless it ran since the last reset().
    static void ensureLanguage();
    /// Makes `name` the current language; refuses (false, logged) a name that is not one of
    /// the thirteen. Does not save it. Sets Globals::isArabic; a change has every shown label
    /// look its key up again (uiLanguageChanged).
    static bool setLanguage(std::string_view name);
    /// The current language's name ("English" until one is chosen).
    static const std::string& currentLanguage();
    /// Bumped on every change of the language, so that shown labels can look their text up again.
    static std::uint64_t languageRevision();

    // Texts -------------------------------------------------------------------
    /// The text of `key` in the current language, else in English, else the key (logged once).
    static std::string text(std::string_view key);
    /// The same, but an empty string for a key the table lacks: what the UI's labels ask
    /// (they then show their own fallback text).
    static std::string textOrEmpty(std::string_view key);
    /// The same in a given language.
    static std::string text(std::string_view key, std::string_view language);

    static std::string getAreYouSureBuyCarLabel(int amount);
    /// `upgradeType` is "SPEED", "BRAKING" or "HANDLING".
    static std::string getAreYouSureUpgradeCarLabel(std::string_view upgradeType, int amount);
    /// The key of an upgrade kind's name; empty for an unknown kind.
    static std::string getUpgradeLabel(std::string_view upgradeType);
    static std::string getAreYouSureBuyColorLabel(int amount);
    static std::string getAreYouSureBuyWheelLabel(int amount);
    static std::string getAreYouSureBuyLocationLabel(int amount);
    static std::string getBestLocalLabel();
    static std::string getNeedMoreCashLabel(int amount);
    static std::string getRewardLabel(int reward);
    static std::string getVungleNoRewardLabel();
    static std::string getGoLabel();
    static std::string getTiltLabel();
    static std::string getTouchLabel();
    static std::string getWheelLabel();
    static std::string getWatchLabel();
    static std::string getWaitingLabel();
    /// The support mail's subject: the Turkish text in Turkish, the fixed English text otherwise.
    static std::string getMailSubjectLabel();

    /// Replaces every `placeholder` ("%1", "%2") of `text` with `value`.
    static std::string fill(std::string text, std::string_view placeholder, std::string_view value);

    /// Empties the table and forgets the language (tests).
    static void reset();

protected:
    void awake() override { ensureLanguage(); }
};

}  // namespace rl
