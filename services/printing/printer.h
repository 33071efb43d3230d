#pragma once
// The device's print service. A phone build plugs in its own; the desktop prints through
// CUPS (cups_printer.h).

#include <functional>
#include <string>

#include "core/texture.h"

namespace platform {

struct PrintImageOptions {
    bool monochrome = false;
    bool landscape = false;
    // Scale the picture to fill the page (cropping what falls outside) instead of fitting.
    bool fill = false;
};

struct PrintResult {
    enum class Status {
        Printed,       // the job was accepted
        NotSupported,  // no printer, or none that takes this kind of document
        Failed,        // the printer was asked and the job did not go through
    };
    Status status = Status::Failed;
    std::string error;  // why, when not Printed
    int jobId = 0;      // when Printed, where the service numbers its jobs
};

class Printer {
  public:
    virtual ~Printer() = default;
    // Whether there is a printer to send jobs to.
    virtual bool Supported() = 0;
    virtual void PrintImage(const Texture& picture, const std::string& jobName,
                            const PrintImageOptions& options,
                            std::function<void(const PrintResult&)> done) = 0;
    // An HTML page given as its text; a printer that does not take HTML answers NotSupported.
    virtual void PrintHtml(const std::string& html, const std::string& jobName,
                           std::function<void(const PrintResult&)> done) = 0;
};

class NullPrinter : public Printer {
  public:
    bool Supported() override { return false; }
    void PrintImage(const Texture&, const std::string&, const PrintImageOptions&,
                    std::function<void(const PrintResult&)> done) override {
        if (done)
            done({PrintResult::Status::NotSupported, "there is no printer here", 0});
    }
    void PrintHtml(const std::string&, const std::string&,
                   std::function<void(const PrintResult&)> done) override {
        if (done)
            done({PrintResult::Status::NotSupported, "there is no printer here", 0});
    }
};

}  // namespace platform
