/*
 * Checks that button presses reach the right operation on the right controller, through
 * ButtonRelay's table or GUIButton's own fields. Recording components stand in for the
 * controllers: a press, made as a message, a touch or a direct call, is judged by the operation
 * names the Recorder has listed. One test instead asks the real garage controllers whether they
 * answer the table's names. The operation registry, the log sink and the static call counter
 * outlive a single test, so the fixture resets or restores them.
 */
#include "menus/ButtonRelay.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hud/HudNames.h"
#include "menus/CarSelectOSDManager.h"
#include "menus/CarSelectUnlockManager.h"
#include "menus/GUIButton.h"
#include "menus/OperationRegistry.h"
#include "menus/ShopManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"

namespace rl {
namespace {

/// Answers every operation a relay calls and records which ones it was asked for.
template <int Kind>
class Recorder : public Component {
public:
    std::vector<std::string> calls;
    const MessageTable* messages() const override {
        static const MessageTable table = make(std::make_index_sequence<kMaxOperations>());
        return &table;
    }

private:
    // The index sequence needs a count known at compile time, so this is an upper bound on the
    // table's size. With 37 bindings, make passes over indices 37 to 47; a binding at index 48
    // would get no handler.
    static constexpr std::size_t kMaxOperations = 48;
    // A handler gets no argument saying which operation was asked for, so each index has its own
    // instantiation, which looks its name up in the table.
    template <std::size_t I>
    void call() {
        calls.emplace_back(ButtonRelay::bindings()[I].operation);
    }
    template <std::size_t... I>
    static MessageTable make(std::index_sequence<I...>) {
        // The fold below registers the handlers in index order. Both arms of its conditional have
        // to be void, hence the cast on the result of on.
        MessageTable t;
        ((I < ButtonRelay::bindings().size()
              ? (void)t.on(std::string(ButtonRelay::bindings()[I].operation), &Recorder::template call<I>)
              : void()),
         ...);
        return t;
    }
};

using Controller = Recorder<0>;
/// Another class answering the same names, so that a relay must tell classes apart on one object.
using Bystander = Recorder<1>;

/// A static operation's calls.
int staticCalls = 0;

class Relays : public ::testing::Test {
protected:
    void SetUp() override {
        OperationRegistry::reset();
        staticCalls = 0;
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is gone. Joining the warnings lets a test search for one or require none.
        oldSink_ = log::setSink([this](log::Level level, std::string_view text) {
            if (level == log::Level::Warning) warnings_ += std::string(text) + "\n";
        });
        // The point touched by tapCentre, (640, 360), is half this size; change the two together.
        e.screen() = {1280, 720, 0};
        canvas_ = &e.createObject("UI Root");
        canvas_->addComponent<UiCanvas>();
    }
    void TearDown() override {
        OperationRegistry::reset();
        log::setSink(std::move(oldSink_));
    }

    /// A button object centred on the screen.
    GameObject& button(const char* name) {
        GameObject& o = e.createObject(name, canvas_);
        o.addComponent<UiButton>().size = {200.0f, 80.0f};
        return o;
    }
    /// A finger down and up on the screen's centre, a frame each.
    void tapCentre() {
        // Each phase gets a frame of its own, with the same finger id and position, so that the
        // two make one tap. The frame without touches then ends the gesture.
        for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
            e.input().touches.assign(1, Touch{1, {640.0f, 360.0f}, phase});
            e.frame(1.0f / 60.0f);
        }
        e.input().touches.clear();
        e.frame(1.0f / 60.0f);
    }

    Engine e;
    GameObject* canvas_ = nullptr;
    std::string warnings_;
    log::Sink oldSink_;
};

TEST_F(Relays, EveryRelayCallsItsOwnOperationOnItsOwnTarget) {
    ASSERT_EQ(ButtonRelay::bindings().size(), 37u);
    for (const RelayBinding& b : ButtonRelay::bindings()) {
        SCOPED_TRACE(std::string(b.relay));
        OperationRegistry::reset();
        OperationRegistry::registerClass<Controller>(b.className);
        OperationRegistry::registerClass<Bystander>("Bystander");
        GameObject& target = e.createObject(std::string(b.objectName));
        // The bystander comes first on the object: only the registered class may be taken.
        auto& bystander = target.addComponent<Bystander>();
        auto& controller = target.addComponent<Controller>();
        GameObject& relayObject = e.createObject("relay");
        auto& relay = relayObject.addComponent<ButtonRelay>(b.relay);
        // The relay must have found its target by the end of this frame; osdManager is read only
        // afterwards.
        e.frame(1.0f / 60.0f);
        ASSERT_EQ(relay.osdManager, &controller);
        relayObject.sendMessage(ButtonRelay::kClickMessage);
        EXPECT_EQ(controller.calls, std::vector<std::string>{std::string(b.operation)});
        EXPECT_TRUE(bystander.calls.empty());
        // Several bindings name the same object, so the old target has to be gone before the next
        // round creates another by that name.
        e.destroy(target);
        e.destroy(relayObject);
        e.frame(1.0f / 60.0f);
    }
    EXPECT_EQ(warnings_, "");
}

TEST_F(Relays, EveryGarageRelayCallsAnOperationItsControllerAnswers) {
    // These controllers need no engine or scene: they are only asked for their message tables, and
    // no operation is run.
    const CarSelectOSDManager garage;
    const CarSelectUnlockColorManager colors;
    const CarSelectUnlockWheelManager wheels;
    const ShopManager shop;
    const std::pair<std::string_view, const Component*> controllers[] = {{kCarSelectOSDManagerName, &garage},
                                                                         {kCarSelectUnlockColorManagerName, &colors},
                                                                         {kCarSelectUnlockWheelManagerName, &wheels},
                                                                         {kShopManagerName, &shop}};
    for (const RelayBinding& b : ButtonRelay::bindings()) {
        // The race HUD's share button has no share screen to open yet.
        if (b.objectName == hud::kObjectName) continue;
        SCOPED_TRACE(std::string(b.relay));
        EXPECT_EQ(b.className, b.objectName);
        const Component* controller = nullptr;
        for (const auto& [name, c] : controllers)
            if (name == b.objectName) controller = c;
        ASSERT_NE(controller, nullptr) << "no garage controller is called " << b.objectName;
        ASSERT_NE(controller->messages(), nullptr);
        EXPECT_TRUE(controller->messages()->answers(b.operation)) << b.operation;
    }
}

TEST_F(Relays, ATapOnTheButtonReachesTheControllerThroughTheUi) {
    OperationRegistry::registerClass<Controller>("CarSelectOSDManager");
    auto& controller = e.createObject("CarSelectOSDManager").addComponent<Controller>();
    // Wheel3Pressed is the relay's name, a key into the table; the operation it leads to is
    // wheel3Pressed, and that is what the recorder lists.
    button("Wheel3").addComponent<ButtonRelay>("Wheel3Pressed");
    tapCentre();
    EXPECT_EQ(controller.calls, std::vector<std::string>{"wheel3Pressed"});
}

TEST_F(Relays, ARelayWithoutItsTargetDoesNothingAndSaysSo) {
    // The class is registered but no object called ShopManager exists, so the first relay finds no
    // target. The second fails for another reason: its name has no binding.
    OperationRegistry::registerClass<Controller>("ShopManager");
    auto& relay = button("No").addComponent<ButtonRelay>("PopupNoButton");
    auto& unknown = button("Odd").addComponent<ButtonRelay>("Wheel9Pressed");
    e.frame(1.0f / 60.0f);
    EXPECT_EQ(relay.osdManager, nullptr);
    relay.pressed();
    unknown.pressed();
    EXPECT_NE(warnings_.find("no ShopManager on an object \"ShopManager\""), std::string::npos) << warnings_;
    EXPECT_NE(warnings_.find("\"Wheel9Pressed\" on \"Odd\" is not a relay"), std::string::npos) << warnings_;
}

// GUIButton ------------------------------------------------------------------------------------

TEST_F(Relays, AGuiButtonCallsTheOperationOfItsInstance) {
    OperationRegistry::registerClass<Controller>("ShopManager");
    GameObject& shop = e.createObject("ShopManager");
    auto& controller = shop.addComponent<Controller>();
    auto& b = button("Button_No").addComponent<GUIButton>();
    b.instance = &shop;
    b.className = "ShopManager";
    b.functionName = "popupNoPressed";
    tapCentre();
    EXPECT_EQ(controller.calls, std::vector<std::string>{"popupNoPressed"});
}

TEST_F(Relays, AGuiButtonWithoutInstanceCallsARegisteredStaticOperation) {
    // A static operation is registered under a class and a function name together, and needs no
    // object, so the button's instance stays unset.
    OperationRegistry::registerStatic("GeneralUtils", "openMoreAppsPage", [] { ++staticCalls; });
    auto& b = button("Button_More").addComponent<GUIButton>();
    b.className = "GeneralUtils";
    b.functionName = "openMoreAppsPage";
    tapCentre();
    EXPECT_EQ(staticCalls, 1);
}

// One button setup that must call nothing. The text in what also becomes the test's name, and the
// test body compares it with "no instance" to clear the pointer, so rewording that case changes
// what it checks.
struct NoCallCase {
    const char* what;
    // False gives the button an object that lacks the controller, not a null pointer.
    bool withInstance;
    const char* className;
    const char* functionName;
};

class GuiButtonNoCall : public Relays, public ::testing::WithParamInterface<NoCallCase> {};

TEST_P(GuiButtonNoCall, CallsNothing) {
    // A class, a static operation and a recorder are all in place, so a refusal comes from the
    // case's own values and not from an empty registry.
    OperationRegistry::registerClass<Controller>("CarSelectOSDManager");
    OperationRegistry::registerStatic("GeneralUtils", "openMoreAppsPage", [] { ++staticCalls; });
    GameObject& holder = e.createObject("CarSelectOSDManager");
    auto& controller = holder.addComponent<Controller>();
    GameObject& other = e.createObject("Empty");
    auto& b = button("Button").addComponent<GUIButton>();
    b.instance = GetParam().withInstance ? &holder : &other;
    if (std::string(GetParam().what) == "no instance") b.instance = nullptr;
    b.className = GetParam().className;
    b.functionName = GetParam().functionName;
    EXPECT_FALSE(b.pressed());
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_EQ(staticCalls, 0);
    EXPECT_NE(warnings_, "");
}

INSTANTIATE_TEST_SUITE_P(Names, GuiButtonNoCall,
                         ::testing::Values(
                             // An instance operation with nothing to call it on (the object is empty or missing).
                             NoCallCase{"no instance", false, "CarSelectOSDManager", "backPressed"},
                             NoCallCase{"object without the class", false, "CarSelectOSDManager", "backPressed"},
                             NoCallCase{"unknown operation", true, "CarSelectOSDManager", "explode"},
                             NoCallCase{"unknown class", true, "NoSuchManager", "backPressed"},
                             NoCallCase{"static name of another class", false, "CarSelectOSDManager",
                                        "openMoreAppsPage"},
                             NoCallCase{"empty names", false, "", ""}),
                         [](const auto& info) {
                             // Test names can't hold spaces, so "unknown class" becomes
                             // unknown_class; the results have to stay distinct.
                             std::string n = info.param.what;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

}  // namespace
}  // namespace rl
