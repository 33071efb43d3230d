#pragma once
// The browser's picker: the page's file chooser for pictures (<input type=file
// accept=image/*>; a phone offers its camera and gallery there), and files dropped on the
// page. Either is read by the page, checked and kept in the game's store of added pictures
// (added_pictures.h), which the browser keeps between visits.

#include <cstdint>
#include <functional>
#include <string>

#include "services/picker/picture_picker.h"

namespace platform {

class BrowserPicturePicker : public PicturePicker {
  public:
    // Listens for drops on the page from now on.
    BrowserPicturePicker();
    ~BrowserPicturePicker() override;
    BrowserPicturePicker(const BrowserPicturePicker&) = delete;
    BrowserPicturePicker& operator=(const BrowserPicturePicker&) = delete;

    bool Supported() override { return true; }
    void Pick(std::function<void(const PickedPicture&)> done) override;
    void set_receiver(std::function<void(const PickedPicture&)> receiver) override {
        receiver_ = std::move(receiver);
    }

    // From the page: a file chosen (dropped: on the page), its bytes (owned from now on, freed
    // here) or, without them, its size when it was too large to read or the error reading it;
    // a negative size: the chooser was closed without a choice.
    void Given(bool dropped, uint8_t* data, double size, const std::string& name,
               const std::string& error);

  private:
    std::function<void(const PickedPicture&)> pending_;
    std::function<void(const PickedPicture&)> receiver_;
};

}  // namespace platform
