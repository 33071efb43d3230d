#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "audio/audio_fixture.h"
#include "core/log.h"
#include "platform/audio/late_clips.h"
#include "platform/scene/engine.h"

namespace audio_test {
namespace {

using namespace platform;

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The mixer outlives the engine, as in the application.
struct LateClipsTest : ::testing::Test {
    MixerBackend mixer;
    Engine engine;
    TempFolder folder;
    LateClips late{mixer.ClipLoader()};

    LateClipsTest() { engine.set_audio(&mixer); }
    AudioSource* Source(const AudioClipPtr& clip, bool loop) {
        auto* source = engine.CreateObject("Player")->AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = loop;
        return source;
    }
};

// The clip handed out at once is silent; once its file is there the same object gets the
// sound and its length, and is forgotten.
TEST_F(LateClipsTest, ClipGetsItsSoundOnceTheFileArrives) {
    const auto file = folder.path / "music.wav";
    AudioClipPtr clip = late.Add("sounds/music.wav", file);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "sounds/music.wav");
    EXPECT_FALSE(clip->handle);
    EXPECT_TRUE(late.Deliver().empty());
    EXPECT_FALSE(late.empty());

    WriteFile(file, ToneWav(1.0f));
    LogCapture log;
    const std::vector<AudioClipPtr> arrived = late.Deliver();
    EXPECT_TRUE(log.ContainsText("Sound sounds/music.wav has arrived"));
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0], clip);
    EXPECT_TRUE(clip->handle);
    EXPECT_NEAR(clip->length, 1.0f, 0.05f);
    EXPECT_EQ(clip->name, "sounds/music.wav");
    EXPECT_TRUE(late.empty());
}

// A clip nobody holds any more, and a file that arrives damaged, are forgotten; the damaged
// one stays silent and says so.
TEST_F(LateClipsTest, DroppedClipsAndDamagedFilesAreForgotten) {
    late.Add("sounds/gone.wav", folder.path / "gone.wav");
    const auto damaged = folder.path / "damaged.wav";
    AudioClipPtr kept = late.Add("sounds/damaged.wav", damaged);
    WriteFile(folder.path / "gone.wav", ToneWav(0.5f));
    WriteFile(damaged, {'R', 'I', 'F', 'F', 1, 2, 3});
    LogCapture log;
    Log::SetQuiet(true);
    EXPECT_TRUE(late.Deliver().empty());
    Log::SetQuiet(false);
    EXPECT_TRUE(late.empty());
    EXPECT_FALSE(kept->handle);
    EXPECT_TRUE(log.ContainsText("Sound sounds/damaged.wav arrived but can't be read"));
}

// A looping source that was playing the silent clip starts again and is heard; one that was
// stopped, or plays it once, is left alone.
TEST_F(LateClipsTest, LoopingSourcesOfAnArrivedClipStartAgain) {
    const auto file = folder.path / "music.wav";
    AudioClipPtr clip = late.Add("sounds/music.wav", file);
    AudioSource* music = Source(clip, true);
    AudioSource* stopped = Source(clip, true);
    AudioSource* once = Source(clip, false);
    music->Play();
    stopped->Play();
    stopped->Stop();
    once->Play();
    WriteFile(file, ToneWav(1.0f));
    ReplayArrived(engine, late.Deliver());
    EXPECT_EQ(music->playCount(), 2);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(stopped->playCount(), 1);
    EXPECT_EQ(once->playCount(), 1);
}

}  // namespace
}  // namespace audio_test
