/*
 * Fills a race scene with traffic and road from their data, and registers the templates these are
 * made from. addRaceTraffic hands the spawner resource paths, so the templates behind them are
 * registered first. addRaceRoad makes one object per road set, with the pieces as its children,
 * and gives the road manager pointers to the sets. GameStateManager's level and difficulty mode
 * are read while the road is built, so both must be set by then.
 */
#include "content/TrafficContent.h"

#include <string>

#include "content/road/RoadData.h"
#include "content/road/RoadModels.h"
#include "content/traffic/PoliceSirens.h"
#include "content/traffic/TrafficData.h"
#include "content/traffic/TrafficModels.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "state/GameStateManager.h"
#include "world/PoliceRadioController.h"
#include "world/RandomCarSpawner.h"
#include "world/YolManager2.h"
#include "world/YolSet.h"

namespace rl::content {

namespace {

/// Where the pieces of sets not yet in use wait, out of sight.
constexpr float kStoredPieceZ = -20000.0f;
/// Roadside night cars per side.
constexpr int kNightCarsPerSide = 3;

void registerTemplates(Engine& engine, const TrafficData& data) {
    Resources& r = engine.resources();
    for (std::size_t i = 0; i < data.templates.size(); ++i)
        registerTrafficTemplate(r, static_cast<int>(i), data.templates[i], data.finishPos);
    registerWeatherTemplates(r);
    registerPoliceSirenMaterials(r);
}

/// Parked cars for the roadside at night, from the passenger-car templates.
void addNightCars(Engine& engine, GameObject& parent, YolManager2& road) {
    const TrafficData traffic = loadTrafficData(defaultTrafficDataPath());
    // These point into traffic, which therefore has to outlive the loop below.
    std::vector<const TrafficTemplateData*> cars;
    for (const TrafficTemplateData& t : traffic.templates)
        if (t.kind == "sedan" || t.kind == "hatchback" || t.kind == "suv") cars.push_back(&t);
    // Without a passenger car the remainder below would divide by zero.
    if (cars.empty()) return;
    for (int i = 0; i < 2 * kNightCarsPerSide; ++i) {
        const bool left = i < kNightCarsPerSide;
        // Steps of 5 mix the models: with 7 cars, i = 0 to 5 picks 0, 5, 3, 1, 6, 4.
        const TrafficTemplateData& t = *cars[static_cast<std::size_t>(i * 5) % cars.size()];
        GameObject& car = engine.createObject(
            std::string(left ? "night_car_left_" : "night_car_right_") + std::to_string(i), &parent);
        buildParkedCar(car, t, engine.resources());
        car.setLocalPosition(Vec3(0.0f, 0.0f, YolManager2::kHiddenCarZ));
        // The half turn about y makes the right-hand cars face against the left-hand ones.
        if (!left) car.setLocalRotation(quatFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
        (left ? road.leftCars : road.rightCars).push_back(&car);
    }
}

}  // namespace

void registerTraffic(Engine& engine) { registerTemplates(engine, loadTrafficData(defaultTrafficDataPath())); }

void addRaceTraffic(Engine& engine) {
    const TrafficData data = loadTrafficData(defaultTrafficDataPath());
    // registerTemplates takes the whole list in one go, so the first template answers for all of
    // them. The empty test comes first because front() needs an element.
    if (!data.templates.empty() && !engine.resources().hasPrefab(trafficTemplatePath(data.templates.front().name)))
        registerTemplates(engine, data);
    GameObject& host = engine.createObject(RandomCarSpawner::kObjectName);
    RandomCarSpawner& spawner = host.addComponent<RandomCarSpawner>();
    spawner.lanes = data.lanes;
    spawner.spawnInterval = data.spawnInterval;
    for (const TrafficTemplateData& t : data.templates) spawner.traffics.push_back(trafficTemplatePath(t.name));
    engine.createObject(PoliceRadioController::kObjectName).addComponent<PoliceRadioController>();
}

void addRaceRoad(Engine& engine) {
    Resources& res = engine.resources();
    registerWeatherTemplates(res);
    const RoadData data = loadRoadData(defaultRoadDataPath());
    const std::string level = roadLevelName(static_cast<int>(GameStateManager::selectedLevel));
    // Points into data, so it holds only while data lives; if two locations share a level name,
    // the last one wins.
    const RoadLocationData* loc = nullptr;
    for (const RoadLocationData& l : data.locations)
        if (l.level == level) loc = &l;
    // Leaving before the first createObject means that an unknown level gets no road manager at
    // all, rather than an empty one.
    if (!loc) {
        log::warn("Road data has no location \"{}\"; no road", level);
        return;
    }

    GameObject& host = engine.createObject(YolManager2::kObjectName);
    YolManager2& road = host.addComponent<YolManager2>();
    road.yolRepeats = loc->yolRepeats;
    road.yolFarkToPass = data.passDistance;
    road.yollarArasiFark = data.pieceLength;
    road.snowOn = loc->snow;
    road.rainOn = loc->rain;
    road.isNight = loc->night;
    road.leftCarPosition = loc->leftCarPosition;
    road.rightCarPosition = loc->rightCarPosition;

    for (std::size_t s = 0; s < loc->sets.size(); ++s) {
        const std::string& name = loc->sets[s];
        GameObject& setObject = engine.createObject("YolSet_" + name);
        YolSet& set = setObject.addComponent<YolSet>();
        const std::vector<MaterialPtr> mats = roadMaterials(res, name);
        for (int i = 0; i < data.piecesPerSet; ++i) {
            GameObject& piece = engine.createObject("yol_" + std::to_string(i), &setObject);
            Renderer& r = piece.addComponent<Renderer>();
            // The near and far meshes must be given the same mode, or the two would show different
            // roads.
            const bool twoWay = GameStateManager::difficultyMode == DifficultyMode::CIFT_YON;
            r.mesh = roadPieceMesh(res, name, i, data.pieceLength, twoWay);
            r.farMesh = roadPieceFarMesh(res, name, i, data.pieceLength, twoWay);
            r.farDistance = kFarRoadDistance;
            r.setMaterials(mats);
            // The first set starts one piece behind the start line; the others wait out of sight.
            piece.setLocalPosition(Vec3(0.0f, 0.0f, s == 0 ? -data.pieceLength : kStoredPieceZ));
            // The list keeps the order of i, which also chose the mesh. The pieces of a set still
            // share one position here; spacing them along the road is not done in this loop.
            set.yolParcalari.push_back(&piece);
        }
        road.yolSetleri.push_back(&set);
    }
    // With no sets, or zero pieces per set, the [0] lookups would be invalid. The cars become
    // children of the first set's first piece, so their positions are relative to it.
    if (road.isNight && !road.yolSetleri.empty() && !road.yolSetleri[0]->yolParcalari.empty())
        addNightCars(engine, *road.yolSetleri[0]->yolParcalari[0], road);
}

}  // namespace rl::content
