/*
 * Maps clip and source handles onto the channels of SDL_mixer. Handles are ids into two maps,
 * while owners_ runs parallel to the mixer's channel numbers and records which source last started
 * a sound on each. Play and PlayOneShot both go through StartChannel, which writes that record;
 * stopping, volume changes and playing queries read it back through Owns. When the mixer is not
 * open, clips are registered with a null chunk and the calls that start sound return early.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "core/log.h"

namespace platform {

namespace {
// Adding 0.5 before the cast rounds to the nearest step instead of down: 0.7 gives 89.6, then
// 90.1, so 90 rather than 89. Full volume gives 128.5, which is cut back to MIX_MAX_VOLUME.
int MixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// A clip's samples are left in the buffer their conversion to the device's format worked in,
// several times their size for a 22 kHz mono file (the main music's 3 MB of samples held 13
// MB): the rest goes back before anything plays it.
Mix_Chunk* FitToSamples(Mix_Chunk* chunk) {
    // Only a buffer the chunk itself owns (allocated is 1) may be reallocated, and a length of
    // zero is kept away from SDL_realloc.
    if (chunk && chunk->allocated == 1 && chunk->alen > 0) {
        // A failed realloc returns null and leaves the old block intact, so abuf changes only on
        // success.
        if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen))
            chunk->abuf = static_cast<Uint8*>(fitted);
    }
    return chunk;
}
}  // namespace

AudioDevice::AudioDevice(const AudioSettings& settings) {
    std::string error;
    if (OpenMixer(settings, &error))
        return;
    // No usable device: the dummy driver keeps every state and timing, but makes no sound.
    Log::Info("No sound device (" + error + "); the game runs without sound.");
    // Override priority is needed because an SDL_AUDIODRIVER environment variable wins over a hint
    // of normal priority.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    std::string dummyError;
    bool opened = OpenMixer(settings, &dummyError);
    // The hint is process-wide, so it is dropped once the attempt is over, whether or not it
    // worked.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    // Set after OpenMixer, which assigns silent_ itself on success; this also covers the case
    // where the dummy driver fails and open_ stays false.
    silent_ = true;
    if (!opened)
        Log::Warning("Silent audio could not start either: " + dummyError);
}

// On failure this leaves the flags false and gives back the subsystem it started, so the
// constructor can call it a second time with another driver.
bool AudioDevice::OpenMixer(const AudioSettings& settings, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(settings.frequency, MIX_DEFAULT_FORMAT, 2, settings.chunkSize) != 0) {
        *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audioSubsystem_ = true;
    open_ = true;
    Mix_Init(MIX_INIT_OGG);
    const char* driver = SDL_GetCurrentAudioDriver();
    driver_ = driver ? driver : "";
    Uint16 format = 0;
    // The device may open with another rate or channel count than requested, so ClipLength needs
    // the actual figures.
    Mix_QuerySpec(&frequency_, &format, &channels_);
    bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
    // Sized by what the mixer really allocated, so that a channel number is a valid index here. At
    // least one channel is requested because StartChannel grows by doubling, and twice zero stays
    // zero.
    owners_.assign(static_cast<size_t>(Mix_AllocateChannels(std::max(settings.mixingChannels, 1))),
                   ChannelOwner{});
    // A dummy or disk driver chosen through the environment opens normally but is just as
    // inaudible.
    silent_ = driver_ == "dummy" || driver_ == "disk";
    return true;
}

// The order matters: channels stop before the chunks they read are freed, and the mixer closes
// before the audio subsystem under it is given up.
AudioDevice::~AudioDevice() {
    if (open_)
        Mix_HaltChannel(-1);
    for (auto& [id, clip] : clips_) {
        if (clip.chunk)
            Mix_FreeChunk(clip.chunk);
    }
    if (open_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audioSubsystem_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Ids count up from 1, so 0 stays the empty handle. A null chunk is allowed and makes a valid clip
// that has no sound.
AudioClipHandle AudioDevice::AddClip(Mix_Chunk* chunk, const std::string& name) {
    uint32_t id = nextClip_++;
    clips_.emplace(id, Clip{name, chunk});
    return AudioClipHandle{id};
}

AudioClipHandle AudioDevice::LoadClip(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        Log::Error("Audio clip " + path + " could not be opened: " + SDL_GetError());
        return {};
    }
    // Without a mixer a missing file is still an error, but its contents are not checked. The file
    // is closed here because no loader takes it over.
    if (!open_) {
        SDL_RWclose(file);
        return AddClip(nullptr, path);
    }
    // The 1 makes SDL_mixer close the file, also when decoding fails.
    Mix_Chunk* chunk = FitToSamples(Mix_LoadWAV_RW(file, 1));
    if (!chunk) {
        Log::Error("Audio clip " + path + " could not be read: " + Mix_GetError());
        return {};
    }
    return AddClip(chunk, path);
}

AudioClipHandle AudioDevice::LoadClipFromMemory(const void* data, size_t size,
                                                const std::string& name) {
    // SDL_RWFromConstMem takes its size as an int, hence the upper limit.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        Log::Error("Audio clip " + name + " is empty");
        return {};
    }
    if (!open_)
        return AddClip(nullptr, name);
    SDL_RWops* memory = SDL_RWFromConstMem(data, static_cast<int>(size));
    Mix_Chunk* chunk = memory ? FitToSamples(Mix_LoadWAV_RW(memory, 1)) : nullptr;
    if (!chunk) {
        Log::Error("Audio clip " + name + " could not be read: " + Mix_GetError());
        return {};
    }
    return AddClip(chunk, name);
}

void AudioDevice::ReleaseClip(AudioClipHandle clip) {
    auto it = clips_.find(clip.id);
    if (it == clips_.end())
        return;
    // Mix_FreeChunk halts the channels playing it first.
    if (it->second.chunk)
        Mix_FreeChunk(it->second.chunk);
    clips_.erase(it);
}

bool AudioDevice::IsValid(AudioClipHandle clip) const {
    return clips_.count(clip.id) != 0;
}

float AudioDevice::ClipLength(AudioClipHandle clip) const {
    auto it = clips_.find(clip.id);
    if (it == clips_.end() || !it->second.chunk || frequency_ <= 0)
        return 0.0f;
    // The chunk was converted to the device's format on loading, so its bytes are counted in
    // device frames. With 16-bit stereo at 44100 Hz a frame is 4 bytes, and 352800 bytes last 2
    // seconds.
    const double frameBytes = static_cast<double>(channels_) * bytesPerSample_;
    return static_cast<float>(it->second.chunk->alen / frameBytes / frequency_);
}

std::string AudioDevice::ClipName(AudioClipHandle clip) const {
    auto it = clips_.find(clip.id);
    return it == clips_.end() ? std::string() : it->second.name;
}

AudioSourceHandle AudioDevice::CreateSource() {
    uint32_t id = nextSource_++;
    sources_.emplace(id, Source{});
    return AudioSourceHandle{id};
}

void AudioDevice::DestroySource(AudioSourceHandle source) {
    if (!Find(source))
        return;
    // Halted before the source is erased: afterwards Find turns the handle away, and a looping
    // sound could no longer be stopped through it.
    HaltAll(source.id);
    sources_.erase(source.id);
}

bool AudioDevice::IsValid(AudioSourceHandle source) const {
    return Find(source) != nullptr;
}

AudioDevice::Source* AudioDevice::Find(AudioSourceHandle source) {
    auto it = sources_.find(source.id);
    return it == sources_.end() ? nullptr : &it->second;
}

const AudioDevice::Source* AudioDevice::Find(AudioSourceHandle source) const {
    auto it = sources_.find(source.id);
    return it == sources_.end() ? nullptr : &it->second;
}

void AudioDevice::SetClip(AudioSourceHandle source, AudioClipHandle clip) {
    if (Source* s = Find(source))
        s->clip = clip;
}

AudioClipHandle AudioDevice::clip(AudioSourceHandle source) const {
    const Source* s = Find(source);
    return s ? s->clip : AudioClipHandle{};
}

void AudioDevice::SetLoop(AudioSourceHandle source, bool loop) {
    if (Source* s = Find(source))
        s->loop = loop;
}

bool AudioDevice::loop(AudioSourceHandle source) const {
    const Source* s = Find(source);
    return s && s->loop;
}

void AudioDevice::SetVolume(AudioSourceHandle source, float volume) {
    Source* s = Find(source);
    if (!s)
        return;
    s->volume = std::clamp(volume, 0.0f, 1.0f);
    if (!open_)
        return;
    // Each channel is scaled by its own factor. At source volume 0.5 the main clip is set to 64,
    // and a one-shot started with scale 0.5 to 32.
    for (size_t ch = 0; ch < owners_.size(); ++ch) {
        if (Owns(source.id, static_cast<int>(ch))) {
            Mix_Volume(static_cast<int>(ch), MixVolume(s->volume * owners_[ch].volumeScale));
        }
    }
}

float AudioDevice::volume(AudioSourceHandle source) const {
    const Source* s = Find(source);
    return s ? s->volume : 0.0f;
}

void AudioDevice::SetEnabled(AudioSourceHandle source, bool enabled) {
    Source* s = Find(source);
    if (!s)
        return;
    s->enabled = enabled;
    if (!enabled)
        HaltAll(source.id);
}

bool AudioDevice::enabled(AudioSourceHandle source) const {
    const Source* s = Find(source);
    return s && s->enabled;
}

// Records are not cleared when a sound ends, so a match counts only while the channel is playing.
// The range check also rejects the -1 of a source without a main channel.
bool AudioDevice::Owns(uint32_t source, int channel) const {
    return open_ && channel >= 0 && static_cast<size_t>(channel) < owners_.size() &&
           owners_[static_cast<size_t>(channel)].source == source && Mix_Playing(channel);
}

void AudioDevice::HaltAll(uint32_t source) {
    for (size_t ch = 0; ch < owners_.size(); ++ch) {
        if (Owns(source, static_cast<int>(ch)))
            Mix_HaltChannel(static_cast<int>(ch));
    }
    if (Source* s = Find(AudioSourceHandle{source}))
        s->mainChannel = -1;
}

int AudioDevice::StartChannel(uint32_t source, Mix_Chunk* chunk, int loops, bool main, float volume,
                              float volumeScale) {
    // The -1 asks for the first free channel. A loops value of 0 plays once, and -1 repeats until
    // halted.
    int ch = Mix_PlayChannel(-1, chunk, loops);
    if (ch < 0) {
        // Every channel busy: make room rather than drop the sound.
        int count = Mix_AllocateChannels(static_cast<int>(owners_.size()) * 2);
        // Must grow together with the mixer's channels, or the write below would miss its record:
        // 16 busy channels become 32, and the sound lands on channel 16.
        owners_.resize(static_cast<size_t>(count), ChannelOwner{});
        ch = Mix_PlayChannel(-1, chunk, loops);
    }
    if (ch < 0) {
        Log::Warning(std::string("A sound could not be played: ") + Mix_GetError());
        return -1;
    }
    owners_[static_cast<size_t>(ch)] = ChannelOwner{source, main, volumeScale};
    // A channel keeps the volume of its previous sound, so it is set anew at each start.
    Mix_Volume(ch, MixVolume(volume * volumeScale));
    return ch;
}

void AudioDevice::Play(AudioSourceHandle source) {
    Source* s = Find(source);
    if (!s || !s->enabled || !open_)
        return;
    // mainChannel may be out of date: once the clip has ended, its channel can go to another
    // source, whose sound this check protects.
    if (Owns(source.id, s->mainChannel))
        Mix_HaltChannel(s->mainChannel);
    s->mainChannel = -1;
    // Looked up after the halt, so playing a released or empty clip still ends the old sound.
    auto it = clips_.find(s->clip.id);
    if (it == clips_.end() || !it->second.chunk)
        return;
    s->mainChannel =
        StartChannel(source.id, it->second.chunk, s->loop ? -1 : 0, true, s->volume, 1.0f);
}

void AudioDevice::PlayOneShot(AudioSourceHandle source, AudioClipHandle clip, float volumeScale) {
    Source* s = Find(source);
    if (!s || !s->enabled || !open_)
        return;
    auto it = clips_.find(clip.id);
    if (it == clips_.end() || !it->second.chunk)
        return;
    // The channel number is not kept; Stop and SetVolume find one-shots by scanning owners_.
    StartChannel(source.id, it->second.chunk, 0, false, s->volume,
                 std::clamp(volumeScale, 0.0f, 1.0f));
}

void AudioDevice::Stop(AudioSourceHandle source) {
    if (Find(source))
        HaltAll(source.id);
}

bool AudioDevice::IsPlaying(AudioSourceHandle source) const {
    const Source* s = Find(source);
    // The main flag is needed because mainChannel is not reset when the clip ends, and a one-shot
    // of the same source may have taken that channel since.
    return s && Owns(source.id, s->mainChannel) &&
           owners_[static_cast<size_t>(s->mainChannel)].main;
}

bool AudioDevice::IsAnyPlaying(AudioSourceHandle source) const {
    if (!Find(source))
        return false;
    for (size_t ch = 0; ch < owners_.size(); ++ch) {
        if (Owns(source.id, static_cast<int>(ch)))
            return true;
    }
    return false;
}

}  // namespace platform
