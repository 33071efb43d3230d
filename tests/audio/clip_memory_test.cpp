// A loaded clip holds its samples in the device's format and little besides: a 22 kHz mono
// file is converted to 44.1 kHz stereo, and the buffer that conversion worked in is several
// times the result.

#include <malloc.h>

#include <gtest/gtest.h>

#include "audio/audio_fixture.h"

namespace audio_test {
namespace {

using namespace platform;

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(ClipMemory, AClipHoldsItsConvertedSamplesOnly) {
    {
        // Under a sanitizer the heap's figures are not the system allocator's.
        const size_t before = HeapInUse();
        auto probe = std::make_unique<std::vector<char>>(8 << 20, 1);
        if (HeapInUse() < before + (8 << 20))
            GTEST_SKIP() << "the heap does not report its use";
    }
    MixerBackend mixer;
    const std::vector<uint8_t> wav = ToneWav(10.0f, 22050);
    const size_t before = HeapInUse();
    AudioClipPtr clip = mixer.LoadClipFromMemory(wav.data(), wav.size(), "ten seconds");
    ASSERT_TRUE(clip);
    const size_t added = HeapInUse() - before;
    // 44.1 kHz, two channels of 16 bits.
    const size_t samples = static_cast<size_t>(clip->length * 44100.0f) * 4;
    EXPECT_GT(added, samples / 2);
    EXPECT_LT(added, samples + samples / 8) << "added " << added << " for " << samples;
}

}  // namespace
}  // namespace audio_test
