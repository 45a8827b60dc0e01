/*
 * Builds and closes the modal leaderboard or achievements panel. open() replaces an overlay
 * already open, creates the object and lets build() fill it from the record once, so later scores
 * do not appear until it is opened again. The Close button's message and the back key both end in
 * close(). The file-level variables remember the open overlay and the frame in which the back key
 * closed one, which current() and ownsBackKey() report to other screens.
 */
#include "services/GamesServiceOverlay.h"

#include <fmt/format.h>

#include "menus/LocalizeAtlas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "services/OverlayParts.h"

namespace rl {

namespace {

// Keys of the labels table, looked up while the overlay is built.
constexpr std::string_view kTitleLeaderboard = "label_leaderboard";
constexpr std::string_view kTitleAchievements = "label_achievements";
constexpr std::string_view kNoScores = "label_no_scores";
constexpr std::string_view kAchievementName = "label_achievement_score";
constexpr std::string_view kUnlocked = "label_unlocked";
constexpr std::string_view kLocked = "label_locked";

// Rows start at 210 and step down by 58, so the eighth and last leaderboard row lies at 210 - 7 *
// 58 = -196, clear of the Close button at -300. More rows or taller ones need this sum redone.
constexpr float kPanelWidth = 760.0f;
constexpr float kRowHeight = 58.0f;
constexpr float kTitleY = 300.0f;
constexpr float kFirstRowY = 210.0f;
constexpr float kCloseY = -300.0f;

GamesServiceOverlay* open_ = nullptr;  // the overlay of the running scene
std::uint64_t closedInFrame_ = 0;      // frame in which the back key closed one
// Kept with the frame number because two engines can be at the same frame count.
const Engine* closedInEngine_ = nullptr;

/// A label of the card (all of them sit one depth over it).
UiLabel& label(GameObject& parent, Engine& e, std::string text, Vec2 at, float width, float fontSize, UiAlign align,
               Color color = {1, 1, 1, 1}) {
    return addOverlayLabel(e, parent, "Label", std::move(text), at, width, fontSize, color,
                           GamesServiceOverlay::kDepth + 2, align);
}

}  // namespace

// One table serves all overlays, since it binds a member function and not an object.
const MessageTable* GamesServiceOverlay::messages() const {
    static const MessageTable table = MessageTable().on(std::string(kCloseMessage), &GamesServiceOverlay::close);
    return &table;
}

// An overlay that belongs to another engine counts as none.
GamesServiceOverlay* GamesServiceOverlay::current(Engine& engine) {
    return open_ && &open_->engine() == &engine ? open_ : nullptr;
}

// Once the back key has closed the overlay, open_ is already null. The remembered frame keeps a
// screen updated later in that frame from acting on the same key press.
bool GamesServiceOverlay::ownsBackKey(Engine& engine) {
    if (current(engine)) return true;
    return closedInEngine_ == &engine && closedInFrame_ == engine.time().frameCount();
}

GamesServiceOverlay& GamesServiceOverlay::open(Engine& engine, GamesServiceScreen screen,
                                               const GamesServiceRecord& record) {
    if (GamesServiceOverlay* old = current(engine)) old->close();
    // Over the screen's own canvas, so that its panel takes the touches meant for what is below.
    UiCanvas& canvas = overlayCanvas(engine, "GamesServiceCanvas");
    engine.beginBuild();
    GameObject& root = engine.createObject(std::string(kObjectName), &canvas.gameObject());
    auto& overlay = root.addComponent<GamesServiceOverlay>();
    // Must be set before build(), which picks the title and the rows by it.
    overlay.screen_ = screen;
    overlay.build(canvas, record);
    engine.endBuild();
    open_ = &overlay;
    return overlay;
}

void GamesServiceOverlay::build(UiCanvas& canvas, const GamesServiceRecord& record) {
    Engine& e = engine();
    GameObject& root = gameObject();
    addOverlayShade(root, canvas, {0.02f, 0.03f, 0.06f, 0.86f}, kDepth);

    GameObject& card = e.createObject("Card", &root);
    auto& cardPanel = card.addComponent<UiPanel>();
    cardPanel.size = {kPanelWidth, 700.0f};
    cardPanel.color = {0.10f, 0.13f, 0.20f, 0.96f};
    cardPanel.clip = false;
    cardPanel.depth = kDepth + 1;

    const bool board = screen_ == GamesServiceScreen::Leaderboard;
    lines_.push_back(LocalizeAtlas::text(board ? kTitleLeaderboard : kTitleAchievements));
    label(card, e, lines_.back(), {0.0f, kTitleY}, kPanelWidth - 40.0f, 46.0f, UiAlign::Center, {1.0f, 0.73f, 0.0f, 1});

    const float rowWidth = kPanelWidth - 80.0f;
    float y = kFirstRowY;
    // Draws two labels over the same full width, one aligned left and one right, then moves y down
    // for the next row. lines_ gets both as one text, such as "1.  name  5000", or the left part
    // alone when the right is empty.
    auto row = [&](const std::string& left, const std::string& right, Color rightColor) {
        label(card, e, left, {0.0f, y}, rowWidth, 30.0f, UiAlign::Left);
        label(card, e, right, {0.0f, y}, rowWidth, 30.0f, UiAlign::Right, rightColor);
        lines_.push_back(right.empty() ? left : left + "  " + right);
        y -= kRowHeight;
    };
    if (board) {
        // A board that is missing and one without entries both show the single "no scores" row.
        const auto it = record.leaderboards.find(GamesServiceManager::Instance().defaultLeaderBoardID);
        if (it == record.leaderboards.end() || it->second.empty()) {
            row(LocalizeAtlas::text(kNoScores), "", {1, 1, 1, 1});
        } else {
            int rank = 1;
            for (const LeaderboardEntry& entry : it->second) {
                // Entries keep the record's order and the rank is simply their position; those
                // after the eighth are not drawn, even the local player's.
                if (rank > 8) break;
                // Compared by id, since two players may share a name.
                const bool me = entry.playerId == record.playerId;
                row(fmt::format("{}.  {}", rank++, entry.playerName), std::to_string(entry.score),
                    me ? Color{0.33f, 0.72f, 0.17f, 1} : Color{1, 1, 1, 1});
            }
        }
    } else {
        const std::vector<std::string> ids = GamesServiceManager::scoreAchievementIds();
        // The index pairs each id with its threshold, as in
        // GamesServiceManager::ScoreAchievements().
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const bool unlocked = record.achievements.count(ids[i]) > 0;
            row(LocalizeAtlas::fill(LocalizeAtlas::text(kAchievementName), "%1",
                                    std::to_string(GamesServiceManager::kAchievementThresholds[i])),
                LocalizeAtlas::text(unlocked ? kUnlocked : kLocked),
                unlocked ? Color{0.33f, 0.72f, 0.17f, 1} : Color{0.6f, 0.6f, 0.6f, 1});
        }
    }

    GameObject& closeObject = e.createObject(std::string(kCloseButtonName), &card);
    closeObject.setLocalPosition({0.0f, kCloseY, 0.0f});
    auto& button = closeObject.addComponent<UiButton>();
    button.size = {300.0f, 76.0f};
    button.color = {0.85f, 0.2f, 0.15f, 1};
    button.depth = kDepth + 2;
    // The click message goes to the root object, where this component's messages() maps it to
    // close().
    button.target = &root;
    button.onClick = std::string(kCloseMessage);
    // One step above the button, which shares its depth with the card's other labels.
    label(closeObject, e, LocalizeAtlas::text(kOverlayCloseKey), {0.0f, 0.0f}, 280.0f, 34.0f, UiAlign::Center).depth =
        kDepth + 3;
}

void GamesServiceOverlay::update(float) {
    if (!closed_ && input().keyDown(Key::Back)) {
        closedInFrame_ = time().frameCount();
        closedInEngine_ = &engine();
        close();
    }
}

// The button and the back key may both ask in one frame; closed_ lets only the first destroy the
// object. open_ is cleared at once, so current() stops reporting the overlay without waiting for
// onDestroy().
void GamesServiceOverlay::close() {
    if (closed_) return;
    closed_ = true;
    if (open_ == this) open_ = nullptr;
    engine().destroy(gameObject());
}

// Covers an overlay that goes without close(), as with its scene. The comparison protects a
// replacement that open() has registered in the meantime.
void GamesServiceOverlay::onDestroy() {
    if (open_ == this) open_ = nullptr;
}

}  // namespace rl
