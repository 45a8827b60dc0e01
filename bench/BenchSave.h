#pragma once
// Shared set-up of the save-layer benchmarks: a temporary folder holding the save of a player
// who has bought and upgraded `cars` cars, with the store open on it.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "persistence/Persistence.h"
#include "persistence/SaveGameManager.h"
#include "platform/Prefs.h"

namespace rl::bench {

struct AdvancedSave {
    std::string dir;
    explicit AdvancedSave(int cars) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rushlane-bench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        Persistence::start(dir + "/prefs");
        using SGM = SaveGameManager;
        for (int car = 0; car < cars; ++car) {
            SGM::saveSpeedLevelForCar(car, 5);
            SGM::saveHandlingLevelForCar(car, 5);
            SGM::saveBrakingLevelForCar(car, 5);
            SGM::saveCurColorNoForCar(car, 3);
            SGM::saveCurWheelNoForCar(car, 4);
            SGM::saveColor3AvailableForCar(car, true);
            SGM::saveWheel4AvailableForCar(car, true);
            SGM::saveAvailableForCar(car, true, true);
        }
        SGM::saveTotalMoney(123456, true);
        Prefs::flush();
    }
    ~AdvancedSave() {
        Persistence::reset();
        std::filesystem::remove_all(dir);
    }
    AdvancedSave(const AdvancedSave&) = delete;
    AdvancedSave& operator=(const AdvancedSave&) = delete;
};

}  // namespace rl::bench
