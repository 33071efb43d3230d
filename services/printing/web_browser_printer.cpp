#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "formats/png_encoder.h"
#include "services/printing/browser_printer.h"

namespace platform {
namespace {

// A frame out of sight holds the page to print; its print dialog opens once its pictures
// have loaded, and the frame goes a minute later.
// clang-format off
EM_JS(void, jigsaw_print_page, (const char* html, const uint8_t* picture, size_t pictureSize), {
    let page = UTF8ToString(html);
    let url = "";
    if (picture) {
        url = URL.createObjectURL(
            new Blob([HEAPU8.slice(picture, picture + pictureSize)], {type: "image/png"}));
        page = page.replace("JIGSAW_PICTURE", url);
    }
    const frame = document.createElement("iframe");
    // Nothing in the page runs (an HTML page may come from any address); the game's side
    // still reaches it to open the dialog.
    frame.setAttribute("sandbox", "allow-same-origin allow-modals");
    frame.setAttribute("aria-hidden", "true");
    frame.style.cssText =
        "position:fixed;right:0;bottom:0;width:0;height:0;border:0;visibility:hidden";
    frame.onload = () => {
        const view = frame.contentWindow;
        const pictures = Array.from(frame.contentDocument.images);
        const open = () => {
            view.focus();
            view.print();
            setTimeout(() => {
                frame.remove();
                if (url)
                    URL.revokeObjectURL(url);
            }, 60000);
        };
        Promise.all(pictures.map((p) => p.complete ? null : new Promise((done) => {
            p.onload = done;
            p.onerror = done;
        }))).then(open);
    };
    frame.srcdoc = page;
    document.body.appendChild(frame);
});
// clang-format on

std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

void BrowserPrinter::PrintImage(const Texture& picture, const std::string& jobName,
                                const PrintImageOptions& options,
                                std::function<void(const PrintResult&)> done) {
    const std::vector<uint8_t> png = EncodePNG(picture);
    if (png.empty()) {
        if (done)
            done({PrintResult::Status::Failed, "the picture could not be encoded", 0});
        return;
    }
    // The picture alone on the page, fitted into it or filling it (cut at the edges), in the
    // page's direction and colours asked for.
    const std::string page =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + Escaped(jobName) +
        "</title><style>@page { size: " + (options.landscape ? "landscape" : "portrait") +
        "; margin: 0 } html, body { margin: 0; height: 100% } img { display: block; width: "
        "100vw; height: 100vh; object-fit: " +
        (options.fill ? "cover" : "contain") + ";" +
        (options.monochrome ? " filter: grayscale(1);" : "") +
        " }</style></head><body><img src=\"JIGSAW_PICTURE\" alt=\"\"></body></html>";
    jigsaw_print_page(page.c_str(), png.data(), png.size());
    if (done)
        done({PrintResult::Status::Printed, {}, 0});
}

void BrowserPrinter::PrintHtml(const std::string& html, const std::string&,
                               std::function<void(const PrintResult&)> done) {
    jigsaw_print_page(html.c_str(), nullptr, 0);
    if (done)
        done({PrintResult::Status::Printed, {}, 0});
}

}  // namespace platform
