#include "services/VideoAdScreen.h"

#include <cmath>
#include <string>

#include "menus/LocalizeAtlas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiPanel.h"
#include "services/MyAdNetworkManager.h"
#include "services/OverlayParts.h"

namespace rl {

namespace {

VideoAdScreen* openScreen_ = nullptr;
// The frame and engine of the last closing by the Back key. The engine's address is only compared,
// never followed.
std::uint64_t screenClosedInFrame_ = 0;
const Engine* screenClosedInEngine_ = nullptr;

}  // namespace

VideoAdScreen* VideoAdScreen::current() { return openScreen_; }

void VideoAdScreen::closeAll() {
    if (openScreen_) openScreen_->finish(false);
}

bool VideoAdScreen::ownsBackKey(Engine& engine) {
    if (openScreen_ && &openScreen_->engine() == &engine) return true;
    // By now the screen is gone, but the key still counts as pressed for the rest of this frame.
    // Without this check the same press could also act on the menu below.
    return screenClosedInEngine_ == &engine && screenClosedInFrame_ == engine.time().frameCount();
}

VideoAdScreen& VideoAdScreen::open(Engine& engine, const AdsSettings& settings) {
    if (openScreen_) openScreen_->finish(false);
    engine.beginBuild();
    UiCanvas& canvas = overlayCanvas(engine, "VideoAdCanvas");
    GameObject& root = engine.createObject(std::string(kObjectName), &canvas.gameObject());
    auto& screen = root.addComponent<VideoAdScreen>();
    // The video: a dark screen that takes every touch, a title and the count.
    addOverlayShade(root, canvas, {0.0f, 0.0f, 0.0f, 0.97f}, kDepth);
    GameObject& film = engine.createObject("Film", &root);
    auto& filmPanel = film.addComponent<UiPanel>();
    filmPanel.size = {900.0f, 500.0f};
    filmPanel.color = {0.12f, 0.24f, 0.45f, 1.0f};
    filmPanel.clip = false;
    filmPanel.depth = kDepth + 1;
    addOverlayLabel(engine, film, "Label_AdVideo_Title", LocalizeAtlas::text(kTitleKey), {0.0f, 120.0f}, 860.0f, 54.0f,
                    {1.0f, 0.8f, 0.1f, 1.0f}, kDepth + 2);
    screen.countdown_ =
        &addOverlayLabel(engine, film, kCountdownName, "", {0.0f, -40.0f}, 860.0f, 40.0f, {1, 1, 1, 1}, kDepth + 2);
    GameObject& closeObject = engine.createObject(std::string(kCloseButtonName), &root);
    // The 220-unit button is centred 130 units in from the right edge, which leaves a gap of 20.
    closeObject.setLocalPosition({canvas.width() * 0.5f - 130.0f, UiCanvas::kHeight * 0.5f - 70.0f, 0.0f});
    auto& close = closeObject.addComponent<UiButton>();
    close.size = {220.0f, 80.0f};
    close.color = {0.85f, 0.2f, 0.15f, 1.0f};
    close.depth = kDepth + 3;
    // A click sends kCloseMessage to the root object, where messages() maps it to closePressed().
    close.target = &root;
    close.onClick = std::string(kCloseMessage);
    addOverlayLabel(engine, closeObject, "Label_AdVideo_Close", LocalizeAtlas::text(kOverlayCloseKey), {0.0f, 0.0f},
                    200.0f, 34.0f, {1, 1, 1, 1}, kDepth + 4);
    engine.endBuild();

    screen.openedAt_ = engine.time().realTime();
    screen.videoSeconds_ = settings.videoSeconds;
    // A negative time switches the early closing off in update().
    screen.closeEarlyAt_ = settings.fill == AdFill::CloseEarly ? settings.closeEarlySeconds : -1.0;
    screen.autoCloseAfter_ = settings.autoCloseSeconds;
    openScreen_ = &screen;
    // Fills in the countdown, which was created empty, without waiting for the next frame. The
    // times above must be set before this.
    screen.update(0.0f);
    return screen;
}

double VideoAdScreen::watchedSeconds() const { return time().realTime() - openedAt_; }
bool VideoAdScreen::watchedToEnd() const { return watchedSeconds() >= videoSeconds_; }

void VideoAdScreen::update(float) {
    if (done_) return;
    if (input().keyDown(Key::Back)) {
        screenClosedInFrame_ = time().frameCount();
        screenClosedInEngine_ = &engine();
        closePressed();
        return;
    }
    const double watched = watchedSeconds();
    // The upper bound keeps this to unfinished videos: if one long frame jumps from 1.9 to 5.1
    // seconds of a 5-second video, it counts as watched to its end.
    if (closeEarlyAt_ >= 0 && watched >= closeEarlyAt_ && watched < videoSeconds_) {
        closePressed();  // the viewer of this network never waits for the end
        return;
    }
    if (autoCloseAfter_ >= 0 && watched >= videoSeconds_ + autoCloseAfter_) {
        closePressed();
        return;
    }
    // Rounding up keeps a started second on show: 2.3 seconds into a 5-second video, 2.7 remain
    // and the label says 3. It reaches 0 only at the end, when the earned text replaces the count.
    const int left = static_cast<int>(std::ceil(std::max(0.0, videoSeconds_ - watched)));
    if (left == shownSecond_ || !countdown_) return;
    shownSecond_ = left;
    countdown_->setText(left > 0 ? LocalizeAtlas::fill(LocalizeAtlas::text(kCountdownKey), "%1", std::to_string(left))
                                 : LocalizeAtlas::text(kEarnedKey));
}

void VideoAdScreen::closePressed() {
    if (done_) return;
    MyAdNetworkManager::viewerClosed(watchedToEnd());
    // The report has just been made, so finish() is told not to repeat it.
    finish(false);
}

void VideoAdScreen::finish(bool tellNetwork) {
    if (done_) return;
    // Set before the object is destroyed, so that onDestroy() does not report a second closing.
    done_ = true;
    if (tellNetwork) MyAdNetworkManager::viewerClosed(watchedToEnd());
    if (openScreen_ == this) openScreen_ = nullptr;
    engine().destroy(gameObject());
}

void VideoAdScreen::onDestroy() {
    // The scene went with the video still showing: the viewer has closed it.
    if (!done_) {
        done_ = true;
        MyAdNetworkManager::viewerClosed(watchedToEnd());
    }
    // A newer screen may already be the current one when an older object is destroyed, so only
    // this screen's own pointer is cleared.
    if (openScreen_ == this) openScreen_ = nullptr;
}

const MessageTable* VideoAdScreen::messages() const {
    // Built on the first call and shared by every screen.
    static const MessageTable table = MessageTable().on(std::string(kCloseMessage), &VideoAdScreen::closePressed);
    return &table;
}

}  // namespace rl
