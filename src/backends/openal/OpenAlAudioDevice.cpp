#include "backends/openal/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#include <dlfcn.h>
#endif

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/audio/AudioFade.h"
#include "platform/audio/AudioLibrary.h"

namespace qb {

static_assert(OpenAlAudioDevice::kMixRate == AudioLibrary::kDefaultSampleRate,
              "the library makes its clips at the rate the device mixes at");

namespace {
#ifndef __EMSCRIPTEN__
// ALSA's messages ("ALSA lib pcm.c:...: Unknown PCM default") go through its error handler, its
// one control over what it prints; the default writes them to standard error.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// The sound libraries' own diagnostics stay off the terminal: without a sound card they would
// print eight lines before the game's one "no sound device" line. OpenAL Soft reads its log level
// from the environment (a player's own setting wins); ALSA, which it loads on Linux, is the same
// shared library whichever asks for it, so its handler is set here before OpenAL opens it.
void quietSoundLibraries() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#ifndef __EMSCRIPTEN__
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&quietAlsa);
        // Left loaded: the handler must outlive every later use of the library.
#endif
}
}  // namespace

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::create(const AudioLogFn& log) {
    quietSoundLibraries();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (log) log("audio: no sound device, running silent");
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // The page mixes at its own rate and resamples with the browser's band-limited resampler.
    const ALCint* attributes = nullptr;
#else
    const ALCint attributes[] = {ALC_FREQUENCY, kMixRate, 0};
#endif
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (log) log("audio: sound device could not be set up, running silent");
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context, false));
}

std::unique_ptr<OpenAlAudioDevice> OpenAlAudioDevice::createLoopback(int sampleRate, const AudioLogFn& log) {
#ifdef __EMSCRIPTEN__
    (void)sampleRate;
    if (log) log("audio: the page cannot mix to memory");
    return nullptr;
#else
    quietSoundLibraries();
    auto fail = [&](const char* why) -> std::unique_ptr<OpenAlAudioDevice> {
        if (log) log(std::string("audio: cannot mix to memory: ") + why);
        return nullptr;
    };
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("OpenAL has no loopback devices");
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return fail("OpenAL has no loopback devices");
    ALCdevice* device = open(nullptr);
    if (!device) return fail("no loopback device");
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return fail("16-bit stereo at that rate refused");
    }
    auto result = std::unique_ptr<OpenAlAudioDevice>(new OpenAlAudioDevice(device, context, true));
    result->render_ = reinterpret_cast<void*>(render);
    return result;
#endif
}

void OpenAlAudioDevice::renderMix(int16_t* out, std::size_t frames) {
#ifndef __EMSCRIPTEN__
    if (!loopback_ || frames == 0) return;
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(render_);
    render(static_cast<ALCdevice*>(device_), out, static_cast<ALCsizei>(frames));
#else
    (void)out;
    (void)frames;
#endif
}

OpenAlAudioDevice::OpenAlAudioDevice(void* device, void* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
    directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
}

void OpenAlAudioDevice::setMasterGain(float gain) {
    masterGain_ = gain;
    alListenerf(AL_GAIN, gain);
}

OpenAlAudioDevice::~OpenAlAudioDevice() {
    bool sounding = false;
    for (const Slot& s : slots_) sounding = sounding || sourcePlaying(s.source);
#ifndef __EMSCRIPTEN__
    // The page never closes its device (the tab goes), and a browser cannot sleep on its thread.
    // A loopback device mixes only when asked: there is no output to fade.
    if (sounding && masterGain_ > 0 && !loopback_) {
        constexpr int kSteps = 15;
        for (int i = 1; i <= kSteps; ++i) {
            float t = AudioFade::kSeconds * static_cast<float>(i) / kSteps;
            alListenerf(AL_GAIN, AudioFade::gainAt(masterGain_, 0, AudioFade::kSeconds, t));
            std::this_thread::sleep_for(std::chrono::duration<float>(AudioFade::kSeconds / kSteps));
        }
    }
#endif
    for (const Slot& s : slots_) {
        alSourceStop(s.source);
        alDeleteSources(1, &s.source);
    }
    if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

ClipId OpenAlAudioDevice::createClip(std::span<const int16_t> samples, int sampleRate, std::string_view name) {
    return addBuffer(samples, 1, sampleRate, name);
}

ClipId OpenAlAudioDevice::createStereoClipFrom(const Render& stereo, const Render&, int sampleRate,
                                               std::string_view name) {
    std::vector<int16_t> samples = stereo();
    return addBuffer(samples, 2, sampleRate, name);
}

ClipId OpenAlAudioDevice::addBuffer(std::span<const int16_t> samples, int channels, int sampleRate,
                                    std::string_view name) {
    if (samples.empty() || sampleRate <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("createClip: clip \"" + std::string(name) + "\" has no samples or no sample rate");
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size_bytes()), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        throw std::runtime_error("createClip: OpenAL rejected clip \"" + std::string(name) + "\"");
    }
    buffers_.push_back(buffer);
    stereo_.push_back(channels == 2);
    return static_cast<ClipId>(buffers_.size());
}

VoiceId OpenAlAudioDevice::play(ClipId clip, bool loop, float volume) {
    auto index = static_cast<std::size_t>(clip);
    if (index == 0 || index > buffers_.size()) return VoiceId::none;

    // Reuse a free source or one whose one-shot has finished; grow the pool up to its bound.
    Slot* slot = nullptr;
    for (Slot& s : slots_) {
        if (s.voice == VoiceId::none || !sourcePlaying(s.source)) {
            slot = &s;
            break;
        }
    }
    if (!slot && slots_.size() < kMaxSources) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) slot = &slots_.emplace_back(Slot{source, VoiceId::none});
    }
    if (!slot) return VoiceId::none;

    alSourceStop(slot->source);
    alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(buffers_[index - 1]));
    alSourcei(slot->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
#ifndef __EMSCRIPTEN__
    // A stereo clip's channels go straight to the speakers, as mixed, where the library can. (The
    // page's OpenAL never places a two-channel clip in space.)
    if (directChannels_) alSourcei(slot->source, AL_DIRECT_CHANNELS_SOFT, stereo_[index - 1] ? AL_TRUE : AL_FALSE);
#endif
    alSourcef(slot->source, AL_GAIN, volume);
    alSourcePlay(slot->source);
    slot->voice = static_cast<VoiceId>(nextVoice_++);
    return slot->voice;
}

void OpenAlAudioDevice::stop(VoiceId voice) {
    if (Slot* s = slotOf(voice)) {
        alSourceStop(s->source);
        s->voice = VoiceId::none;
    }
}

bool OpenAlAudioDevice::isPlaying(VoiceId voice) const {
    const Slot* s = slotOf(voice);
    return s && sourcePlaying(s->source);
}

void OpenAlAudioDevice::update() {
    for (Slot& s : slots_) {
        if (s.voice != VoiceId::none && !sourcePlaying(s.source)) s.voice = VoiceId::none;
    }
}

OpenAlAudioDevice::Slot* OpenAlAudioDevice::slotOf(VoiceId voice) {
    if (voice == VoiceId::none) return nullptr;
    for (Slot& s : slots_) {
        if (s.voice == voice) return &s;
    }
    return nullptr;
}

const OpenAlAudioDevice::Slot* OpenAlAudioDevice::slotOf(VoiceId voice) const {
    return const_cast<OpenAlAudioDevice*>(this)->slotOf(voice);
}

bool OpenAlAudioDevice::sourcePlaying(unsigned source) const {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

std::unique_ptr<AudioDevice> createOpenAlDevice(const AudioLogFn& log) { return OpenAlAudioDevice::create(log); }

}  // namespace qb
