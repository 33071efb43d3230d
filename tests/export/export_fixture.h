/*
 * Gives each test its own place on disk and a fixed time, then puts the process-wide settings back
 * when the test ends. The constructor redirects the data root, stops the clock, quiets the log and
 * installs a recording gallery in the engine; the destructor reverses the global changes and
 * deletes the folder. A gallery request is noted first and then either refused or carried out
 * under the pictures folder, so a test can compare what was asked with the files that resulted.
 */
#pragma once
// An engine whose data folder and Pictures folder are fresh temporary folders, the local
// clock stopped at 14:05:09 on 3 July 2024, drawn toasts, and services a test can swap for
// ones that record or refuse.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/log.h"
#include "formats/picture_codec.h"
#include "platform/files.h"
#include "platform/scene/engine.h"
#include "services/device_services.h"
#include "services/gallery/folder_gallery.h"

namespace export_test {

namespace fs = std::filesystem;

inline platform::LocalDateTime July3rd(int second = 9) {
    platform::LocalDateTime t;
    t.year = 2024;
    t.month = 7;
    t.day = 3;
    t.hour = 14;
    t.minute = 5;
    t.second = second;
    return t;
}

// A gallery that remembers what it was asked and then does what the real one does, or fails.
class RecordingGallery : public platform::Gallery {
  public:
    RecordingGallery(fs::path pictures, bool fail) : real_(std::move(pictures)), fail_(fail) {}
    struct Request {
        fs::path file;
        std::string album, name;
    };
    std::vector<Request> requests;

    void SaveImageFile(const fs::path& file, const std::string& album, const std::string& name,
                       std::function<void(const platform::GalleryResult&)> done) override {
        // Noted before the outcome is decided, so refused requests count as well.
        requests.push_back({file, album, name});
        if (fail_) {
            // The refusal is delivered before the call returns, and the real gallery isn't
            // reached, so no file appears.
            done({false, {}, "permission refused"});
            return;
        }
        real_.SaveImageFile(file, album, name, std::move(done));
    }

  private:
    platform::FolderGallery real_;
    bool fail_;
};

struct ExportFixture : ::testing::Test {
    fs::path root, data, pictures;
    platform::Engine engine;
    // Borrowed: the engine's device services own the object. UseGallery replaces it, and the
    // earlier recorder's requests are then no longer available.
    RecordingGallery* gallery = nullptr;
    platform::LogCapture log;

    ExportFixture() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("jigsaw-export-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // Clears what a crashed run with the same process number may have left behind.
        fs::remove_all(root);
        data = root / "data";
        pictures = root / "Pictures";
        platform::SetDataRoot(data);
        platform::FixLocalTime(July3rd());
        UseGallery(false);
        platform::Log::SetQuiet(true);
    }
    ~ExportFixture() override {
        platform::FixLocalTime(std::nullopt);
        platform::SetDataRoot({});
        platform::Log::SetQuiet(false);
        // With an error code, a failed removal can't throw out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void UseGallery(bool failing) {
        auto g = std::make_unique<RecordingGallery>(pictures, failing);
        // Taken before the move, which leaves g empty.
        gallery = g.get();
        platform::Devices(engine).set_gallery(std::move(g));
    }

    std::vector<std::string> Toasts() { return platform::Devices(engine).toastQueue()->history(); }

    // Files directly in a folder, by name.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> out;
        // A missing folder yields an empty list instead of an exception.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            out.push_back(e.path().filename().string());
        // Directory order is unspecified, so sorting makes comparisons stable. A name ending in
        // "-2.png" comes before its plain ".png" twin, because '-' sorts before '.'.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Red rises with x and green with y, so pixels differ by position; at width 8, red runs from 0
    // to 0.875.
    static platform::TexturePtr Picture(int w = 8, int h = 6) {
        auto t = std::make_shared<platform::Texture>(w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t->SetPixel(x, y, {x / float(w), y / float(h), 0.25f, 1.0f});
        return t;
    }
};

}  // namespace export_test
