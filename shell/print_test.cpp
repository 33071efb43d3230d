/*
 * Sends a picture or an HTML page to the device's printer and turns the outcome into log lines and
 * toasts. The three bound operations ask first whether printing is supported, so a device without
 * it is told at once and nothing is fetched or queued. The job then goes to the printer with a
 * callback that hands its result to Report. Fixed text and a page downloaded by a coroutine both
 * end in PrintHtml, while a picture has its own path with page options.
 */
#include "shell/print_test.h"

#include "core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "services/device_services.h"

namespace game {

namespace {

// The toast and log line of a finished job; printed says whether success is toasted too.
void Report(platform::Engine& engine, const platform::PrintResult& result, bool toastSuccess) {
    using Status = platform::PrintResult::Status;
    switch (result.status) {
        case Status::Printed:
            platform::Log::Info("Print job " + std::to_string(result.jobId) + " sent");
            // Only a picture job passes true; an HTML job that succeeds leaves just the log line,
            // while the other two outcomes are toasted either way.
            if (toastSuccess)
                platform::Devices(engine).toasts().Show(kToastPrinted);
            break;
        case Status::NotSupported:
            platform::Log::Warning("Printing is not supported: " + result.error);
            platform::Devices(engine).toasts().Show(kToastPrintUnsupported);
            break;
        case Status::Failed:
            platform::Log::Error("Printing failed: " + result.error);
            platform::Devices(engine).toasts().Show(kToastPrintFailed);
            break;
    }
}

}  // namespace

void PrintTest::OnPrintImage() {
    platform::Engine& e = engine();
    platform::Printer& printer = platform::Devices(e).printer();
    if (!printer.Supported()) {
        platform::Devices(e).toasts().Show(kToastPrintUnsupported);
        return;
    }
    // The dereference in the PrintImage call relies on this check.
    if (!image) {
        platform::Log::Error("Printing failed: there is no picture to print");
        platform::Devices(e).toasts().Show(kToastPrintFailed);
        return;
    }
    platform::PrintImageOptions options;
    options.monochrome = true;
    options.landscape = true;
    options.fill = true;
    // The callback holds the engine and not this component, so reporting doesn't depend on the
    // component still being there; the engine has to outlive the job.
    platform::Engine* ep = &e;
    printer.PrintImage(*image, kJobName, options,
                       [ep](const platform::PrintResult& r) { Report(*ep, r, true); });
}

// Doesn't ask whether printing is supported: OnPrintHtmlText and OnPrintHtmlFromUrl have done so
// by then.
void PrintTest::PrintHtml(const std::string& html) {
    platform::Engine* ep = &engine();
    platform::Devices(*ep).printer().PrintHtml(
        html, kJobName, [ep](const platform::PrintResult& r) { Report(*ep, r, false); });
}

void PrintTest::OnPrintHtmlText() {
    if (!platform::Devices(engine()).printer().Supported()) {
        platform::Devices(engine()).toasts().Show(kToastPrintUnsupported);
        return;
    }
    PrintHtml(kHtmlText);
}

void PrintTest::OnPrintHtmlFromUrl() {
    if (!platform::Devices(engine()).printer().Supported()) {
        platform::Devices(engine()).toasts().Show(kToastPrintUnsupported);
        return;
    }
    StartCoroutine(FetchAndPrint(pageUrl));
}

// Takes the address by value, so a change of pageUrl during the download affects neither the
// request nor the error text.
platform::Routine PrintTest::FetchAndPrint(std::string url) {
    platform::DownloadRequest page(url, platform::DownloadDecode::None);
    co_await platform::WaitUntil([&page] { return page.isDone(); });
    if (page.error()) {
        // Nothing to print: the printer is not asked.
        platform::Log::Error("Printing failed: the page " + url +
                             " couldn't be fetched: " + page.errorText());
        platform::Devices(engine()).toasts().Show(kToastPrintFailed);
        co_return;
    }
    const auto& bytes = page.bytes();
    // The bytes are passed on as they came, with no change of character encoding.
    PrintHtml(std::string(bytes.begin(), bytes.end()));
}

void PrintTest::Bind(platform::ComponentType& t) {
    platform::AddField(t, "image", &PrintTest::image);
    platform::AddField(t, "pageUrl", &PrintTest::pageUrl);
    platform::AddOperation(t, "OnPrintImage", &PrintTest::OnPrintImage);
    platform::AddOperation(t, "OnPrintHtmlText", &PrintTest::OnPrintHtmlText);
    platform::AddOperation(t, "OnPrintHtmlFromUrl", &PrintTest::OnPrintHtmlFromUrl);
}

}  // namespace game
