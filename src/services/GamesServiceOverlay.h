#pragma once
// The games service's leaderboard and achievements screens, drawn over the game.
#include <cstdint>
#include <string_view>

#include "platform/Component.h"
#include "services/GamesServiceManager.h"

namespace rl {

class Engine;
class UiCanvas;

/// A modal panel over the current screen listing the leaderboard (the local player's best
/// score and rank) or the score achievements (unlocked or not), with a Close button; the back
/// key closes it too. It lives on the scene's canvas (or a canvas of its own) and goes with the
/// scene. Texts come from the labels table.
class GamesServiceOverlay : public Component {
public:
    static constexpr std::string_view kObjectName = "GamesServiceOverlay";
    static constexpr std::string_view kCloseButtonName = "Button_GamesService_Close";
    /// Answered by the overlay: closes it.
    static constexpr std::string_view kCloseMessage = "close";
    /// Drawing depth of the overlay, above every screen's dialogs.
    static constexpr int kDepth = 900;

    GamesServiceOverlay() : Component(kFrameTick) {}

    /// Opens the overlay for `screen` in the current scene, replacing one already open.
    static GamesServiceOverlay& open(Engine& engine, GamesServiceScreen screen, const GamesServiceRecord& record);
    /// The open overlay of the engine's scene, or nullptr.
    static GamesServiceOverlay* current(Engine& engine);
    /// Whether the back key of this frame belongs to the overlay (it is open, or the key closed it
    /// this frame): screens then leave the key alone.
    static bool ownsBackKey(Engine& engine);

    GamesServiceScreen screen() const { return screen_; }
    /// The texts shown, top to bottom (title first).
    const std::vector<std::string>& lines() const { return lines_; }
    void close();

    const MessageTable* messages() const override;

protected:
    void update(float dt) override;
    void onDestroy() override;

private:
    void build(UiCanvas& canvas, const GamesServiceRecord& record);
    GamesServiceScreen screen_ = GamesServiceScreen::Leaderboard;
    std::vector<std::string> lines_;
    bool closed_ = false;
};

}  // namespace rl
