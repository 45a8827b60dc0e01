#pragma once
// The games service the game signs in to: a local one, kept in a file of the save folder.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rl {

/// How the service answers a sign-in (a setting; tests use every one).
enum class SignInAnswer : std::uint8_t { Succeed, Fail, Never };
/// The outcome of a sign-in.
enum class SignInStatus : std::uint8_t { Success, NotAuthorized, Timeout };
/// "Success", "NotAuthorized", "Timeout".
std::string_view signInStatusName(SignInStatus status);
/// Reads "succeed", "fail" or "never"; nullopt for anything else.
std::optional<SignInAnswer> parseSignInAnswer(std::string_view text);

/// One line of a leaderboard.
struct LeaderboardEntry {
    std::string playerId;
    std::string playerName;
    long long score = 0;
};

/// Everything the service keeps: the local player, the leaderboards (best first, one entry per
/// player holding that player's best score) and the unlocked achievements with their dates.
struct GamesServiceRecord {
    std::string playerId;
    std::string playerName;
    std::map<std::string, std::vector<LeaderboardEntry>, std::less<>> leaderboards;
    std::map<std::string, std::string, std::less<>> achievements;

    /// The file's text (JSON).
    std::string encode() const;
    /// Reads a file's text; nullopt (and the reason) when it is not a record.
    static std::optional<GamesServiceRecord> decode(std::string_view text, std::string& problem);
};

/// The local games service. Its record lives in one file, replaced whole on every change (the
/// preferences store's way of writing: prefsdisk::replaceFile); with no file it lives in
/// memory. A sign-in runs on a worker thread (it reads the file and, on a first sign-in, makes
/// and writes the local player), and its answer waits in a mailbox until the main thread takes
/// it with takeAnswer(). Everything else runs on the main thread.
class LocalGamesService {
public:
    /// Name of the service's file in the save folder.
    static constexpr std::string_view kFileName = "games_service.json";
    /// Largest file read, in bytes; a larger one is treated as damaged.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    /// Entries kept per leaderboard.
    static constexpr std::size_t kMaxEntries = 100;

    /// What a finished sign-in hands to the main thread.
    struct Answer {
        SignInStatus status = SignInStatus::NotAuthorized;
        GamesServiceRecord record;
        /// What the worker has to report (damaged file, failed write), for the main thread's log.
        std::vector<std::string> notes;
    };

    LocalGamesService() = default;
    /// Waits for a running sign-in's worker (it never blocks for long: it only reads a file).
    ~LocalGamesService();
    LocalGamesService(const LocalGamesService&) = delete;
    LocalGamesService& operator=(const LocalGamesService&) = delete;

    /// The service's file; empty: memory only. Takes effect at the next sign-in.
    void setFile(std::string path) { file_ = std::move(path); }
    const std::string& file() const { return file_; }
    void setAnswer(SignInAnswer answer) { answerMode_ = answer; }
    SignInAnswer answerMode() const { return answerMode_; }

    /// Starts a sign-in on a worker thread. With SignInAnswer::Never it never answers.
    void beginSignIn();
    /// The answer of the last sign-in, once, when it has come (main thread); nullopt otherwise.
    std::optional<Answer> takeAnswer();
    /// Whether an answer waits to be taken (any thread may ask).
    bool answerWaiting();
    /// Waits up to `seconds` for the running sign-in's worker to finish; true when it has. Only
    /// for runs that must come out the same every time (headless), never in a played frame loop.
    bool waitForWorker(double seconds);
    /// Drops the running sign-in: an answer it still gives is thrown away.
    void abandonSignIn();

    /// Takes a successful sign-in's record as the signed-in state.
    void acceptSignIn(GamesServiceRecord record);
    void signOut() { signedIn_ = false; }
    bool signedIn() const { return signedIn_; }
    const GamesServiceRecord& record() const { return record_; }

    /// Records a score for the signed-in player when it beats their best; false (and the
    /// reason) when not signed in or the file could not be written.
    bool reportScore(const std::string& leaderboard, long long score, std::string& error);
    /// Unlocks an achievement for the signed-in player; unlocking one again changes nothing.
    bool unlock(const std::string& achievement, std::string& error);

private:
    void joinWorker();
    bool save(std::string& error);
    static Answer work(const std::string& file, SignInAnswer mode);

    std::string file_;
    SignInAnswer answerMode_ = SignInAnswer::Succeed;
    GamesServiceRecord record_;
    bool signedIn_ = false;

    std::thread worker_;
    std::mutex mailbox_;  // guards the fields below
    std::condition_variable finished_;
    bool working_ = false;
    std::uint64_t attempt_ = 0;
    std::optional<Answer> answer_;
};

}  // namespace rl
