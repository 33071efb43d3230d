#pragma once
// The browser's printing: the page cannot reach a printer itself, so a picture (or an HTML
// page) is laid out in a frame of its own and the browser's print dialog opened on it; the
// player chooses the printer there, or a PDF. The job counts as sent once the dialog is
// asked for: the page is never told whether the player printed or cancelled.

#include "services/printing/printer.h"

namespace platform {

class BrowserPrinter : public Printer {
  public:
    bool Supported() override { return true; }
    void PrintImage(const Texture& picture, const std::string& jobName,
                    const PrintImageOptions& options,
                    std::function<void(const PrintResult&)> done) override;
    void PrintHtml(const std::string& html, const std::string& jobName,
                   std::function<void(const PrintResult&)> done) override;
};

}  // namespace platform
