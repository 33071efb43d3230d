/*
 * Checks how sound files become clips, from the game's own WAV files through broken input to
 * scenes that name clips by path. Two routes are compared throughout: the mixer, whose clips carry
 * a device handle, and the silent loader, whose clips have only a name and a length. The scene
 * tests depend on settings made outside the engine, the data path and the registered clip loader,
 * so both are set before a scene is built.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_fixture.h"
#include "core/log.h"
#include "platform/audio/clip_asset_loader.h"
#include "platform/audio/silent_clip.h"
#include "platform/files.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/scenefile/engine_components.h"
#include "platform/scenefile/scene_file.h"

namespace audio_test {
namespace {

using namespace platform;

// The real assets in the source tree, so replacing a sound there can fail these tests.
const std::filesystem::path kSounds = std::filesystem::path(JIGSAW_SOURCE_DIR) / "assets/sounds";

// The length is a range, which leaves room to remake a sound, while the sample rate has to match
// exactly.
struct GameSound {
    const char* file;
    float minSeconds, maxSeconds;
    int rate;
};
const GameSound kGameSounds[] = {
    {"grab.wav", 0.03f, 0.15f, 44100},       {"drop.wav", 0.05f, 0.3f, 44100},
    {"assemble.wav", 0.3f, 1.2f, 44100},     {"ui_click.wav", 0.02f, 0.1f, 44100},
    {"music_main.wav", 16.0f, 20.0f, 22050}, {"music_win.wav", 2.5f, 3.5f, 22050},
    {"music_lose.wav", 2.5f, 3.5f, 22050},
};

// Reads a little-endian number of up to four bytes by starting at the highest: 44 AC 00 00 in hex
// gives 0xAC44, which is 44100. The caller makes sure that the bytes are there.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[at + static_cast<size_t>(i)];
    return v;
}

TEST(GameSounds, AreSmallMonoPcmFilesOfTheirLength) {
    MixerBackend mixer;
    uintmax_t total = 0;
    for (const GameSound& s : kGameSounds) {
        SCOPED_TRACE(s.file);
        const std::filesystem::path path = kSounds / s.file;
        std::optional<std::vector<uint8_t>> bytes = ReadFile(path);
        // A plain WAV header takes 44 bytes, so this guarantees both the fields read below and
        // some data after them.
        ASSERT_TRUE(bytes && bytes->size() > 44);
        total += bytes->size();
        // These fixed offsets hold when the format chunk comes straight after the 12-byte RIFF
        // header.
        EXPECT_EQ(Le(*bytes, 20, 2), 1u);  // PCM
        EXPECT_EQ(Le(*bytes, 22, 2), 1u);  // mono
        EXPECT_EQ(Le(*bytes, 24, 4), static_cast<uint32_t>(s.rate));
        EXPECT_EQ(Le(*bytes, 34, 2), 16u);  // bits per sample

        AudioClipPtr clip = mixer.LoadClip(path.string());
        ASSERT_TRUE(clip);
        // The handle is what tells a playable clip from a silent one, which has a length but no
        // handle.
        EXPECT_TRUE(clip->handle);
        EXPECT_GE(clip->length, s.minSeconds);
        EXPECT_LE(clip->length, s.maxSeconds);
        // Without a device the header alone gives the same length.
        AudioClipPtr silent = LoadSilentClip(path.string());
        ASSERT_TRUE(silent);
        EXPECT_FALSE(silent->handle);
        EXPECT_NEAR(silent->length, clip->length, 0.01f);
    }
    // Twenty seconds of 22050 two-byte samples make 882,000 bytes, so mono music of the allowed
    // length fits. In stereo even sixteen seconds, 1,411,200 bytes, would not.
    EXPECT_LT(std::filesystem::file_size(kSounds / "music_main.wav"), 1024u * 1024u);
    EXPECT_LT(total, 2500u * 1024u);
}

// The main music loops: its last sample leads into its first no more steeply than any two
// neighbouring samples inside it.
TEST(GameSounds, MainMusicLoopsWithoutAJump) {
    std::optional<std::vector<uint8_t>> bytes = ReadFile(kSounds / "music_main.wav");
    ASSERT_TRUE(bytes && bytes->size() > 48);
    std::vector<int> samples;
    // Everything after the header is taken as samples, so the file must have no further chunk
    // behind its data. The cast to int16_t restores the sign: FF FF becomes -1, not 65535.
    for (size_t at = 44; at + 1 < bytes->size(); at += 2)
        samples.push_back(static_cast<int16_t>(Le(*bytes, at, 2)));
    int steepest = 0;
    // The samples are held as int because two 16-bit values can differ by up to 65535.
    for (size_t i = 1; i < samples.size(); ++i)
        steepest = std::max(steepest, std::abs(samples[i] - samples[i - 1]));
    EXPECT_LE(std::abs(samples.front() - samples.back()), steepest);
}

// The bytes go to the in-memory loaders in every case, but are written to disk only when exists is
// set.
struct BadFile {
    const char* what;
    std::vector<uint8_t> bytes;
    bool exists;
};

std::vector<BadFile> BadFiles() {
    std::vector<uint8_t> cut = ToneWav(0.1f);
    // Thirty bytes end inside the 44-byte header, before the field for bits per sample.
    cut.resize(30);
    const std::string junk = "this is not a sound at all";
    return {
        {"missing", {}, false},
        {"empty", {}, true},
        {"junk", std::vector<uint8_t>(junk.begin(), junk.end()), true},
        {"cut_short", cut, true},
    };
}

TEST(ClipLoading, MissingOrBrokenFilesAreReportedWithoutAClip) {
    TempFolder dir;
    MixerBackend mixer;
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.what);
        const std::string path = (dir.path / (std::string(bad.what) + ".wav")).string();
        if (bad.exists) {
            ASSERT_TRUE(WriteFileAtomic(path, bad.bytes));
        }
        // A new capture for each file, so the count below starts from zero.
        LogCapture log;
        EXPECT_FALSE(mixer.LoadClip(path));
        EXPECT_FALSE(LoadSilentClip(path));
        EXPECT_FALSE(mixer.LoadClipFromMemory(bad.bytes.data(), bad.bytes.size(), path));
        EXPECT_FALSE(SilentClipFromMemory(bad.bytes.data(), bad.bytes.size(), path));
        // One error from each of the four calls. The in-memory ones get the path as their name, so
        // they have something to report too.
        EXPECT_EQ(log.Count(LogLevel::Error), 4);
        EXPECT_TRUE(log.ContainsText(path));
    }
}

TEST(ClipLoading, WavLengthReadsTheHeaderAndRefusesOtherBytes) {
    std::vector<uint8_t> wav = ToneWav(0.5f);
    // The optional has to hold a value before the next line dereferences it.
    ASSERT_TRUE(WavLength(wav.data(), wav.size()));
    EXPECT_NEAR(*WavLength(wav.data(), wav.size()), 0.5f, 0.001f);
    // A file cut in its data is as long as the sound that is really there.
    EXPECT_NEAR(*WavLength(wav.data(), 44 + 22050), 0.5f, 0.001f);
    // Too short for a header, although the bytes that are there are good.
    EXPECT_FALSE(WavLength(wav.data(), 40));
    // A null pointer is refused even when the size claims that there are bytes.
    EXPECT_FALSE(WavLength(nullptr, 100));
    const char ogg[] = "OggS and then some";
    EXPECT_FALSE(WavLength(ogg, sizeof ogg));
    // An OGG file is taken with an unknown length.
    AudioClipPtr clip = SilentClipFromMemory(ogg, sizeof ogg, "music.ogg");
    ASSERT_TRUE(clip);
    // Zero here means that the length is not known, not that the sound is empty.
    EXPECT_EQ(clip->length, 0.0f);
}

// Scenes name clips by their path under the assets folder.
struct SceneClips : ::testing::Test {
    TempFolder dir;
    SceneClips() {
        // The scene text names its components by type, so the types have to be registered before a
        // scene is built.
        RegisterEngineComponents();
        std::filesystem::create_directories(dir.path / "sounds");
        std::filesystem::copy_file(kSounds / "grab.wav", dir.path / "sounds/grab.wav");
        // Begins with the right four letters, so a loader that looked no further would accept it.
        const std::string junk = "RIFF but nothing more";
        EXPECT_TRUE(WriteFileAtomic(dir.path / "sounds/junk.wav", junk));
        SetDataPath(dir.path);
    }
    // The data path outlives the fixture, and the folder it points to is deleted right after this
    // body, when dir is destroyed.
    ~SceneClips() override { SetDataPath({}); }

    // Null stands for a missing object, a missing AudioSource and a source without a clip alike.
    AudioClipPtr ClipOf(Engine& engine, const char* object) {
        GameObject* go = FindObjectByPath(engine, object);
        AudioSource* s = go ? go->GetComponent<AudioSource>() : nullptr;
        return s ? s->clip : nullptr;
    }

    // Two objects share one good file, one names the junk file and one a file that does not exist.
    // The scene comes from memory, so "sounds.json" is just the name that warnings begin with.
    void Load(Engine& engine, AssetCache& assets) {
        const std::string text = R"({"objects": [
            {"name": "Sfx", "components": [{"type": "AudioSource",
                "fields": {"clip": "sounds/grab.wav", "volume": 0.5}}]},
            {"name": "Again", "components": [{"type": "AudioSource",
                "fields": {"clip": "sounds/grab.wav"}}]},
            {"name": "Broken", "components": [{"type": "AudioSource",
                "fields": {"clip": "sounds/junk.wav"}}]},
            {"name": "Missing", "components": [{"type": "AudioSource",
                "fields": {"clip": "sounds/none.wav"}}]}]})";
        SceneDocument doc;
        SceneFileError error;
        ASSERT_TRUE(ParseSceneText(text, "sounds.json", doc, error)) << error.message();
        BuildScene(engine, doc, assets);
    }
};

TEST_F(SceneClips, LoadThroughTheMixerAndReportBadOnes) {
    MixerBackend mixer;
    // Has to come before Load, since clips are loaded while the scene is built.
    RegisterAudioClipLoader(mixer);
    Engine engine;
    engine.set_audio(&mixer);
    AssetCache assets;
    LogCapture log;
    Load(engine, assets);

    AudioClipPtr grab = ClipOf(engine, "Sfx");
    ASSERT_TRUE(grab);
    // The clip is named by the path as the scene writes it, not by the full path on disk.
    EXPECT_EQ(grab->name, "sounds/grab.wav");
    EXPECT_TRUE(grab->handle);
    EXPECT_NEAR(grab->length, 0.08f, 0.01f);
    // Compares pointers: both sources hold the same clip object, not two equal ones.
    EXPECT_EQ(ClipOf(engine, "Again"), grab);  // one clip per path
    EXPECT_FLOAT_EQ(FindObjectByPath(engine, "Sfx")->GetComponent<AudioSource>()->volume, 0.5f);
    EXPECT_FALSE(ClipOf(engine, "Broken"));
    EXPECT_FALSE(ClipOf(engine, "Missing"));
    // One for each bad clip, so the two good sources add none.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Scene file sounds.json: object 'Missing': AudioSource.clip: sound "
                             "'sounds/none.wav' could not be loaded"));
    EXPECT_TRUE(log.ContainsText("sounds/junk.wav"));

    AudioSource* sfx = FindObjectByPath(engine, "Sfx")->GetComponent<AudioSource>();
    sfx->Play();
    EXPECT_TRUE(sfx->isPlaying());
}

TEST_F(SceneClips, WithoutAMixerClipsAreSilentButKnowTheirLength) {
    {
        // The mixer dies at the end of this block while its registration stays, so the first pass
        // loads through a loader whose mixer no longer exists.
        MixerBackend gone;
        RegisterAudioClipLoader(gone);
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "mixer gone" : "no mixer at all");
        if (pass == 1)
            RegisterAudioClipLoader();
        // Engine and cache are made anew in each pass, so a clip cached in the first cannot answer
        // for the second.
        Engine engine;
        AssetCache assets;
        LogCapture log;
        Load(engine, assets);
        AudioClipPtr grab = ClipOf(engine, "Sfx");
        ASSERT_TRUE(grab);
        EXPECT_FALSE(grab->handle);
        // The length comes from the file alone, so it matches what the mixer test expects.
        EXPECT_NEAR(grab->length, 0.08f, 0.01f);
        EXPECT_FALSE(ClipOf(engine, "Broken"));
        EXPECT_FALSE(ClipOf(engine, "Missing"));
        EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    }
}

}  // namespace
}  // namespace audio_test
