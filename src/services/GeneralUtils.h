#pragma once
// Links out of the game: store pages, social pages and the support mail.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace rl {

/// Static operations that open an outside address. Every address is a setting (data/services.json,
/// "links"); store pages use the store's scheme ("market://details?id=<package>"), which is
/// opened as the store's web page. Addresses go to the system's opener (`opener`, "xdg-open"),
/// started without a shell with the address as its only argument, and only when they are https
/// or mailto addresses of plain URL characters; anything else is refused and logged. A missing
/// opener, a failed start or an opener that ends with an error counts as not opened. With a URL
/// log set, addresses are written there instead of being opened.
class GeneralUtils {
public:
    /// The build named in the support mail's subject.
    static constexpr std::string_view kBuild = "2.1";

    struct Settings {
        std::string appPackage = "com.rushlane.game";
        std::string quellinPackage = "com.rushlane.quellin";
        std::string zimoPackage = "com.rushlane.zimo";
        std::string harvoPackage = "com.rushlane.harvo";
        /// The platform's games-service application.
        std::string gamesServicePackage = "com.google.android.play.games";
        /// The maker's name as the store lists it (its page of games).
        std::string developerName = "Rushlane Studio";
        std::string facebookPage = "https://www.facebook.com/rushlanegame";
        std::string twitterPage = "https://twitter.com/rushlanegame";
        /// The page that shares a text with a link (its "text" and "url" parameters).
        std::string sharePage = "https://twitter.com/intent/tweet";
        std::string supportMail = "support@rushlane.game";
        /// The store's own scheme, and the web pages its addresses stand for.
        std::string storeScheme = "market://";
        std::string storeDetailsPage = "https://play.google.com/store/apps/details";
        std::string storeSearchPage = "https://play.google.com/store/search";
        /// The program that opens addresses.
        std::string opener = "xdg-open";
    };

    /// One address the game tried to open.
    struct Link {
        std::string address;
        /// Handed to the opener, which has not failed (so far).
        bool opened = false;
        /// Written to the URL log instead.
        bool logged = false;
        /// The opener's process while it runs (0: none), and its program.
        int pid = 0;
        std::string opener;
    };

    static Settings& settings();
    /// Takes the settings given in `links` (an object of setting name to text); others stay.
    static void loadSettings(const nlohmann::json& links);
    /// Writes every address to `path` (one a line) instead of opening it; empty: open them.
    static void setUrlLog(std::string path);

    static void goToAppPage();
    static void OpenQuellinPage();
    static void goToZimoPage();
    static void goToHarvoPage();
    static void openMoreAppsPage();
    static void OpenFacebookPage();
    static void OpenTwitterPage();
    /// Shares `text` with a link to the game's store page, through the share page; the text is
    /// percent-encoded, so whatever it holds stays one parameter of a checked address.
    static bool shareText(std::string_view text);
    /// The store page of the platform's games-service application.
    static void openGamesServicePage();
    /// A new mail to the support address, its subject naming the device, its body `body`.
    static void SendEmail(const std::string& body);

    /// Percent-encodes text for an address (UTF-8; everything but letters, digits and "-._~";
    /// a space as "%20").
    static std::string myEscapeURL(std::string_view text);
    /// The address that is opened for `address`: store-scheme addresses as their web page.
    static std::string webAddress(std::string_view address);
    /// Whether `address` may be opened: https or mailto, plain URL characters, well-formed escapes.
    static bool openable(std::string_view address);
    /// Opens an address (see the class); returns whether it was handed to the opener.
    static bool openURL(std::string_view address);

    /// Collects openers that have ended, without waiting; one that failed marks its link as
    /// not opened. Called once per frame.
    static void collectOpeners();
    /// Every address of this run, in order.
    static const std::vector<Link>& links();
    /// [{"address", "opened", "logged"}].
    static nlohmann::json summary();
    /// Back to the shipped settings, no log, no links (tests).
    static void reset();
};

}  // namespace rl
