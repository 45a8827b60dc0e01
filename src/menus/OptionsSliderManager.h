#pragma once
#include "platform/Component.h"

namespace rl {

class SoundManager;
class UiSlider;
class UiSprite;
class UiToggle;

/// The sound and music sliders of the race's options panel (object kObjectName). It ignores the
/// sliders and switches for kSettleSeconds after it starts, so that the panel opening does not
/// set volumes; afterwards a slider sets its volume at once. A muted channel shows its switch
/// without a slider; turning the switch on brings the channel back at the volume it had when the
/// panel started, or at kRestoreVolume if that was 0.
class OptionsSliderManager : public Component {
public:
    static constexpr const char* kObjectName = "OptionsSliderManager";
    static constexpr const char* kSoundSliderName = "Slider_Sound";
    static constexpr const char* kSoundForegroundName = "Slider_Sound_Foreground";
    static constexpr const char* kMusicSliderName = "Slider_Music";
    static constexpr const char* kMusicForegroundName = "Slider_Music_Foreground";
    /// Operations the panel's sliders and switches call by name.
    static constexpr const char* kSoundSliderChanged = "SoundSliderChanged";
    static constexpr const char* kMusicSliderChanged = "MusicSliderChanged";
    static constexpr const char* kSfxActivated = "SfxActivated";
    static constexpr const char* kMusicActivated = "MusicActivated";
    static constexpr double kSettleSeconds = 1.0;
    static constexpr float kRestoreVolume = 0.75f;

    const MessageTable* messages() const override;

    /// Shows each slider exactly when its channel is not muted; the race HUD calls it every time
    /// it opens the panel.
    virtual void initSliders();
    virtual void SfxActivated();
    virtual void MusicActivated();
    virtual void SoundSliderChanged();
    virtual void MusicSliderChanged();

    bool musicInitialized() const { return musicInitialized_; }
    float lastSoundVolume() const { return lastSoundVolume_; }
    float lastMusicVolume() const { return lastMusicVolume_; }

protected:
    void awake() override;
    void start() override;

private:
    Routine setMusicInitialized();
    void activate(UiSlider* slider, float lastVolume, bool sound);

    UiSprite* soundSliderForeground_ = nullptr;
    UiSlider* soundSlider_ = nullptr;
    UiSprite* musicSliderForeground_ = nullptr;
    UiSlider* musicSlider_ = nullptr;
    bool musicInitialized_ = false;
    float lastSoundVolume_ = 0.0f;
    float lastMusicVolume_ = 0.0f;
    SoundManager* soundManager_ = nullptr;
};

}  // namespace rl
