/*
 * Connects the sound and music sliders of the options panel to SoundManager. awake finds the
 * widgets, then start copies the current volumes into them, remembers those volumes and starts the
 * settling routine. Until that routine sets musicInitialized_, the slider and switch handlers do
 * nothing.
 */
#include "menus/OptionsSliderManager.h"

#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiSprite.h"

namespace rl {

const MessageTable* OptionsSliderManager::messages() const {
    static const MessageTable table = MessageTable()
                                          .on(kSoundSliderChanged, &OptionsSliderManager::SoundSliderChanged)
                                          .on(kMusicSliderChanged, &OptionsSliderManager::MusicSliderChanged)
                                          .on(kSfxActivated, &OptionsSliderManager::SfxActivated)
                                          .on(kMusicActivated, &OptionsSliderManager::MusicActivated);
    return &table;
}

void OptionsSliderManager::awake() {
    Engine& e = engine();
    soundSliderForeground_ = e.findComponent<UiSprite>(kSoundForegroundName, Lookup::Optional);
    soundSlider_ = e.findComponent<UiSlider>(kSoundSliderName);
    musicSliderForeground_ = e.findComponent<UiSprite>(kMusicForegroundName, Lookup::Optional);
    musicSlider_ = e.findComponent<UiSlider>(kMusicSliderName);
}

void OptionsSliderManager::start() {
    soundManager_ = engine().findComponent<SoundManager>(SoundManager::kObjectName);
    // musicInitialized_ is still false here, so a change message raised by setting the values
    // cannot write a volume back.
    if (soundSlider_) soundSlider_->setValue(SoundManager::soundVolume);
    if (musicSlider_) musicSlider_->setValue(SoundManager::musicVolume);
    initSliders();
    // Remembered once for activate; later slider moves do not update these.
    lastSoundVolume_ = SoundManager::soundVolume;
    lastMusicVolume_ = SoundManager::musicVolume;
    startRoutine(setMusicInitialized());
}

Routine OptionsSliderManager::setMusicInitialized() {
    // Real time: the panel lives in the paused race.
    co_await WaitRealSeconds{kSettleSeconds};
    // Changes that came earlier were dropped, not queued.
    musicInitialized_ = true;
}

// Sets visibility only, from the live volumes; the slider positions stay as they are.
void OptionsSliderManager::initSliders() {
    if (soundSlider_) soundSlider_->gameObject().setActive(SoundManager::soundVolume > 0.0f);
    if (musicSlider_) musicSlider_->gameObject().setActive(SoundManager::musicVolume > 0.0f);
}

void OptionsSliderManager::SoundSliderChanged() {
    if (musicInitialized_ && soundSlider_ && soundManager_) soundManager_->setSoundVolume(soundSlider_->value());
}

void OptionsSliderManager::MusicSliderChanged() {
    if (musicInitialized_ && musicSlider_ && soundManager_) soundManager_->setMusicVolume(musicSlider_->value());
}

// Shared by both switches; sound selects the channel to set.
void OptionsSliderManager::activate(UiSlider* slider, float lastVolume, bool sound) {
    if (!musicInitialized_ || !slider) return;
    slider->gameObject().setActive(true);
    // A remembered 0.4 comes back as 0.4, while 0 becomes 0.75, since restoring 0 would leave the
    // channel silent.
    const float v = lastVolume > 0.0f ? lastVolume : kRestoreVolume;
    slider->setValue(v);
    // Without a sound manager the slider is still shown and positioned, but no volume is set.
    if (!soundManager_) return;
    if (sound)
        soundManager_->setSoundVolume(v);
    else
        soundManager_->setMusicVolume(v);
}

void OptionsSliderManager::SfxActivated() { activate(soundSlider_, lastSoundVolume_, true); }

void OptionsSliderManager::MusicActivated() { activate(musicSlider_, lastMusicVolume_, false); }

}  // namespace rl
