#pragma once
// The desktop's printing: CUPS. Printing is supported when a destination exists: the one
// named by an address given here (tests point it at a local IPP printer), else the user's
// default destination, else the first one CUPS lists. Jobs are sent at once; a printer that
// does not take a document's format answers NotSupported instead of printing garbage.

#include <string>

#include "services/printing/printer.h"

namespace platform {

class CupsPrinter : public Printer {
  public:
    // printerUri: an "ipp://" or "ipps://" address of one printer; empty for CUPS's own list.
    explicit CupsPrinter(std::string printerUri = {}) : uri_(std::move(printerUri)) {}

    bool Supported() override;
    void PrintImage(const Texture& picture, const std::string& jobName,
                    const PrintImageOptions& options,
                    std::function<void(const PrintResult&)> done) override;
    void PrintHtml(const std::string& html, const std::string& jobName,
                   std::function<void(const PrintResult&)> done) override;

    // One document as one job, in that format, with "name=value" options.
    PrintResult PrintDocument(const std::string& bytes, const std::string& format,
                              const std::string& jobName,
                              const std::vector<std::pair<std::string, std::string>>& options);

  private:
    std::string uri_;
};

}  // namespace platform
