/*
 * Checks the road manager that makes an endless road from a few sets of pieces, along with its
 * weather, thunder and roadside cars. RoadTest builds a scene from an Options value, then a test
 * places the camera by hand and steps the engine, and the manager responds to the camera's z.
 * Pieces are plain objects with no visible content, so the tests judge the road by positions and
 * by the manager's own indices. All settings go in before endBuild(), since several tests read the
 * results straight after build() without a step.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "world/YolManager2.h"
#include "world/YolSet.h"

namespace rl::test {
namespace {

constexpr float kStep = 0.02f;
constexpr float kLength = 100.0f;
// A piece is passed once the camera is this far beyond the piece's z. As a piece is 100 long, it
// stays for another 50 after its far end.
constexpr float kPass = 150.0f;

// Sound manager that only counts thunder calls, so a test can tell the start of a thunder from the
// moment it is heard.
class CountingSound : public SoundManager {
public:
    void playRandomThunder() override { ++thunders; }
    int thunders = 0;
};

/// A camera and a road manager over plain pieces (kLength long, spanning z .. z + kLength).
class RoadTest : public ::testing::Test {
protected:
    // Describes the scene. pieces[s] is the number of pieces in set s, while repeats holds the
    // passes for each entry of the manager's set list, so the two normally have the same length.
    struct Options {
        std::vector<int> pieces{4, 3};
        std::vector<int> repeats{2, 1};
        bool rain = false, snow = false, night = false;
        int leftCars = 2, rightCars = 2;
        /// The list names set 0 twice in a row.
        bool firstSetTwice = false;
    };

    void build(const Options& o) {
        engine.beginBuild();
        GameObject& cam = engine.createObject("Main Camera");
        cam.setTag(kMainCameraTag);
        cam.addComponent<Camera>();
        camera = &cam;
        // Created under the sound manager's own object name, in place of the real one.
        sound = &engine.createObject(rl::SoundManager::kObjectName).addComponent<CountingSound>();
        registerParticles();
        GameObject& host = engine.createObject("YolManager");
        road = &host.addComponent<YolManager2>();
        road->yolRepeats = o.repeats;
        road->yolFarkToPass = kPass;
        road->yollarArasiFark = kLength;
        road->rainOn = o.rain;
        road->snowOn = o.snow;
        road->isNight = o.night;
        road->leftCarPosition = Vec3(-60, 0, 20);
        road->rightCarPosition = Vec3(60, 0, 40);
        for (std::size_t s = 0; s < o.pieces.size(); ++s) {
            GameObject& so = engine.createObject("set" + std::to_string(s));
            YolSet& set = so.addComponent<YolSet>();
            for (int i = 0; i < o.pieces[s]; ++i) {
                GameObject& p = engine.createObject("piece", &so);
                // Set 0 starts with all its pieces stacked at z = 0 and x = 3, so that moved
                // pieces can be told from the untouched first one by their x. The other sets wait
                // at -50000, where covered() cannot mistake them for road.
                p.setLocalPosition(Vec3(s == 0 ? 3.0f : 0.0f, 0.0f, s == 0 ? 0.0f : -50000.0f));
                set.yolParcalari.push_back(&p);
                // Flat list of the pieces of all sets, each once even when a set is listed twice.
                all.push_back(&p);
            }
            road->yolSetleri.push_back(&set);
        }
        // Adds the same pointer again, so the list becomes set 0, set 0, set 1 and needs three
        // repeat counts.
        if (o.firstSetTwice) road->yolSetleri.insert(road->yolSetleri.begin(), road->yolSetleri[0]);
        // The roadside cars hang on the first piece of the first set, so without such a piece none
        // are made.
        if (!road->yolSetleri.empty() && !road->yolSetleri[0]->yolParcalari.empty()) {
            GameObject* parent = road->yolSetleri[0]->yolParcalari[0];
            for (int i = 0; i < o.leftCars; ++i) road->leftCars.push_back(&engine.createObject("lc", parent));
            for (int i = 0; i < o.rightCars; ++i) road->rightCars.push_back(&engine.createObject("rc", parent));
        }
        engine.endBuild();
    }

    void registerParticles() {
        engine.resources().addPrefab(YolManager2::kSnowPath, [](GameObject&) {});
        engine.resources().addPrefab(YolManager2::kRainPath, [](GameObject&) {});
    }

    void setCameraZ(float z) { camera->setPosition(Vec3(0.0f, 20.0f, z)); }
    void step() { engine.frame(kStep); }

    /// Whether road lies under every z from `from` to `to`.
    bool covered(float from, float to) const {
        // A sample every 5 units is fine enough against pieces 100 long.
        for (float z = from; z <= to; z += 5.0f) {
            bool any = false;
            for (GameObject* p : all) {
                const float pz = p->position().z;
                // Both ends count, so a sample exactly on the joint of two pieces is covered.
                if (z >= pz && z <= pz + kLength) any = true;
            }
            if (!any) return false;
        }
        return true;
    }

    Engine engine{3};
    GameObject* camera = nullptr;
    CountingSound* sound = nullptr;
    YolManager2* road = nullptr;
    std::vector<GameObject*> all;
};

TEST_F(RoadTest, StartsWithTheFirstSetChainedBehindItsFirstPiece) {
    build({});
    step();
    const auto& set = road->yolSetleri[0]->yolParcalari;
    EXPECT_FLOAT_EQ(set[0]->position().x, 3.0f) << "the first piece keeps its designer place";
    for (std::size_t i = 1; i < set.size(); ++i) {
        EXPECT_FLOAT_EQ(set[i]->position().z, kLength * static_cast<float>(i));
        EXPECT_FLOAT_EQ(set[i]->position().x, 0.0f);
    }
    // Index of the farthest piece: the last of the four, at z = 300.
    EXPECT_EQ(road->sonYol(), 3);
}

TEST_F(RoadTest, RecyclesOnePiecePerStepEvenAfterAJump) {
    // One set of four pieces with three passes.
    build({{4}, {3}});
    setCameraZ(1000.0f);
    step();
    EXPECT_EQ(road->activeYol(), 1);
    // All four pieces are passed at z = 1000, but only the first moves: the farthest lies at 300,
    // so it goes to 300 + 100 = 400 and becomes the farthest itself. The next step puts the second
    // one at 500.
    EXPECT_FLOAT_EQ(road->yolSetleri[0]->yolParcalari[0]->position().z, 400.0f) << "ahead of the farthest";
    EXPECT_EQ(road->sonYol(), 0);
    step();
    EXPECT_EQ(road->activeYol(), 2);
    EXPECT_FLOAT_EQ(road->yolSetleri[0]->yolParcalari[1]->position().z, 500.0f);
}

TEST_F(RoadTest, NothingMovesBeforeThePieceIsPassedByTheDistance) {
    build({{4}, {3}});
    // Half a unit short nothing may happen; exactly at the distance the piece counts as passed.
    setCameraZ(kPass - 0.5f);
    step();
    EXPECT_EQ(road->activeYol(), 0);
    setCameraZ(kPass);
    step();
    EXPECT_EQ(road->activeYol(), 1);
}

// The expected order holds positions in the manager's set list, not distinct sets: with set 0
// listed twice, 0 and 1 both mean that set.
struct SetsCase {
    const char* what;
    std::vector<int> pieces;
    std::vector<int> repeats;
    std::vector<int> expectedSetOrder;
    bool firstSetTwice = false;
};

void PrintTo(const SetsCase& c, std::ostream* os) { *os << c.what; }

class RoadSets : public RoadTest, public ::testing::WithParamInterface<SetsCase> {};

TEST_P(RoadSets, TheRoadNeverEndsAndTheSetsTakeTurns) {
    const SetsCase c = GetParam();
    Options o;
    o.pieces = c.pieces;
    o.repeats = c.repeats;
    o.firstSetTwice = c.firstSetTwice;
    build(o);
    std::vector<int> order{road->activeYolSetNo()};
    // Steps of 7 are far shorter than a piece, so recycling one piece per step can keep up with
    // the camera.
    for (float z = 0.0f; z < 6000.0f; z += 7.0f) {
        setCameraZ(z);
        step();
        // The lower end is held at 0 because no road was ever laid behind the start.
        ASSERT_TRUE(covered(std::max(0.0f, z - 20.0f), z + 150.0f)) << c.what << ": no road near z = " << z;
        if (road->activeYolSetNo() != order.back()) order.push_back(road->activeYolSetNo());
    }
    // The drive goes on after the expected changes, so extra entries are cut off. The min matters:
    // growing a short list would fill it with zeros, which could pass for visits to set 0.
    order.resize(std::min(order.size(), c.expectedSetOrder.size()));
    EXPECT_EQ(order, c.expectedSetOrder) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoadSets,
    ::testing::Values(SetsCase{"two sets", {4, 3}, {2, 1}, {0, 1, 0, 1, 0}},
                      SetsCase{"three sets, single passes", {3, 4, 3}, {1, 1, 2}, {0, 1, 2, 0, 1}},
                      SetsCase{"one set, one pass", {5}, {1}, {0}}, SetsCase{"one set, three passes", {4}, {3}, {0}},
                      SetsCase{"the same set listed twice, then another", {4, 3}, {1, 1, 1}, {0, 1, 2, 0}, true}));

TEST_F(RoadTest, ASetWithOnePassIsReadiedAsSoonAsItsFirstPieceIsPassed) {
    // Two sets of three pieces with one pass each.
    build({{3, 3}, {1, 1}});
    setCameraZ(kPass);
    step();
    EXPECT_EQ(road->nextActiveYolSetNo(), 1);
    const auto& next = road->yolSetleri[1]->yolParcalari;
    // Set 0 covers 0 .. 300, so the next set is laid from 300 on, with its third piece at 500. Set
    // 0 has no pass left, and its first piece therefore stays at 0.
    EXPECT_FLOAT_EQ(next[0]->position().z, 300.0f);
    EXPECT_FLOAT_EQ(next[2]->position().z, 500.0f);
    EXPECT_FLOAT_EQ(road->yolSetleri[0]->yolParcalari[0]->position().z, 0.0f) << "not recycled";
}

TEST_F(RoadTest, SetListsThatDoNotFitTheirRepeatCountsAreRejected) {
    std::vector<std::string> lines;
    // Installed before build(), which is when the complaint is logged. The text is copied into
    // strings because a string_view does not own its characters.
    log::Sink old = log::setSink([&](log::Level, std::string_view t) { lines.emplace_back(t); });
    Options o;
    o.pieces = {4, 3};
    o.repeats = {2};
    build(o);
    // Put back before the checks, since the sink refers to the local list of lines.
    log::setSink(old);
    EXPECT_FALSE(road->valid());
    bool said = false;
    for (const auto& l : lines) said = said || l.find("2 road sets but 1 repeat counts") != std::string::npos;
    EXPECT_TRUE(said);
    setCameraZ(5000.0f);
    step();  // and nothing crashes or moves
    EXPECT_EQ(road->activeYol(), 0);
}

TEST_F(RoadTest, WeatherSystemsLeapFrogAheadOfTheCamera) {
    Options o;
    o.snow = true;
    build(o);
    const auto fx = road->fxParticles();
    ASSERT_NE(fx[0], nullptr);
    EXPECT_FLOAT_EQ(fx[0]->position().y, YolManager2::kWeatherHeight);
    EXPECT_FLOAT_EQ(fx[0]->position().z, 0.0f);
    EXPECT_FLOAT_EQ(fx[1]->position().z, kLength);
    setCameraZ(kPass);
    step();
    // The two systems start one piece length apart at 0 and 100. When the first is passed it jumps
    // to 100 + 100 = 200, and the second becomes the active one.
    EXPECT_FLOAT_EQ(fx[0]->position().z, 2.0f * kLength);
    EXPECT_EQ(road->activefxNo(), 1);
}

TEST_F(RoadTest, ASetOfOnePieceLeavesTheSecondWeatherSystemWhereItWasMade) {
    Options o;
    o.pieces = {1};
    o.repeats = {2};
    o.rain = true;
    build(o);
    ASSERT_NE(road->fxParticles()[1], nullptr);
    EXPECT_FLOAT_EQ(road->fxParticles()[1]->position().z, 0.0f);
    setCameraZ(2000.0f);
    // No check follows: the point is that the steps run through with a single piece and the camera
    // far beyond it.
    for (int i = 0; i < 10; ++i) step();
}

TEST_F(RoadTest, TheFirstThunderComesAfterTenSecondsOfRainAndSoundsLater) {
    Options o;
    o.rain = true;
    build(o);
    for (int i = 0; i < 499; ++i) step();  // 9.98 s
    EXPECT_EQ(road->thundersStarted(), 0);
    // Two steps span the ten-second mark, so rounding in the summed step times cannot decide the
    // result.
    step();
    step();  // 10.02 s
    EXPECT_EQ(road->thundersStarted(), 1);
    const float next = road->thunderInterval();
    EXPECT_GE(next, 4.0f);
    EXPECT_LE(next, 19.0f);
    // Cutting off the fraction changes nothing, so the interval is a whole number of seconds.
    EXPECT_FLOAT_EQ(next, static_cast<float>(static_cast<int>(next)));
    // The event and its sound are apart in time: still silent after 35 steps, heard by step 39.
    for (int i = 0; i < 35; ++i) step();  // 0.70 s after the event
    EXPECT_EQ(sound->thunders, 0);
    for (int i = 0; i < 4; ++i) step();  // 0.78 s
    EXPECT_EQ(sound->thunders, 1);
}

TEST_F(RoadTest, NoThunderWithoutRain) {
    build({});
    // This is 30 s, three times the wait for the first thunder in rain.
    for (int i = 0; i < 1500; ++i) step();
    EXPECT_EQ(road->thundersStarted(), 0);
}

TEST_F(RoadTest, OneRoadsideCarPerSideIsShownAtNight) {
    Options o;
    o.night = true;
    build(o);
    int left = 0, right = 0, hidden = 0;
    // A comparison adds 1 when true, so the sums count the cars standing exactly at the shown
    // place.
    for (GameObject* c : road->leftCars) left += c->localPosition() == road->leftCarPosition;
    for (GameObject* c : road->rightCars) right += c->localPosition() == road->rightCarPosition;
    for (GameObject* c : road->leftCars) hidden += c->localPosition().z == YolManager2::kHiddenCarZ;
    for (GameObject* c : road->rightCars) hidden += c->localPosition().z == YolManager2::kHiddenCarZ;
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    // Of the two cars on each side one is shown, which leaves one hidden per side.
    EXPECT_EQ(hidden, 2);
}

TEST_F(RoadTest, ASideWithoutRoadsideCarsShowsNone) {
    Options o;
    o.night = true;
    o.leftCars = 0;
    build(o);
    // Drives through many recyclings, so an empty left side is met again and again and not only at
    // the start.
    for (float z = 0.0f; z < 3000.0f; z += 10.0f) {
        setCameraZ(z);
        step();
    }
    int right = 0;
    for (GameObject* c : road->rightCars) right += c->localPosition() == road->rightCarPosition;
    EXPECT_EQ(right, 1);
}

}  // namespace
}  // namespace rl::test
