/*
 * Brings a picture from the page's file chooser or from a drop into the game. The page's listeners
 * are installed once; they read the file, copy its bytes into the module's heap and call
 * jigsaw_picture_given, which hands them to Given. Given keeps the picture and reports: a
 * chooser's result to the callback stored by Pick, a drop's to the receiver or else to SDL's event
 * queue. The page holds a bare pointer to the picker, set by the constructor and cleared by the
 * destructor, because a read may end after the picker is gone.
 */
#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <span>

#include "core/log.h"
#include "formats/picture.h"
#include "services/picker/added_pictures.h"
#include "services/picker/browser_picker.h"

namespace platform {
namespace {

// The page's side: one hidden file chooser, and drops anywhere on the page, both handed to
// the picker named last (none: what comes is let go).
// clang-format off
EM_JS(void, jigsaw_picker_listen, (void* picker, double maxBytes), {
    Module.jigsawPicker = picker;
    if (Module.jigsawPickerInput)
        return;
    const give = (dropped, data, size, name, error) => {
        const to = Module.jigsawPicker;
        if (!to) {
            // Given, which would have freed the buffer, is not reached on this path.
            if (data)
                _free(data);
            return;
        }
        _jigsaw_picture_given(to, dropped ? 1 : 0, data, size, allocateUTF8(name || ""),
                              error ? allocateUTF8(error) : 0);
    };
    // Read by the page; one too large for the game is refused by its size, unread.
    const hand = (file, dropped) => {
        if (file.size > maxBytes) {
            // Null data with a size above the limit is what Given reports as TooLarge.
            give(dropped, 0, file.size, file.name, "");
            return;
        }
        file.arrayBuffer().then(
            (buffer) => {
                const bytes = new Uint8Array(buffer);
                const data = _malloc(Math.max(1, bytes.length));
                if (!data) {
                    // Size 0 with null data makes Given report Unreadable with this text.
                    give(dropped, 0, 0, file.name, "there is no memory left for the picture");
                    return;
                }
                new Uint8Array(wasmMemory.buffer, data, bytes.length).set(bytes);
                give(dropped, data, bytes.length, file.name, "");
            },
            (error) => give(dropped, 0, 0, file.name,
                            "the page could not read it: " + ((error && error.message) || error)));
    };
    const input = document.createElement("input");
    input.type = "file";
    input.accept = "image/*";
    input.id = "jigsaw-picture-input";
    input.style.display = "none";
    input.addEventListener("change", () => {
        const file = input.files && input.files[0];
        input.value = "";
        if (file)
            hand(file, false);
        else
            give(false, 0, -1, "", "");
    });
    input.addEventListener("cancel", () => give(false, 0, -1, "", ""));
    document.body.appendChild(input);
    Module.jigsawPickerInput = input;
    document.addEventListener("dragover", (e) => {
        if (e.dataTransfer && Array.from(e.dataTransfer.types).includes("Files")) {
            // Unless dragover is cancelled, the browser does not let the page take the drop.
            e.preventDefault();
            e.dataTransfer.dropEffect = "copy";
        }
    });
    document.addEventListener("drop", (e) => {
        const files = e.dataTransfer && e.dataTransfer.files;
        if (!files || files.length === 0)
            return;
        e.preventDefault();
        hand(files[0], true);
    });
});
// clang-format on

// A browser opens a file chooser only soon after a touch or a click: the button's own press.
// clang-format off
EM_JS(void, jigsaw_picker_open, (), {
    if (Module.jigsawPickerInput)
        Module.jigsawPickerInput.click();
});
// clang-format on

// clang-format off
EM_JS(void, jigsaw_picker_keep, (), {
    if (Module.jigsawStorage)
        Module.jigsawStorage.write();
});
// clang-format on

}  // namespace

BrowserPicturePicker::BrowserPicturePicker() {
    // The first call's limit stays with the listeners; a later call only changes the picker they
    // report to.
    jigsaw_picker_listen(this, static_cast<double>(kMaxPictureFileBytes));
}

BrowserPicturePicker::~BrowserPicturePicker() {
    // The chooser and the listeners stay on the page for a later picker; the 0.0 is not used,
    // since the call returns early once they exist.
    jigsaw_picker_listen(nullptr, 0.0);
}

void BrowserPicturePicker::Pick(std::function<void(const PickedPicture&)> done) {
    if (auto earlier = std::move(pending_))
        earlier({PickedPicture::Status::Cancelled, {}, {}, PictureProblem::None, {}});
    // Stored before the chooser opens, as Given looks for the callback here.
    pending_ = std::move(done);
    jigsaw_picker_open();
}

void BrowserPicturePicker::Given(bool dropped, uint8_t* data, double size, const std::string& name,
                                 const std::string& error) {
    // Frees the page's _malloc buffer on each way out, early returns included.
    const std::unique_ptr<uint8_t, decltype(&std::free)> owned(data, &std::free);
    PickedPicture picked;
    picked.name = name;
    // Tested before data, which is null here too: a closed chooser would otherwise count as a
    // refusal.
    if (size < 0) {
        picked.status = PickedPicture::Status::Cancelled;
    } else if (!data) {
        picked.status = PickedPicture::Status::Refused;
        // Compared as double, the type the page's file size comes in. The shift turns bytes into
        // whole MB: a limit of 5242880 would read as 5.
        if (size > static_cast<double>(kMaxPictureFileBytes)) {
            picked.problem = PictureProblem::TooLarge;
            picked.error =
                "the picture is larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MB";
        } else {
            picked.problem = PictureProblem::Unreadable;
            picked.error = error;
        }
    } else {
        const KeptPicture kept =
            KeepAddedPicture(std::span<const uint8_t>(data, static_cast<size_t>(size)), name);
        if (kept) {
            picked.status = PickedPicture::Status::Picked;
            picked.file = kept.file;
            Log::Info("Picture added: " + kept.file.string());
            // Until the page's storage writes, the new file is only in the page's memory.
            jigsaw_picker_keep();
        } else {
            picked.status = PickedPicture::Status::Refused;
            picked.problem = kept.problem;
            picked.error = kept.error;
        }
    }
    if (picked.status == PickedPicture::Status::Refused)
        Log::Warning("The picture " + name + " can't be added: " + picked.error);
    // A drop leaves pending_ alone, so one that arrives while the chooser is open doesn't answer
    // the Pick.
    if (!dropped) {
        if (auto done = std::move(pending_))
            done(picked);
        return;
    }
    // The receiver hears of refusals as well; without one, a refused drop ends in the log.
    if (receiver_) {
        receiver_(picked);
        return;
    }
    if (picked.status != PickedPicture::Status::Picked)
        return;
    // Where nobody takes it, it is a file dropped on the window, as on the desktop.
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    // Whoever handles SDL_DROPFILE releases the name with SDL_free, so it has to come from SDL's
    // allocator.
    event.drop.file = SDL_strdup(picked.file.c_str());
    // Anything but 1 means the event was filtered out or failed to queue, so no handler will free
    // the name.
    if (SDL_PushEvent(&event) != 1)
        SDL_free(event.drop.file);
}

}  // namespace platform

// Called by the page.
extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_picture_given(platform::BrowserPicturePicker* picker,
                                                          int dropped, uint8_t* data, double size,
                                                          char* name, char* error) {
    const std::string nameText = name ? name : "";
    const std::string errorText = error ? error : "";
    // The page allocated both strings for this call; the copies above outlive them.
    std::free(name);
    std::free(error);
    if (picker)
        picker->Given(dropped != 0, data, size, nameText, errorText);
    else
        std::free(data);
}
