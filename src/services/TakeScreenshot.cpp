/*
 * Turns a press of the screenshot key into a numbered file path and asks the engine to capture the
 * screen there. The path is returned before the picture is written.
 */
#include "services/TakeScreenshot.h"

#include <filesystem>

#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace rl {

void TakeScreenshot::update(float) {
    if (input().keyDown(Key::Screenshot)) capture();
}

std::string TakeScreenshot::capture() {
    std::string dir = folder;
    if (dir.empty()) {
        const std::string pictures = device::picturesFolder();
        if (pictures.empty()) {
            log::warn("Screenshot: no pictures folder (no home folder); nothing saved");
            return {};
        }
        dir = pictures + "/" + kFolderName;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        log::warn("Screenshot: cannot make the folder {}: {}", dir, ec.message());
        return {};
    }
    std::string path;
    // With screenshot1.png and screenshot2.png on disk and a count of 0, the third pass picks
    // screenshot3.png. The count rises even before a requested file exists, so two captures in one
    // frame get different names.
    do {
        ++screenshotCount;
        path = dir + "/screenshot" + std::to_string(screenshotCount) + ".png";
    } while (std::filesystem::exists(path, ec));
    engine().requestScreenCapture(path);
    return path;
}

}  // namespace rl
