/*
 * Builds the start-up, main menu and loader scenes in code, each from a named UI layout plus a
 * component on an object of its own. registerMenuScenes gives the engine one builder per scene
 * name. A builder puts its camera in first, then looks up the layout's widgets by name, to animate
 * them or to hand them to the menu's component, so the names here must match those in the layout.
 */
#include "content/MenuScenes.h"

#include "audio/SoundManager.h"
#include "content/SoundContent.h"
#include "content/UiLayouts.h"
#include "menus/MManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiSprite.h"
#include "state/GlobalMenuManager.h"
#include "state/InitAndGoToMenu.h"
#include "state/MenuLoader.h"
#include "state/SceneNames.h"
#include "state/StartAndGoToLogo.h"

namespace rl::content {

namespace {

constexpr Color kMenuBackground{0.043f, 0.055f, 0.1f, 1.0f};
/// A waiting dot breathes: its alpha goes down and up again every kPulseSeconds.
constexpr float kPulseSeconds = 0.45f;

void addCamera(Engine& e) {
    GameObject& cam = e.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    cam.addComponent<Camera>().background = kMenuBackground;
}

void pulse(Engine& e, UiSprite& dot, float to) {
    TweenSpec tween;
    tween.seconds = kPulseSeconds;
    tween.ease = Ease::QuadInOut;
    tween.realTime = true;
    // Each tween goes one way and its end starts the next: after 0.25 the target is 1.0, after 1.0
    // it is 0.25, so a full breath takes 0.9 seconds. Nothing here ends the chain, and it holds
    // the dot by reference.
    tween.completed = [&e, &dot, to] { pulse(e, dot, to > 0.5f ? 0.25f : 1.0f); };
    e.tweens().alpha(dot, to, tween);
}

void buildStart(Engine& e) {
    addCamera(e);
    UiLayout ui;
    if (addUiLayout(e, "start", nullptr, ui))
        if (auto* dot = ui.get<UiSprite>("Start_Spinner")) pulse(e, *dot, 0.25f);
    // Outside the layout check, so the scene gets this component even if the layout fails to load.
    e.createObject("StartAndGoToLogo").addComponent<StartAndGoToLogo>();
}

void buildPrimes(Engine& e) {
    addCamera(e);
    UiLayout ui;
    if (addUiLayout(e, "primes", nullptr, ui)) {
        if (auto* bar = ui.get<UiSprite>("Primes_Progress_Bar")) {
            TweenSpec fill;
            // The bar takes its time from InitAndGoToMenu's own delay, so changing that constant
            // changes both.
            fill.seconds = static_cast<float>(InitAndGoToMenu::kDelay);
            fill.ease = Ease::QuadInOut;
            fill.updated = [bar](float v) { bar->fillAmount = v; };
            e.tweens().value(bar->gameObject(), 0.0f, 1.0f, fill);
        }
        if (GameObject* logo = ui.find("Primes_Logo")) {
            // The tween is given only its end scale, so the smaller starting scale must be set
            // before it.
            logo->setLocalScale(Vec3(0.85f));
            TweenSpec grow;
            grow.seconds = 0.6f;
            grow.ease = Ease::ExpoInOut;
            e.tweens().scale(*logo, Vec3(1.0f), grow);
        }
    }
    e.createObject("InitAndGoToMenu").addComponent<InitAndGoToMenu>();
}

void buildMenu(Engine& e) {
    addMenuSceneBasics(e);
    MManager& menu = e.createObject(MManager::kObjectName).addComponent<MManager>();
    UiLayout ui;
    // Without the layout the scene keeps its MManager, but none of the widget pointers below are
    // assigned.
    if (!addUiLayout(e, "menu", nullptr, ui)) return;
    menu.moreAppsButton = ui.find("Button_MoreApps");
    menu.menuElements = ui.find("MenuElements");
    menu.controlModeLabel = ui.get<UiLabel>("Label_ControlMode");
    menu.graphicsLabel = ui.get<UiLabel>("Label_Graphics");
    menu.confirmExitDialog = ui.find("Dialog_Quit");
    menu.optionsDialog = ui.find("Dialog_Options");
    menu.soundSlider = ui.get<UiSlider>("Slider_Sound");
    menu.musicSlider = ui.get<UiSlider>("Slider_Music");
    menu.googleSignInButton = ui.find("Button_SignIn");
    menu.googleSignOutButton = ui.find("Button_SignOut");
    if (GameObject* play = ui.find("Button_Play")) {
        // The Play button eases in from a little smaller when the menu opens.
        play->setLocalScale(Vec3(0.6f));
        TweenSpec grow;
        grow.seconds = 0.35f;
        grow.ease = Ease::QuadOut;
        e.tweens().scale(*play, Vec3(1.0f), grow);
    }
}

void buildLoader(Engine& e) {
    addCamera(e);
    UiLayout ui;
    if (addUiLayout(e, "menu_loader", nullptr, ui))
        if (auto* dot = ui.get<UiSprite>("Loader_Spinner")) pulse(e, *dot, 0.25f);
    e.createObject("MenuLoader").addComponent<MenuLoader>();
}

}  // namespace

void addMenuSceneBasics(Engine& e) {
    addCamera(e);
    // This SoundManager gets only the two interface emitters, none of the race's sounds.
    addMenuSoundManager(e, e.createObject(SoundManager::kObjectName));
    e.createObject("GlobalMenuManager").addComponent<GlobalMenuManager>();
}

void registerMenuScenes(Engine& engine) {
    engine.registerScene(scenes::kFirstScene, buildStart);
    engine.registerScene(scenes::kPrimes, buildPrimes);
    engine.registerScene(scenes::kMenu, buildMenu);
    engine.registerScene(scenes::kMenuLoader, buildLoader);
}

}  // namespace rl::content
