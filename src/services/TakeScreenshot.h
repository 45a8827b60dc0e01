#pragma once
#include <string>

#include "platform/Component.h"

namespace rl {

/// Saves the screen when F9 goes down, as "screenshot<n>.png" in the pictures folder's
/// Rushlane/ folder: n counts the presses of this run from 1 and skips names already taken, so
/// earlier shots are never overwritten. The drawing backend serves the capture at the end of
/// the frame (headless runs draw nothing and save nothing).
class TakeScreenshot : public Component {
public:
    /// The folder inside the pictures folder.
    static constexpr const char* kFolderName = "Rushlane";

    TakeScreenshot() : Component(kFrameTick) {}

    /// Presses so far (with the skipped names): the number of the last file name chosen.
    int screenshotCount = 0;
    /// Where screenshots go; empty: the pictures folder's Rushlane/ (tests set their own).
    std::string folder;

    /// Chooses the next free file name and asks for the capture; returns the path ("" when no
    /// folder can be made).
    std::string capture();

protected:
    void update(float dt) override;
};

}  // namespace rl
