/*
 * Sends a picture or an HTML text to a CUPS destination as a job holding one document. PrintImage
 * encodes the picture as PNG and PrintHtml passes its text as it is; both go through
 * PrintDocument, which finds the destination, connects, checks the format, creates the job and
 * sends the bytes, in that order, giving up at the first step that fails. All of it runs within
 * the call, so done is called before PrintImage or PrintHtml returns. The address is the only
 * state kept: the destination is looked up afresh each time.
 */
#include "services/printing/cups_printer.h"

#include <cups/cups.h>

#include <memory>

#include "formats/png_encoder.h"

namespace platform {

namespace {

// Bounds the connecting alone, not the sending that follows.
constexpr int kConnectTimeoutMs = 5000;

// The destination: the one at the address, or CUPS's default, or its first. The caller
// frees it with cupsFreeDests(1, dest).
cups_dest_t* FindDestination(const std::string& uri) {
    // With an address there is no falling back to another printer.
    if (!uri.empty())
        return cupsGetDestWithURI(nullptr, uri.c_str());
    if (cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr))
        return d;
    cups_dest_t* all = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &all);
    cups_dest_t* first = nullptr;
    // Copied out so that the whole list can be freed below; with no destinations first stays null.
    if (count > 0)
        cupsCopyDest(&all[0], 0, &first);
    cupsFreeDests(count, all);
    return first;
}

struct DestFree {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct InfoFree {
    void operator()(cups_dinfo_t* i) const { cupsFreeDestInfo(i); }
};
struct HttpClose {
    void operator()(http_t* h) const { httpClose(h); }
};

// Adds CUPS's own text when it has one: "the printer refused the job" with "Forbidden" gives "the
// printer refused the job: Forbidden".
std::string LastError(const char* what) {
    const char* text = cupsLastErrorString();
    return std::string(what) + (text && *text ? std::string(": ") + text : std::string());
}

}  // namespace

// Only looks a destination up; whether it answers and what it takes shows in PrintDocument.
bool CupsPrinter::Supported() {
    std::unique_ptr<cups_dest_t, DestFree> dest(FindDestination(uri_));
    return dest != nullptr;
}

PrintResult CupsPrinter::PrintDocument(
    const std::string& bytes, const std::string& format, const std::string& jobName,
    const std::vector<std::pair<std::string, std::string>>& options) {
    using Status = PrintResult::Status;
    // dest, http and info are released in reverse order, so the description goes before the
    // connection and the connection before the destination.
    std::unique_ptr<cups_dest_t, DestFree> dest(FindDestination(uri_));
    if (!dest)
        return {Status::NotSupported, "no printer is set up", 0};
    char resource[1024] = {};
    // A printer given by its address is spoken to directly; CUPS's own queues through CUPS.
    const unsigned flags = uri_.empty() ? CUPS_DEST_FLAGS_NONE : CUPS_DEST_FLAGS_DEVICE;
    std::unique_ptr<http_t, HttpClose> http(cupsConnectDest(dest.get(), flags, kConnectTimeoutMs,
                                                            nullptr, resource, sizeof resource,
                                                            nullptr, nullptr));
    if (!http)
        return {Status::Failed, LastError("the printer doesn't answer"), 0};
    std::unique_ptr<cups_dinfo_t, InfoFree> info(cupsCopyDestInfo(http.get(), dest.get()));
    if (!info)
        return {Status::Failed, LastError("the printer doesn't describe itself"), 0};
    // Asked before a job is created, so an unsuitable format leaves nothing in the queue.
    if (!cupsCheckDestSupported(http.get(), dest.get(), info.get(), "document-format",
                                format.c_str())) {
        return {Status::NotSupported, "the printer doesn't take " + format, 0};
    }
    // cupsAddOption allocates the list and returns its new length; a repeated name replaces the
    // earlier value.
    cups_option_t* list = nullptr;
    int count = 0;
    for (const auto& [name, value] : options)
        count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    int job = 0;
    ipp_status_t created =
        cupsCreateDestJob(http.get(), dest.get(), info.get(), &job, jobName.c_str(), count, list);
    // Statuses up to this one are successes, including those where the printer ignored or replaced
    // an option.
    if (created > IPP_STATUS_OK_CONFLICTING || job <= 0) {
        cupsFreeOptions(count, list);
        return {Status::Failed, LastError("the printer refused the job"), 0};
    }
    // The final 1 marks this as the job's last document; HTTP_STATUS_CONTINUE means the printer is
    // ready for the bytes.
    http_status_t started = cupsStartDestDocument(http.get(), dest.get(), info.get(), job,
                                                  jobName.c_str(), format.c_str(), 0, nullptr, 1);
    cupsFreeOptions(count, list);
    if (started != HTTP_STATUS_CONTINUE) {
        // The job exists by now but has no document, so it is withdrawn.
        cupsCancelDestJob(http.get(), dest.get(), job);
        return {Status::Failed, LastError("the document couldn't be sent"), 0};
    }
    bool written =
        cupsWriteRequestData(http.get(), bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
    // Called even after a failed write, to end the request that was begun.
    ipp_status_t finished = cupsFinishDestDocument(http.get(), dest.get(), info.get());
    if (!written || finished > IPP_STATUS_OK_CONFLICTING)
        return {Status::Failed, LastError("the printer didn't take the document"), 0};
    // Printed here means the document was accepted, not that paper came out.
    return {Status::Printed, {}, job};
}

void CupsPrinter::PrintImage(const Texture& picture, const std::string& jobName,
                             const PrintImageOptions& options,
                             std::function<void(const PrintResult&)> done) {
    PrintResult result;
    // done is called outside the try, so an exception of its own isn't taken for a failed print
    // and doesn't make it run twice.
    try {
        std::vector<uint8_t> png = EncodePNG(picture);
        std::vector<std::pair<std::string, std::string>> job;
        job.emplace_back("print-color-mode", options.monochrome ? "monochrome" : "color");
        // 4 is landscape, 3 portrait.
        job.emplace_back("orientation-requested", options.landscape ? "4" : "3");
        job.emplace_back("print-scaling", options.fill ? "fill" : "fit");
        // Built from a range, so the PNG's zero bytes don't cut the string short.
        result = PrintDocument(std::string(png.begin(), png.end()), "image/png", jobName, job);
    } catch (const std::exception& e) {
        result = {PrintResult::Status::Failed, e.what(), 0};
    }
    if (done)
        done(result);
}

void CupsPrinter::PrintHtml(const std::string& html, const std::string& jobName,
                            std::function<void(const PrintResult&)> done) {
    // With no options, the job is left to the destination's defaults.
    PrintResult result = PrintDocument(html, "text/html", jobName, {});
    if (done)
        done(result);
}

}  // namespace platform
