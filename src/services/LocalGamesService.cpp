/*
 * Signs a local player in on a worker thread and keeps that player's scores and achievements in
 * one JSON file. beginSignIn() starts work(), which reads or creates the record and leaves an
 * Answer in the mailbox. The main thread collects it with takeAnswer() and passes the record to
 * acceptSignIn(); until then reportScore() and unlock() refuse. The attempt counter ties an answer
 * to the sign-in that asked for it, so one from an abandoned sign-in is dropped. The mailbox mutex
 * covers the answer, the counter and the working flag, while the record itself belongs to the main
 * thread.
 */
#include "services/LocalGamesService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Device.h"
#include "platform/PrefsDisk.h"

namespace rl {

std::string_view signInStatusName(SignInStatus status) {
    switch (status) {
        case SignInStatus::Success: return "Success";
        case SignInStatus::NotAuthorized: return "NotAuthorized";
        case SignInStatus::Timeout: return "Timeout";
    }
    return "NotAuthorized";
}

std::optional<SignInAnswer> parseSignInAnswer(std::string_view text) {
    if (text == "succeed") return SignInAnswer::Succeed;
    if (text == "fail") return SignInAnswer::Fail;
    if (text == "never") return SignInAnswer::Never;
    return std::nullopt;
}

// The record ---------------------------------------------------------------------------------

std::string GamesServiceRecord::encode() const {
    nlohmann::json j;
    j["player"] = {{"id", playerId}, {"name", playerName}};
    j["leaderboards"] = nlohmann::json::object();
    for (const auto& [id, entries] : leaderboards) {
        auto& list = j["leaderboards"][id] = nlohmann::json::array();
        for (const LeaderboardEntry& e : entries)
            list.push_back({{"id", e.playerId}, {"name", e.playerName}, {"score", e.score}});
    }
    j["achievements"] = achievements;
    return j.dump(2) + "\n";
}

std::optional<GamesServiceRecord> GamesServiceRecord::decode(std::string_view text, std::string& problem) {
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either, so the check below covers both cases.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        problem = "it is not a JSON object";
        return std::nullopt;
    }
    GamesServiceRecord r;
    const auto player = j.find("player");
    // The order of the tests matters: value() throws on anything but an object. A missing key
    // reads as null and so fails is_string().
    if (player == j.end() || !player->is_object() || !player->value("id", nlohmann::json()).is_string() ||
        !player->value("name", nlohmann::json()).is_string()) {
        problem = "it names no player";
        return std::nullopt;
    }
    r.playerId = (*player)["id"].get<std::string>();
    r.playerName = (*player)["name"].get<std::string>();
    if (const auto boards = j.find("leaderboards"); boards != j.end() && boards->is_object()) {
        for (const auto& [id, list] : boards->items()) {
            if (!list.is_array()) continue;
            auto& entries = r.leaderboards[id];
            for (const auto& e : list) {
                // A bad line costs only itself: it is skipped and the rest of the board is still
                // read.
                if (!e.is_object() || !e.value("id", nlohmann::json()).is_string() ||
                    !e.value("score", nlohmann::json()).is_number_integer())
                    continue;
                entries.push_back(
                    {e["id"].get<std::string>(), e.value("name", std::string()), e["score"].get<long long>()});
            }
            // reportScore() searches by binary search and needs this descending order, which a
            // file edited by hand may lack. Equal scores keep their order in the file.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; });
        }
    }
    // An achievement whose date is not a string still counts as unlocked, with an empty date,
    // because unlock() looks only at the key.
    if (const auto achievements = j.find("achievements"); achievements != j.end() && achievements->is_object())
        for (const auto& [id, when] : achievements->items())
            r.achievements[id] = when.is_string() ? when.get<std::string>() : std::string();
    return r;
}

// The worker ---------------------------------------------------------------------------------

namespace {

// Two random values, each padded to eight hex digits, so an id is "local-" and sixteen digits.
std::string newPlayerId() {
    std::random_device rd;
    return fmt::format("local-{:08x}{:08x}", rd(), rd());
}

std::string nowText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    // The text takes twenty characters and the terminator, so it fits. The Z is right because
    // gmtime_r gives UTC.
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

// Runs on the worker thread, and is static so that it cannot touch the service's members. The file
// is read before the mode is looked at, so a damaged one is set aside even when the sign-in is to
// fail.
LocalGamesService::Answer LocalGamesService::work(const std::string& file, SignInAnswer mode) {
    Answer a;
    bool found = false;
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        // A file that does not open is no error: nothing is noted and a new player is made below.
        if (in) {
            std::ostringstream text;
            text << in.rdbuf();
            const std::string bytes = text.str();
            std::string problem;
            std::optional<GamesServiceRecord> r;
            // A file of exactly kMaxFileBytes (1,048,576 bytes) is still decoded.
            if (bytes.size() > kMaxFileBytes)
                problem = "it is larger than a record may be";
            else
                r = GamesServiceRecord::decode(bytes, problem);
            if (r) {
                a.record = std::move(*r);
                found = true;
            } else {
                const std::string aside = file + ".damaged";
                std::rename(file.c_str(), aside.c_str());
                a.notes.push_back(fmt::format("Games service: {} cannot be read ({}); kept as {}, a new record begins",
                                              file, problem, aside));
            }
        }
    }
    // Returns before a player is made, so a refused sign-in writes no new record.
    if (mode == SignInAnswer::Fail) {
        a.status = SignInStatus::NotAuthorized;
        return a;
    }
    if (!found) {
        a.record.playerId = newPlayerId();
        a.record.playerName = device::userName();
        // A failed write leaves only a note; the sign-in still succeeds with the new player in
        // memory.
        if (!file.empty())
            if (const prefsdisk::Replaced r = prefsdisk::replaceFile(file, a.record.encode()); !r.ok)
                a.notes.push_back("Games service: the new player could not be saved: " + r.message);
    }
    a.status = SignInStatus::Success;
    return a;
}

// The worker uses this object's mailbox, so it must have ended before the members go.
LocalGamesService::~LocalGamesService() {
    abandonSignIn();
    joinWorker();
}

void LocalGamesService::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

void LocalGamesService::beginSignIn() {
    // The old worker is joined before worker_ is assigned again: assigning to a thread that is
    // still joinable ends the program.
    abandonSignIn();
    joinWorker();
    std::uint64_t attempt = 0;
    {
        std::lock_guard lock(mailbox_);
        attempt = ++attempt_;
        answer_.reset();
        // Set before the thread starts, so that a waitForWorker() called straight afterwards
        // cannot take the sign-in for finished.
        working_ = true;
    }
    const SignInAnswer mode = answerMode_;
    // The mode and path are copied, so setAnswer() and setFile() may be called while the worker
    // runs.
    auto signIn = [this, attempt, mode, file = file_] {
        Answer a = work(file, mode);
        {
            std::lock_guard lock(mailbox_);
            // A service that never answers keeps its answer; an abandoned attempt's is dropped.
            if (mode != SignInAnswer::Never && attempt == attempt_) answer_ = std::move(a);
            // Cleared even when the answer was dropped, so waitForWorker() also returns for
            // SignInAnswer::Never.
            working_ = false;
        }
        finished_.notify_all();
    };
#ifdef __EMSCRIPTEN__
    signIn();  // no threads in the browser build: the answer is ready for the next frame
#else
    worker_ = std::thread(std::move(signIn));
#endif
}

std::optional<LocalGamesService::Answer> LocalGamesService::takeAnswer() {
    std::optional<Answer> a;
    {
        std::lock_guard lock(mailbox_);
        a.swap(answer_);
    }
    // Joined outside the lock. The answer and the cleared working flag are published together, so
    // the worker has just its notification left to do.
    if (a) joinWorker();  // it has handed over its answer and is ending
    return a;
}

bool LocalGamesService::answerWaiting() {
    std::lock_guard lock(mailbox_);
    return answer_.has_value();
}

// True at once when no sign-in is running. It says nothing about an answer: takeAnswer() may still
// give nullopt.
bool LocalGamesService::waitForWorker(double seconds) {
    std::unique_lock lock(mailbox_);
    return finished_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !working_; });
}

void LocalGamesService::abandonSignIn() {
    std::lock_guard lock(mailbox_);
    // A worker still running now holds an outdated number: if it began as attempt 2, the counter
    // is 3 and its answer is not stored.
    ++attempt_;
    answer_.reset();
}

void LocalGamesService::acceptSignIn(GamesServiceRecord record) {
    record_ = std::move(record);
    signedIn_ = true;
}

// A failed write does not undo the change in memory; the next save that succeeds writes the whole
// record, that change included.
bool LocalGamesService::save(std::string& error) {
    if (file_.empty()) return true;
    const prefsdisk::Replaced r = prefsdisk::replaceFile(file_, record_.encode());
    if (!r.ok) error = r.message;
    return r.ok;
}

bool LocalGamesService::reportScore(const std::string& leaderboard, long long score, std::string& error) {
    if (!signedIn_) {
        error = "not signed in";
        return false;
    }
    auto& entries = record_.leaderboards[leaderboard];
    auto mine = std::find_if(entries.begin(), entries.end(),
                             [&](const LeaderboardEntry& e) { return e.playerId == record_.playerId; });
    // An equal score is no new best, so a player with 70 who reports 70 causes no write.
    if (mine != entries.end() && mine->score >= score) return true;  // not a new best: nothing to keep
    if (mine != entries.end()) entries.erase(mine);
    const LeaderboardEntry entry{record_.playerId, record_.playerName, score};
    // upper_bound places the entry after equal scores: 70 reported into 90, 70, 50 gives 90, 70,
    // 70, 50 with the new one third, so whoever reached a score first stays ahead.
    entries.insert(
        std::upper_bound(entries.begin(), entries.end(), entry,
                         [](const LeaderboardEntry& a, const LeaderboardEntry& b) { return a.score > b.score; }),
        entry);
    // The cut takes the lowest entries, which may include the one just inserted.
    if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
    return save(error);
}

bool LocalGamesService::unlock(const std::string& achievement, std::string& error) {
    if (!signedIn_) {
        error = "not signed in";
        return false;
    }
    // Keeps the date of the first unlocking and saves a write.
    if (record_.achievements.count(achievement)) return true;
    record_.achievements[achievement] = nowText();
    return save(error);
}

}  // namespace rl
