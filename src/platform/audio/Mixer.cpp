#include "platform/audio/Mixer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/Log.h"

namespace rl::audio {
namespace {

constexpr int kScratchFrames = 1024;
/// Where the limiter starts to bend.
constexpr float kLimiterKnee = 0.8f;
/// The limiter's ceiling, just under full scale.
constexpr float kLimiterCeiling = 0.999f;

float clampPitch(float p) {
    if (!(p == p)) return 1.0f;  // NaN from outside: play as recorded
    return std::clamp(p, Mixer::kMinPitch, Mixer::kMaxPitch);
}
float clampVolume(float v) {
    if (!(v == v)) return 0.0f;
    return std::clamp(v, 0.0f, 1.0f);
}
float clampPan(float p) {
    if (!(p == p)) return Mixer::kCentre;
    return std::clamp(p, -1.0f, 1.0f);
}

}  // namespace

StereoGains panGains(float pan) {
    if (pan == Mixer::kCentre) return {};  // exactly unity: a centred voice is mixed as it is
    // Equal power (left² + right² stays 2, as at the centre): a sound moving across keeps its
    // loudness, and hard to one side it is sqrt(2) louder there and silent on the other.
    constexpr float kQuarterPi = 0.785398163f;
    constexpr float kSqrt2 = 1.41421356f;
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kQuarterPi;
    return {kSqrt2 * std::cos(angle), kSqrt2 * std::sin(angle)};
}

float softLimit(float x) {
    const float a = std::fabs(x);
    if (a <= kLimiterKnee) return x;
    const float room = kLimiterCeiling - kLimiterKnee;
    const float y = kLimiterKnee + room * std::tanh((a - kLimiterKnee) / room);
    return x < 0.0f ? -y : y;
}

Mixer::Mixer() : scratch_(static_cast<std::size_t>(kScratchFrames * kChannels)) {}

Mixer::~Mixer() = default;

// Game thread -----------------------------------------------------------------------------

void Mixer::reclaimEnded() {
    // Only the slots in use: a sound started in a busy frame looks at a few voices, not at all of them.
    for (std::uint64_t slots = inUseMask_; slots != 0; slots &= slots - 1) {
        const int s = std::countr_zero(slots);
        GameSlot& g = game_[static_cast<std::size_t>(s)];
        if (shared_[static_cast<std::size_t>(s)].endedGen.load(std::memory_order_acquire) == g.gen) {
            g.inUse = false;
            inUseMask_ &= ~slotBit(s);
            g.clip.reset();
        }
    }
}

VoiceHandle Mixer::play(const ClipPtr& clip, float volume, float pitch, bool loop, float pan) {
    if (!clip || clip->empty() || clip->sampleRate <= 0) return 0;
    reclaimEnded();
    // The lowest free slot.
    const int slot = std::countr_one(inUseMask_);
    if (slot >= kMaxVoices) {
        if (!warnedFull_)
            log::warn("Every one of the {} sound voices is busy; \"{}\" is not played", kMaxVoices, clip->name);
        warnedFull_ = true;
        return 0;
    }
    if (++nextGen_ == 0) ++nextGen_;
    const std::uint32_t gen = nextGen_;
    GameSlot& g = game_[static_cast<std::size_t>(slot)];
    g.inUse = true;
    inUseMask_ |= slotBit(slot);
    g.gen = gen;
    g.clip = clip;
    Shared& sh = shared_[static_cast<std::size_t>(slot)];
    sh.clip = clip.get();
    sh.volume.store(clampVolume(volume), std::memory_order_relaxed);
    sh.pitch.store(clampPitch(pitch), std::memory_order_relaxed);
    sh.pan.store(clampPan(pan), std::memory_order_relaxed);
    sh.paused.store(false, std::memory_order_relaxed);
    sh.loop.store(loop, std::memory_order_relaxed);
    sh.startGen.store(gen, std::memory_order_release);
    return makeHandle(slot, gen);
}

int Mixer::slotOf(VoiceHandle v) const {
    if (v == 0) return -1;
    const int slot = static_cast<int>(v & 0xff) - 1;
    const auto gen = static_cast<std::uint32_t>(v >> 8);
    if (slot < 0 || slot >= kMaxVoices) return -1;
    const GameSlot& g = game_[static_cast<std::size_t>(slot)];
    return g.inUse && g.gen == gen ? slot : -1;
}

void Mixer::setVolume(VoiceHandle v, float volume) {
    if (int s = slotOf(v); s >= 0)
        shared_[static_cast<std::size_t>(s)].volume.store(clampVolume(volume), std::memory_order_relaxed);
}

void Mixer::setPitch(VoiceHandle v, float pitch) {
    if (int s = slotOf(v); s >= 0)
        shared_[static_cast<std::size_t>(s)].pitch.store(clampPitch(pitch), std::memory_order_relaxed);
}

void Mixer::setPan(VoiceHandle v, float pan) {
    if (int s = slotOf(v); s >= 0)
        shared_[static_cast<std::size_t>(s)].pan.store(clampPan(pan), std::memory_order_relaxed);
}

void Mixer::setLoop(VoiceHandle v, bool loop) {
    if (int s = slotOf(v); s >= 0) shared_[static_cast<std::size_t>(s)].loop.store(loop, std::memory_order_relaxed);
}

void Mixer::setPaused(VoiceHandle v, bool paused) {
    if (int s = slotOf(v); s >= 0) shared_[static_cast<std::size_t>(s)].paused.store(paused, std::memory_order_relaxed);
}

void Mixer::stop(VoiceHandle v) {
    if (int s = slotOf(v); s >= 0)
        shared_[static_cast<std::size_t>(s)].stopGen.store(game_[static_cast<std::size_t>(s)].gen,
                                                           std::memory_order_release);
}

bool Mixer::isActive(VoiceHandle v) const {
    const int s = slotOf(v);
    return s >= 0 && shared_[static_cast<std::size_t>(s)].endedGen.load(std::memory_order_acquire) !=
                         game_[static_cast<std::size_t>(s)].gen;
}

bool Mixer::isPaused(VoiceHandle v) const {
    const int s = slotOf(v);
    return s >= 0 && shared_[static_cast<std::size_t>(s)].paused.load(std::memory_order_relaxed);
}

int Mixer::activeVoiceCount() const {
    int n = 0;
    for (int s = 0; s < kMaxVoices; ++s) {
        const GameSlot& g = game_[static_cast<std::size_t>(s)];
        if (g.inUse && shared_[static_cast<std::size_t>(s)].endedGen.load(std::memory_order_acquire) != g.gen) ++n;
    }
    return n;
}

void Mixer::stopAll() {
    for (int s = 0; s < kMaxVoices; ++s) {
        const GameSlot& g = game_[static_cast<std::size_t>(s)];
        if (g.inUse) shared_[static_cast<std::size_t>(s)].stopGen.store(g.gen, std::memory_order_release);
    }
}

void Mixer::setMasterVolume(float v) { masterVolume_.store(clampVolume(v), std::memory_order_relaxed); }

// Headless twin ---------------------------------------------------------------------------

void Mixer::advance(double seconds) {
    if (deviceDriven() || !(seconds > 0.0)) return;
    pendingFrames_ += seconds * kSampleRate;
    auto frames = static_cast<long long>(pendingFrames_);
    pendingFrames_ -= static_cast<double>(frames);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<long long>(frames, kScratchFrames));
        if (!capturing_) {
            // Nobody listens: the voices move on (and end) exactly as mixing would move them,
            // without making a sample.
            skip(n);
            frames -= n;
            continue;
        }
        mix(scratch_.data(), n);
        if (capturing_)
            for (int i = 0; i < n * kChannels; ++i)
                capture_.push_back(
                    static_cast<std::int16_t>(std::lrint(scratch_[static_cast<std::size_t>(i)] * 32767.0f)));
        frames -= n;
    }
}

void Mixer::beginCapture(double reserveSeconds) {
    capture_.clear();
    capture_.reserve(static_cast<std::size_t>(std::max(0.0, reserveSeconds) * kSampleRate * kChannels));
    capturing_ = true;
}

std::vector<std::int16_t> Mixer::endCapture() {
    capturing_ = false;
    return std::exchange(capture_, {});
}

// Mixing ------------------------------------------------------------------------------------

void Mixer::endVoice(int slot) {
    MixSlot& m = mixing_[static_cast<std::size_t>(slot)];
    m.active = false;
    m.clip = nullptr;
    shared_[static_cast<std::size_t>(slot)].endedGen.store(m.gen, std::memory_order_release);
}

Mixer::BlockRates Mixer::blockRates(int frames) {
    BlockRates r;
    r.volumeStep = static_cast<float>(frames) / (kVolumeRampSeconds * kSampleRate);
    r.panStep = 2.0f * static_cast<float>(frames) / (kPanRampSeconds * kSampleRate);
    r.pitchAlpha = 1.0f - std::exp(-static_cast<float>(frames) / (kPitchSmoothSeconds * kSampleRate));
    r.invFrames = 1.0f / static_cast<float>(frames);
    return r;
}

const Mixer::BlockRates& Mixer::ratesFor(int frames) {
    static const BlockRates full = blockRates(kBlockFrames);
    if (frames == kBlockFrames) return full;
    if (frames != partialFrames_) {
        partialFrames_ = frames;
        partialRates_ = blockRates(frames);
    }
    return partialRates_;
}

bool Mixer::takeStart(int slot) {
    Shared& sh = shared_[static_cast<std::size_t>(slot)];
    MixSlot& m = mixing_[static_cast<std::size_t>(slot)];
    const std::uint32_t started = sh.startGen.load(std::memory_order_acquire);
    if (started != m.gen) {
        // A new voice in this slot (the previous one has been acknowledged as ended).
        m.gen = started;
        m.clip = sh.clip;
        m.pos = 0.0;
        m.curVolume = 0.0f;  // ramps up over kVolumeRampSeconds: no click on a hot first sample
        m.curPitch = sh.pitch.load(std::memory_order_relaxed);
        // A new voice starts where it is placed: it fades in from silence anyway.
        m.curPan = sh.pan.load(std::memory_order_relaxed);
        const StereoGains g = panGains(m.curPan);
        m.gainLeft = g.left;
        m.gainRight = g.right;
        m.active = m.clip != nullptr;
    }
    return m.active;
}

Mixer::VoiceTargets Mixer::targetsOf(int slot) const {
    const Shared& sh = shared_[static_cast<std::size_t>(slot)];
    VoiceTargets t;
    t.stopped = sh.stopGen.load(std::memory_order_acquire) == mixing_[static_cast<std::size_t>(slot)].gen;
    t.paused = sh.paused.load(std::memory_order_relaxed);
    t.volume = sh.volume.load(std::memory_order_relaxed);
    t.pitch = sh.pitch.load(std::memory_order_relaxed);
    t.pan = sh.pan.load(std::memory_order_relaxed);
    t.loop = sh.loop.load(std::memory_order_relaxed);
    return t;
}

inline void Mixer::stepPan(MixSlot& m, float target, const BlockRates& r) {
    if (m.curPan == target) return;
    m.curPan += std::clamp(target - m.curPan, -r.panStep, r.panStep);
    if (std::fabs(target - m.curPan) < 1e-6f) m.curPan = target;  // lands exactly (the centre is exact unity)
    const StereoGains g = panGains(m.curPan);
    m.gainLeft = g.left;
    m.gainRight = g.right;
}

inline bool Mixer::stepVoice(MixSlot& m, const VoiceTargets& t, float* left, float* right, int frames,
                             const BlockRates& r) {
    const float target = (t.stopped || t.paused) ? 0.0f : t.volume;
    if (t.stopped && m.curVolume <= 0.0f) return true;
    if (t.paused && m.curVolume <= 0.0f) return false;  // holds its place in silence

    const float v0 = m.curVolume;
    const float v1 = v0 + std::clamp(target - v0, -r.volumeStep, r.volumeStep);
    const float p0 = m.curPitch;
    const float p1 = p0 + (t.pitch - p0) * r.pitchAlpha;
    const bool loop = t.loop;
    const float gl0 = m.gainLeft, gr0 = m.gainRight;
    stepPan(m, t.pan, r);
    const float gl1 = m.gainLeft, gr1 = m.gainRight;

    const AudioClip& clip = *m.clip;
    const std::size_t len = clip.samples.size();
    const double end = static_cast<double>(len);
    const double rateRatio = static_cast<double>(clip.sampleRate) / kSampleRate;
    // The pitch glides linearly from p0 to p1 over the block, so the read position i frames
    // in is the sum of the steps before it, in closed form. Mixing and silent advancing use
    // this one formula, so a voice ends in the same block either way.
    const double base = m.pos;
    const double pitch0 = p0;
    const double pitchStep = static_cast<double>(p1 - p0) * r.invFrames;
    auto offset = [&](int i) {
        const double di = i;
        return (pitch0 * di + pitchStep * (di * (di - 1.0) * 0.5)) * rateRatio;
    };
    if (left) {
        const std::int16_t* data = clip.samples.data();
        constexpr float kToLevel = 1.0f / AudioClip::kFullScale;
        const float dv = (v1 - v0) * r.invFrames;
        // The gains glide over the block as the volume does (both stay exactly 1 at the centre).
        const float dgl = (gl1 - gl0) * r.invFrames;
        const float dgr = (gr1 - gr0) * r.invFrames;
        for (int i = 0; i < frames; ++i) {
            double pos = base + offset(i);
            if (pos >= end) {
                if (!loop) break;  // played to its end
                pos = std::fmod(pos, end);
            }
            const auto idx = static_cast<std::size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(idx));
            const float a = static_cast<float>(data[idx]);
            const float b = static_cast<float>(idx + 1 < len ? data[idx + 1] : (loop ? data[0] : 0));
            const float vol = (v0 + dv * static_cast<float>(i)) * kToLevel;
            const float sample = (a + (b - a) * frac) * vol;
            left[i] += sample * (gl0 + dgl * static_cast<float>(i));
            right[i] += sample * (gr0 + dgr * static_cast<float>(i));
        }
    }
    double next = base + offset(frames);
    const bool finished = next >= end && !loop;
    if (next >= end) next = std::fmod(next, end);
    m.pos = next;
    m.curVolume = v1;
    m.curPitch = p1;
    return finished;
}

void Mixer::mixBlock(float* left, float* right, int frames) {
    const BlockRates& r = ratesFor(frames);
    for (int s = 0; s < kMaxVoices; ++s) {
        if (!takeStart(s)) continue;
        if (stepVoice(mixing_[static_cast<std::size_t>(s)], targetsOf(s), left, right, frames, r)) endVoice(s);
    }
}

void Mixer::skip(int frames) {
    // The blocks run() would mix, and which of them move the voices: while the whole output is
    // paused and faded out they stand still. Those that move are the first ones (once faded out
    // it stays so for the call), all full but perhaps the last.
    assert(frames >= 0 && frames <= kScratchFrames);
    const int blocks = (frames + kBlockFrames - 1) / kBlockFrames;
    const float target = masterPaused() ? 0.0f : masterVolume_.load(std::memory_order_relaxed);
    int live = 0;
    if (target > 0.0f && curMaster_ == target) {
        live = blocks;  // a steady master: every block moves, the ramp adds zero to it each time
    } else {
        const float masterStep = static_cast<float>(kBlockFrames) / (kVolumeRampSeconds * kSampleRate);
        for (int b = 0; b < blocks; ++b) {
            if (target <= 0.0f && curMaster_ <= 0.0f) break;
            ++live;
            curMaster_ += std::clamp(target - curMaster_, -masterStep, masterStep);
        }
    }
    if (live == 0) return;
    const int fullBlocks = std::min(live, frames / kBlockFrames);
    const int partial = live > fullBlocks ? frames - fullBlocks * kBlockFrames : 0;
    const BlockRates& full = ratesFor(kBlockFrames);
    const BlockRates* last = partial > 0 ? &ratesFor(partial) : nullptr;
    // Nothing but this thread touches the voices meanwhile, so each voice can take all its blocks
    // in a row: the same steps in the same order as block by block.
    // A slot the game has not handed out holds no voice (this is the game thread: it may look).
    for (std::uint64_t slots = inUseMask_; slots != 0; slots &= slots - 1) {
        const int s = std::countr_zero(slots);
        if (!takeStart(s)) continue;
        MixSlot& m = mixing_[static_cast<std::size_t>(s)];
        const VoiceTargets t = targetsOf(s);
        if (t.stopped || t.paused) {
            bool ended = false;
            for (int b = 0; b < fullBlocks && !ended; ++b)
                ended = stepVoice(m, t, nullptr, nullptr, kBlockFrames, full);
            if (!ended && last) ended = stepVoice(m, t, nullptr, nullptr, partial, *last);
            if (ended) endVoice(s);
            continue;
        }
        // A playing voice: stepVoice's arithmetic block by block, with what stays the same over
        // the blocks taken out of the loop.
        const double end = static_cast<double>(m.clip->samples.size());
        const double rateRatio = static_cast<double>(m.clip->sampleRate) / kSampleRate;
        double pos = m.pos;
        float v = m.curVolume, p = m.curPitch;
        bool finished = false;
        auto block = [&](int n, const BlockRates& r) {
            v += std::clamp(t.volume - v, -r.volumeStep, r.volumeStep);
            stepPan(m, t.pan, r);
            const float p1 = p + (t.pitch - p) * r.pitchAlpha;
            const double di = n;
            const double pitch0 = p;
            const double pitchStep = static_cast<double>(p1 - p) * r.invFrames;
            pos = pos + (pitch0 * di + pitchStep * (di * (di - 1.0) * 0.5)) * rateRatio;
            finished = pos >= end && !t.loop;
            if (pos >= end) pos = std::fmod(pos, end);
            p = p1;
        };
        int b = 0;
        for (; b < fullBlocks && !finished; ++b) {
            const float v0 = v, p0 = p;
            block(kBlockFrames, full);
            // Settled (at its volume, pitch and pan): every further full block repeats this
            // one's ramps, which change nothing, and the same step of the read position.
            if (v == v0 && p == p0 && m.curPan == t.pan) {
                ++b;
                const double di = kBlockFrames;
                const double pitch0 = p;
                const double pitchStep = 0.0;
                const double step = (pitch0 * di + pitchStep * (di * (di - 1.0) * 0.5)) * rateRatio;
                for (; b < fullBlocks && !finished; ++b) {
                    pos = pos + step;
                    if (pos >= end) {
                        finished = !t.loop;
                        pos = std::fmod(pos, end);
                    }
                }
                break;
            }
        }
        if (!finished && last) block(partial, *last);
        m.pos = pos;
        m.curVolume = v;
        m.curPitch = p;
        if (finished) endVoice(s);
    }
}

void Mixer::mix(float* out, int frames) { run(out, frames); }

void Mixer::run(float* out, int frames) {
    assert(frames >= 0);
    float left[kBlockFrames];
    float right[kBlockFrames];
    const float masterStep = static_cast<float>(kBlockFrames) / (kVolumeRampSeconds * kSampleRate);
    int done = 0;
    while (done < frames) {
        const int n = std::min(kBlockFrames, frames - done);
        const float target = masterPaused() ? 0.0f : masterVolume_.load(std::memory_order_relaxed);
        float* dst = out ? out + static_cast<std::ptrdiff_t>(done) * kChannels : nullptr;
        if (target <= 0.0f && curMaster_ <= 0.0f) {
            if (dst) std::fill(dst, dst + n * kChannels, 0.0f);  // paused: silence, and the voices stand still
            done += n;
            continue;
        }
        if (dst) {
            std::fill(left, left + n, 0.0f);
            std::fill(right, right + n, 0.0f);
        }
        mixBlock(dst ? left : nullptr, right, n);
        const float m0 = curMaster_;
        const float m1 = m0 + std::clamp(target - m0, -masterStep, masterStep);
        const float dm = (m1 - m0) / static_cast<float>(n);
        for (int i = 0; dst && i < n; ++i) {
            const float master = m0 + dm * static_cast<float>(i);
            dst[2 * i] = softLimit(left[i] * kMasterHeadroom * master);
            dst[2 * i + 1] = softLimit(right[i] * kMasterHeadroom * master);
        }
        curMaster_ = m1;
        done += n;
    }
}

}  // namespace rl::audio
