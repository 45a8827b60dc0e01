#include "content/SoundContent.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "content/audio/SoundBank.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"

namespace rl::content {
namespace {

/// Paths of the music tracks start with this.
constexpr std::string_view kMusicFolder = "music/";

AudioSource* emitter(Engine& engine, GameObject& host, const char* name, bool loop, ClipPtr clip = nullptr) {
    GameObject& child = engine.createObject(name, &host);
    AudioSource& source = child.addComponent<AudioSource>();
    source.setLoop(loop);
    source.setClip(std::move(clip));
    return &source;
}

std::vector<ClipPtr> family(Engine& engine, const clips::Family& f) {
    std::vector<ClipPtr> out;
    for (int i = 1; i <= f.count; ++i)
        if (ClipPtr c = engine.resources().clip(std::string(f.prefix) + std::to_string(i))) out.push_back(std::move(c));
    return out;
}

void addInterfaceEmitters(Engine& engine, GameObject& host, SoundManager& sm) {
    sm.audioGUIFuuyt = emitter(engine, host, "audioGUIFuuyt", false, engine.resources().clip(clips::kGuiWhoosh));
    sm.audioGUICoin = emitter(engine, host, "audioGUICoin", false, engine.resources().clip(clips::kGuiCoin));
}

}  // namespace

void registerSounds(Engine& engine) {
    // Clips never change once made, so every engine of the process shares them: a race that is
    // restarted (or a test that builds many) makes each clip once. Every effect is started in
    // the background at once; music is made when it is first asked for.
    SoundBank& bank = SoundBank::shared();
    std::vector<std::string> effects;
    for (std::string& p : allClipPaths())
        if (!p.starts_with(kMusicFolder)) effects.push_back(std::move(p));
    bank.prefetch(effects);
    engine.resources().setClipProvider([&bank](std::string_view path) { return bank.get(path); });
    engine.resources().setClipReadyQuery([&bank](std::string_view path) { return bank.request(path); });
}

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

    sm.blowOffSounds = family(engine, clips::kBlowOff);
    sm.backfireSounds = family(engine, clips::kBackfire);
    sm.skidSounds = family(engine, clips::kSkid);
    sm.crashSounds = family(engine, clips::kCrash);
    sm.hitSounds = family(engine, clips::kHit);
    sm.carHornSounds = family(engine, clips::kCarHorn);
    sm.minibusHornSounds = family(engine, clips::kMinibusHorn);
    sm.truckHornSounds = family(engine, clips::kTruckHorn);
    sm.trafficPassSounds = family(engine, clips::kTrafficPass);
    sm.policeRadioSounds = family(engine, clips::kPoliceRadio);
    sm.thunderSounds = family(engine, clips::kThunder);
    engine.endBuild();
}

void addMenuSoundManager(Engine& engine, GameObject& host) {
    engine.beginBuild();
    SoundManager& sm = host.addComponent<SoundManager>();
    addInterfaceEmitters(engine, host, sm);
    engine.endBuild();
}

}  // namespace rl::content
