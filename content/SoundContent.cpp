#include "content/SoundContent.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "content/audio/SoundBank.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/audio/AudioSource.h"

namespace rl::content {
namespace {

/// Paths of the music tracks start with this.
constexpr std::string_view kMusicFolder = "music/";

bool soundsWhenMade = false;

/// Puts the clips of a race's families in place as the sound bank makes them (a family keeps its
/// size meanwhile, with empty places that play nothing), then switches itself off.
class LateFamilyClips : public Component {
public:
    LateFamilyClips() : Component(kFrameTick) {}
    void wait(std::vector<ClipPtr>& family, std::size_t index, std::string path) {
        slots_.push_back({&family, index, std::move(path)});
    }
    bool waiting() const { return !slots_.empty(); }

protected:
    void update(float /*dt*/) override {
        Resources& res = engine().resources();
        const std::uint64_t stamp = res.clipStamp();
        if (stamp == seen_) return;  // nothing new from the sound bank: no clip to look up
        seen_ = stamp;
        std::erase_if(slots_, [&res](const Slot& s) {
            if (!res.clipReady(s.path)) return false;
            (*s.family)[s.index] = res.clip(s.path);
            return true;
        });
        if (slots_.empty()) setEnabled(false);
    }

private:
    struct Slot {
        std::vector<ClipPtr>* family;  // a member of the SoundManager on the same object
        std::size_t index;
        std::string path;
    };
    std::vector<Slot> slots_;
    std::uint64_t seen_ = ~std::uint64_t{0};
};

AudioSource* emitter(Engine& engine, GameObject& host, const char* name, bool loop, ClipPtr clip = nullptr) {
    GameObject& child = engine.createObject(name, &host);
    AudioSource& source = child.addComponent<AudioSource>();
    source.setLoop(loop);
    source.setClip(std::move(clip));
    return &source;
}

/// Fills `out` with the clips of a family: every one made (or waited for) now, or, with `late`,
/// those made already and an empty place for each of the others until it is.
void fillFamily(Engine& engine, const clips::Family& f, std::vector<ClipPtr>& out, LateFamilyClips* late) {
    Resources& res = engine.resources();
    out.clear();
    for (int i = 1; i <= f.count; ++i) {
        std::string path = std::string(f.prefix) + std::to_string(i);
        if (late && !res.clipReady(path)) {
            late->wait(out, out.size(), std::move(path));
            out.emplace_back();
        } else if (ClipPtr c = res.clip(path)) {
            out.push_back(std::move(c));
        }
    }
}

void addInterfaceEmitters(Engine& engine, GameObject& host, SoundManager& sm) {
    sm.audioGUIFuuyt = emitter(engine, host, "audioGUIFuuyt", false, engine.resources().clip(clips::kGuiWhoosh));
    sm.audioGUICoin = emitter(engine, host, "audioGUICoin", false, engine.resources().clip(clips::kGuiCoin));
}

}  // namespace

void startMakingSounds() {
    std::vector<std::string> effects;
    for (std::string& p : allClipPaths())
        if (!p.starts_with(kMusicFolder)) effects.push_back(std::move(p));
    SoundBank::shared().prefetch(effects);
}

void registerSounds(Engine& engine) {
    // Clips never change once made, so every engine of the process shares them: a race that is
    // restarted (or a test that builds many) makes each clip once. Every effect is started in
    // the background at once; music is made when it is first asked for.
    SoundBank& bank = SoundBank::shared();
    startMakingSounds();
    engine.resources().setClipProvider([&bank](std::string_view path) { return bank.get(path); });
    engine.resources().setClipReadyQuery([&bank](std::string_view path) { return bank.request(path); });
    engine.resources().setClipStampQuery([&bank] { return bank.madeStamp(); });
}

void setSoundsWhenMade(bool on) { soundsWhenMade = on; }

bool soundsReady() { return SoundBank::shared().idle(); }

void waitForSounds() {
    SoundBank& bank = SoundBank::shared();
    std::vector<std::string> known = allClipPaths();
    for (const std::string& p : known)
        if (!bank.request(p) && !p.starts_with(kMusicFolder)) (void)bank.get(p);
    while (!bank.idle()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void addRaceSoundManager(Engine& engine, GameObject& host) {
    // One batch, so that the controller wakes with its emitters and families in place.
    engine.beginBuild();
    SoundManager& sm = host.addComponent<SoundManager>();
    Resources& res = engine.resources();
    sm.audioCarEngine = emitter(engine, host, "audioCarEngine", true);
    sm.audioCarHorn = emitter(engine, host, "audioCarHorn", true);
    sm.audioOurAmbulanceSiren = emitter(engine, host, "audioOurAmbulanceSiren", true, res.clip(clips::kPoliceSiren));
    sm.audioCrash = emitter(engine, host, "audioCrash", false);
    sm.audioHorns = emitter(engine, host, "audioHorns", false);
    sm.audioHits = emitter(engine, host, "audioHits", false);
    sm.audioSkid = emitter(engine, host, "audioSkid", false);
    sm.audioTrafficPass = emitter(engine, host, "audioTrafficPass", false);
    sm.audioBackFire = emitter(engine, host, "audioBackFire", false);
    sm.audioBlowOff = emitter(engine, host, "audioBlowOff", false);
    sm.audioPoliceRadio = emitter(engine, host, "audioPoliceRadio", false);
    sm.audioThunder = emitter(engine, host, "audioThunder", false);
    sm.audioRain = emitter(engine, host, "audioRain", true, res.clip(clips::kRain));
    sm.audioSourceInGameMusic = emitter(engine, host, "audioSourceInGameMusic", true);
    addInterfaceEmitters(engine, host, sm);

    LateFamilyClips* late = soundsWhenMade ? &host.addComponent<LateFamilyClips>() : nullptr;
    fillFamily(engine, clips::kBlowOff, sm.blowOffSounds, late);
    fillFamily(engine, clips::kBackfire, sm.backfireSounds, late);
    fillFamily(engine, clips::kSkid, sm.skidSounds, late);
    fillFamily(engine, clips::kCrash, sm.crashSounds, late);
    fillFamily(engine, clips::kHit, sm.hitSounds, late);
    fillFamily(engine, clips::kCarHorn, sm.carHornSounds, late);
    fillFamily(engine, clips::kMinibusHorn, sm.minibusHornSounds, late);
    fillFamily(engine, clips::kTruckHorn, sm.truckHornSounds, late);
    fillFamily(engine, clips::kTrafficPass, sm.trafficPassSounds, late);
    fillFamily(engine, clips::kPoliceRadio, sm.policeRadioSounds, late);
    fillFamily(engine, clips::kThunder, sm.thunderSounds, late);
    if (late && !late->waiting()) late->setEnabled(false);
    engine.endBuild();
}

void addMenuSoundManager(Engine& engine, GameObject& host) {
    engine.beginBuild();
    SoundManager& sm = host.addComponent<SoundManager>();
    addInterfaceEmitters(engine, host, sm);
    engine.endBuild();
}

}  // namespace rl::content
