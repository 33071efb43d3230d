#pragma once
// The device's own picker of pictures: a phone's camera and gallery, a browser's file
// chooser. A picture chosen there is checked as any picture file is and kept in the game's
// own store (added_pictures.h), so later runs find it again. The desktop has none (its
// library lists the Pictures folder and opens typed paths): the library then offers no
// "Add a picture".

#include <filesystem>
#include <functional>
#include <string>

#include "formats/picture_problem.h"

namespace platform {

struct PickedPicture {
    enum class Status {
        Picked,     // kept in the store: file
        Cancelled,  // the player closed the picker without a choice
        Refused,    // not a picture the game can use, or it could not be kept: problem, error
    };
    Status status = Status::Cancelled;
    std::filesystem::path file;
    std::string name;  // as the device named it
    PictureProblem problem = PictureProblem::None;
    std::string error;  // for the log
};

class PicturePicker {
  public:
    virtual ~PicturePicker() = default;
    virtual bool Supported() = 0;
    // Opens the picker. done runs once, on the main thread, usually during a later frame; a
    // second Pick before the first has answered answers the first as cancelled.
    virtual void Pick(std::function<void(const PickedPicture&)> done) = 0;
    // Pictures the player hands over unasked (dropped on the page) go to receiver while one
    // is set; without one, to the window as a dropped file.
    virtual void set_receiver(std::function<void(const PickedPicture&)> receiver) {
        (void)receiver;
    }
};

class NullPicturePicker : public PicturePicker {
  public:
    bool Supported() override { return false; }
    void Pick(std::function<void(const PickedPicture&)> done) override {
        if (done)
            done({PickedPicture::Status::Cancelled,
                  {},
                  {},
                  PictureProblem::None,
                  "there is no picture picker here"});
    }
};

}  // namespace platform
