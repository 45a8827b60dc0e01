// The games service through the frame loop: its sign-in answers from a worker thread, so every
// suite here carries "Threads" in its name (the ThreadSanitizer pass runs them).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "menus/LocalizeAtlas.h"
#include "menus/MManager.h"
#include "persistence/SecureSaveGameManager.h"
#include "persistence/TempPrefs.h"
#include "platform/Engine.h"
#include "services/GamesServiceIds.h"
#include "services/GamesServiceManager.h"
#include "services/GamesServiceOverlay.h"
#include "services/MyGameCenterManagerGlobal.h"
#include "services/PlatformServices.h"

namespace rl {
namespace {

// The engine step used throughout; timing checks allow two of these past a due time, so an answer
// due at 0.5 s may come as late as about 0.533 s.
constexpr float kFrame = 1.0f / 60.0f;

/// Stands in for the main menu: records what it is told about the sign-in.
class MenuProbe : public Component {
public:
    // Holds one entry for each message received, so comparing it with a one-element vector proves
    // both the answer and that it came just once.
    std::vector<bool> told;
    const MessageTable* messages() const override {
        static const MessageTable t =
            MessageTable().on(MManager::kUpdateGamesServiceUI, &MenuProbe::updateGamesServiceUI);
        return &t;
    }
    void updateGamesServiceUI(bool signedIn) { told.push_back(signedIn); }
};

// Runs the service, its relay and a menu probe in one engine. SetUp() leaves a game that has
// started but not signed in; tests that need another answer, delay or time-out call restart()
// again.
class GamesServiceThreads : public test::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        // Lines of any level but Warning land in infos_. restart() empties neither string, so a
        // later search also sees what earlier starts logged.
        oldSink_ = log::setSink([this](log::Level level, std::string_view text) {
            (level == log::Level::Warning ? warnings_ : infos_) += std::string(text) + "\n";
        });
        LocalizeAtlas::loadTable(std::string(RUSHLANE_DATA_DIR) + "/labels");
        LocalizeAtlas::setLanguage("English");
        serviceFile_ = dir_ + "/games_service.json";
        restart(SignInAnswer::Succeed);
    }
    void TearDown() override {
        engine_.reset();
        GamesServiceManager::reset();
        LocalizeAtlas::reset();
        TempPrefs::TearDown();
    }

    /// A new start of the game with the service answering `answer`.
    void restart(SignInAnswer answer, double delay = 0.5, double timeout = 10.0, bool waitWhenDue = false) {
        // Destroys the old objects before their service changes; menu_ dangles until the new probe
        // is added below. The service's file is left alone, so a later start finds the player,
        // scores and achievements of the one before.
        engine_.reset();
        GamesServiceManager::Settings s;
        s.answer = answer;
        s.answerDelaySeconds = delay;
        s.signInTimeoutSeconds = timeout;
        s.file = serviceFile_;
        s.waitWhenDue = waitWhenDue;
        GamesServiceManager::reset(s);
        engine_ = std::make_unique<Engine>();
        services::createPersistentObject(*engine_);
        // The probe goes under the main menu's object name, so that the sign-in news meant for the
        // menu reaches it.
        menu_ = &engine_->createObject(MManager::kObjectName).addComponent<MenuProbe>();
        engine_->frame(kFrame);
    }

    /// Runs frames until `done` holds or `seconds` of the engine's time have passed.
    template <class Done>
    double runUntil(Done done, double seconds) {
        // Time is read from the engine, not the machine. `done` is asked before each frame, so a
        // condition that already holds gives 0; otherwise the result may pass `seconds` by part of
        // a frame.
        const double start = engine_->time().realTime();
        while (!done() && engine_->time().realTime() - start < seconds) engine_->frame(kFrame);
        return engine_->time().realTime() - start;
    }
    /// Lets the service's worker give its answer before the frames go on (however busy the
    /// machine), so that the engine's clock alone decides when the answer is handed over.
    void letTheServiceAnswer() {
        if (gs().settings().answer == SignInAnswer::Never) return;
        // Runs no frames, so engine time stands still. 20000 sleeps of at least 1 ms allow the
        // worker 20 s or more; the wait ends sooner once it has answered or no attempt is running.
        for (int i = 0; i < 20000 && gs().Authenticating() && !gs().signInAnswered(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Gives the engine seconds an attempt took, however it ended: success, refusal and time-out
    // all clear Authenticating(). The 30 s limit lies well above the default 10 s time-out.
    double signIn() {
        MyGameCenterManagerGlobal::Authenticate();
        letTheServiceAnswer();
        return runUntil([] { return !GamesServiceManager::Instance().Authenticating(); }, 30.0);
    }
    GamesServiceManager& gs() { return GamesServiceManager::Instance(); }

    std::unique_ptr<Engine> engine_;
    MenuProbe* menu_ = nullptr;
    std::string serviceFile_;
    std::string infos_;
};

// Sign-in -------------------------------------------------------------------------------------

TEST_F(GamesServiceThreads, ASignInSucceedsAfterItsDelayAndTellsTheMenu) {
    const double took = signIn();
    EXPECT_GE(took, 0.5);
    EXPECT_LT(took, 0.5 + 2 * kFrame);
    EXPECT_TRUE(gs().Authenticated());
    EXPECT_TRUE(MyGameCenterManagerGlobal::isGCAvailable);
    EXPECT_TRUE(MyGameCenterManagerGlobal::IsSignedIn());
    EXPECT_EQ(menu_->told, std::vector<bool>{true});
    EXPECT_TRUE(SecureSaveGameManager::getWillAuthGoogle());
    EXPECT_NE(
        infos_.find("**** Authenticated. Hello, " + gs().record().playerName + " (" + gs().record().playerId + ")"),
        std::string::npos);
    EXPECT_NE(infos_.find("--------authenticationSucceededEvent--------- "), std::string::npos);
    // The local player is kept in the service's file.
    const auto file = nlohmann::json::parse(test::readBytes(serviceFile_));
    EXPECT_EQ(file["player"]["id"], gs().record().playerId);
}

// Leaves out letTheServiceAnswer(): with waitWhenDue set, the frame in which the answer falls due
// waits for the worker itself. Without that, a slow worker could push the result past the
// two-frame limit.
TEST_F(GamesServiceThreads, AHeadlessRunWaitsForADueAnswerSoThatItComesInTheSameFrame) {
    restart(SignInAnswer::Succeed, 0.5, 10.0, /*waitWhenDue*/ true);
    MyGameCenterManagerGlobal::Authenticate();
    const double took = runUntil([] { return !GamesServiceManager::Instance().Authenticating(); }, 30.0);
    EXPECT_GE(took, 0.5);
    EXPECT_LT(took, 0.5 + 2 * kFrame);
    EXPECT_TRUE(gs().Authenticated());
}

TEST_F(GamesServiceThreads, ARefusedSignInIsRelayedAsSignedOut) {
    restart(SignInAnswer::Fail);
    signIn();
    EXPECT_FALSE(gs().Authenticated());
    EXPECT_FALSE(MyGameCenterManagerGlobal::isGCAvailable);
    EXPECT_EQ(menu_->told, std::vector<bool>{false});
    EXPECT_NE(infos_.find("**** Failed to authenticate with NotAuthorized"), std::string::npos);
    EXPECT_TRUE(SecureSaveGameManager::getWillAuthGoogle()) << "a failure is not the player's wish to stay out";
}

TEST_F(GamesServiceThreads, ASignInThatNeverAnswersTimesOutAndCanBeTriedAgain) {
    restart(SignInAnswer::Never);
    const double took = signIn();
    // Nothing answers, so the 10 s time-out ends the attempt; the 0.1 s allowed is six frames for
    // the clock's steps and rounding.
    EXPECT_GE(took, 10.0);
    EXPECT_LT(took, 10.1);
    EXPECT_FALSE(gs().Authenticating());
    EXPECT_NE(infos_.find("**** Failed to authenticate with Timeout"), std::string::npos);
    EXPECT_EQ(menu_->told, std::vector<bool>{false});
    MyGameCenterManagerGlobal::Authenticate();
    EXPECT_TRUE(gs().Authenticating()) << "the scores button tries again";
    EXPECT_EQ(gs().activity().signIns, 2);
}

TEST_F(GamesServiceThreads, AnAnswerAfterTheTimeOutIsDropped) {
    // The answer falls due 2 s after the time-out. signIn() returns at about 10 s, and 5 s more of
    // frames carry the clock past 12 s; the menu must still have heard a single false.
    restart(SignInAnswer::Succeed, /*delay*/ 12.0, /*timeout*/ 10.0);
    signIn();
    runUntil([] { return false; }, 5.0);
    EXPECT_FALSE(gs().Authenticated());
    EXPECT_EQ(menu_->told, std::vector<bool>{false});
}

TEST_F(GamesServiceThreads, TwoQuickAttemptsMakeOneAndWarnOnce) {
    MyGameCenterManagerGlobal::Authenticate();
    engine_->frame(kFrame);
    MyGameCenterManagerGlobal::Authenticate();
    EXPECT_EQ(gs().activity().signIns, 1);
    // The two words are the signed-in and the signing-in state: here an attempt is running, and
    // below, once signed in, they swap. Comparing the whole of warnings_ also shows that the first
    // call warned of nothing.
    EXPECT_EQ(warnings_, "Ignoring repeated call to Authenticate(). False    True\n");
    letTheServiceAnswer();
    runUntil([this] { return gs().Authenticated(); }, 5.0);
    MyGameCenterManagerGlobal::Authenticate();
    EXPECT_NE(warnings_.find("Ignoring repeated call to Authenticate(). True    False"), std::string::npos);
    EXPECT_EQ(gs().activity().signIns, 1);
}

TEST_F(GamesServiceThreads, SigningOutStopsPostsAndHoldsAtTheNextStart) {
    signIn();
    ASSERT_TRUE(gs().Authenticated());
    MyGameCenterManagerGlobal::signOutByPlayer();
    EXPECT_FALSE(gs().Authenticated());
    EXPECT_FALSE(MyGameCenterManagerGlobal::isGCAvailable);
    MyGameCenterManagerGlobal::postScore(1000);
    EXPECT_TRUE(gs().activity().postedScores.empty());

    // The wish to stay signed out is a preference, so it is written out before the relaunch;
    // restart() alone renews the service, not the preferences.
    Prefs::flush();
    relaunch();
    restart(SignInAnswer::Succeed);
    MyGameCenterManagerGlobal::authenticateAtStart();
    EXPECT_EQ(gs().activity().signIns, 0);
    EXPECT_NE(infos_.find("the player signed out; not signing in at start"), std::string::npos);
    // Signing in again by hand brings automatic sign-in back.
    signIn();
    EXPECT_TRUE(SecureSaveGameManager::getWillAuthGoogle());
}

TEST_F(GamesServiceThreads, AFreshInstallSignsInAtStart) {
    MyGameCenterManagerGlobal::authenticateAtStart();
    EXPECT_EQ(gs().activity().signIns, 1);
}

// Scores and achievements ---------------------------------------------------------------------

struct AchievementCase {
    int score;
    std::size_t unlocked;
};

class GamesServiceThreadsAchievements : public GamesServiceThreads,
                                        public ::testing::WithParamInterface<AchievementCase> {};

TEST_P(GamesServiceThreadsAchievements, UnlockUpToTheFirstThresholdNotReached) {
    signIn();
    MyGameCenterManagerGlobal::scoreAchievements(GetParam().score);
    const std::vector<std::string> all = GamesServiceManager::scoreAchievementIds();
    // Comparing with the first `unlocked` ids checks the order as well as the number, so
    // scoreAchievementIds() must list them from the lowest threshold up. For 60000 the expected
    // list is the first three.
    EXPECT_EQ(gs().activity().unlockedAchievements,
              std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(GetParam().unlocked)));
    EXPECT_EQ(gs().record().achievements.size(), GetParam().unlocked);
}

// 9999 and 10000 stand on either side of the first threshold; 499999 still gives four, and a
// negative score gives none.
INSTANTIATE_TEST_SUITE_P(Scores, GamesServiceThreadsAchievements,
                         ::testing::Values(AchievementCase{9999, 0}, AchievementCase{10000, 1},
                                           AchievementCase{60000, 3}, AchievementCase{499999, 4},
                                           AchievementCase{750000, 6}, AchievementCase{-5, 0}));

TEST_F(GamesServiceThreads, NothingIsReportedWhileSignedOut) {
    MyGameCenterManagerGlobal::postScore(50000);
    MyGameCenterManagerGlobal::scoreAchievements(50000);
    EXPECT_TRUE(gs().activity().postedScores.empty());
    EXPECT_TRUE(gs().activity().unlockedAchievements.empty());
}

TEST_F(GamesServiceThreads, TheLeaderboardKeepsTheBestScoreAcrossStarts) {
    signIn();
    const std::string player = gs().record().playerId;
    MyGameCenterManagerGlobal::postScore(5000);
    // The lower score must neither replace 5000 nor add a second line: the board holds one entry
    // for the player.
    MyGameCenterManagerGlobal::postScore(3000);
    MyGameCenterManagerGlobal::scoreAchievements(25000);
    // The new service has only the file to learn from, so the player id, the best score and both
    // achievements below must have been saved there.
    restart(SignInAnswer::Succeed);
    signIn();
    EXPECT_EQ(gs().record().playerId, player);
    const auto& board = gs().record().leaderboards.at(GamesServiceIds::leaderboard_scores);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].score, 5000);
    EXPECT_EQ(gs().record().achievements.size(), 2u);
}

TEST_F(GamesServiceThreads, ADamagedFileIsKeptAsideAndANewPlayerBegins) {
    // Written after SetUp() has started the service, so the JSON cut off in the middle is met
    // during signIn(). Its bytes must survive unchanged in the .damaged file, while sign-in still
    // succeeds.
    test::writeBytes(serviceFile_, "{\"player\": 12");
    signIn();
    EXPECT_TRUE(gs().Authenticated());
    EXPECT_EQ(test::readBytes(serviceFile_ + ".damaged"), "{\"player\": 12");
    EXPECT_NE(warnings_.find("cannot be read"), std::string::npos) << warnings_;
}

// The screens ---------------------------------------------------------------------------------

TEST_F(GamesServiceThreads, TheScreensOpenOnlyWhenSignedInAndTheBackKeyClosesThem) {
    MyGameCenterManagerGlobal::showLeaderBoard();
    EXPECT_EQ(GamesServiceOverlay::current(*engine_), nullptr);
    EXPECT_NE(infos_.find("not authenticated"), std::string::npos);

    signIn();
    MyGameCenterManagerGlobal::postScore(12345);
    MyGameCenterManagerGlobal::showLeaderBoard();
    GamesServiceOverlay* overlay = GamesServiceOverlay::current(*engine_);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->lines(),
              (std::vector<std::string>{"LEADERBOARD", "1.  " + gs().record().playerName + "  12345"}));

    MyGameCenterManagerGlobal::scoreAchievements(30000);
    MyGameCenterManagerGlobal::showAchievements();
    overlay = GamesServiceOverlay::current(*engine_);
    ASSERT_NE(overlay, nullptr);
    // A heading and six achievements. A score of 30000 passes the 10000 step, at index 1, but not
    // the 50000 one, at index 3.
    ASSERT_EQ(overlay->lines().size(), 7u);
    EXPECT_EQ(overlay->lines()[1], "Score 10000 in one run  UNLOCKED");
    EXPECT_EQ(overlay->lines()[3], "Score 50000 in one run  LOCKED");

    // The key is held for the closing frame: the overlay goes, yet it keeps the key until a frame
    // has run with it released. Otherwise the menu could act on the same press.
    engine_->input().setKey(Key::Back, true);
    engine_->frame(kFrame);
    EXPECT_EQ(GamesServiceOverlay::current(*engine_), nullptr);
    EXPECT_TRUE(GamesServiceOverlay::ownsBackKey(*engine_)) << "the key that closed it is not the menu's";
    engine_->input().setKey(Key::Back, false);
    engine_->frame(kFrame);
    EXPECT_FALSE(GamesServiceOverlay::ownsBackKey(*engine_));
    EXPECT_EQ(engine_->find(GamesServiceOverlay::kObjectName), nullptr);
    EXPECT_EQ(gs().activity().screensShown, (std::vector<std::string>{"leaderboard", "achievements"}));
}

TEST_F(GamesServiceThreads, TheRelaySurvivesSceneLoads) {
    // An empty scene creates nothing, so the services object found after the load must be the one
    // restart() made; the sign-in shows that it still relays.
    engine_->registerScene("other", [](Engine&) {});
    engine_->loadSceneNow("other");
    EXPECT_NE(engine_->find(services::kObjectName), nullptr);
    signIn();
    EXPECT_TRUE(MyGameCenterManagerGlobal::isGCAvailable);
}

}  // namespace
}  // namespace rl
