// The browser's downloads: a "file://" address is read from the page's own file system as any
// picture file is; the browser build fetches no web addresses and says so. There are no
// threads to wait on: a request has finished by the time it is made.
#include <algorithm>
#include <cctype>
#include <optional>

#include "formats/picture_codec.h"
#include "platform/files.h"
#include "services/download/download.h"

namespace platform {

struct DownloadRequest::Shared {
    std::string url;
    DownloadResult result;
};

namespace {

using Shared = DownloadRequest::Shared;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The path of "file:///a%20b" or "file://localhost/a", escapes decoded; empty when the address
// names another host or holds a broken escape.
std::string FilePathOf(const std::string& url) {
    std::string rest = url.substr(7);
    if (Lower(rest.substr(0, 9)) == "localhost")
        rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/')
        return {};
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        if (i + 2 >= rest.size() || HexValue(rest[i + 1]) < 0 || HexValue(rest[i + 2]) < 0)
            return {};
        path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
        i += 2;
    }
    return path;
}

void Fail(DownloadResult& r, PictureProblem problem, std::string text) {
    r.error = true;
    r.problem = problem;
    r.errorText = std::move(text);
    r.bytes.clear();
    r.texture.reset();
}

DownloadResult Run(const std::string& url, DownloadDecode decode, const DecodeLimits& limits) {
    DownloadResult r;
    const std::string scheme = Lower(url.substr(0, 8));
    if (scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0) {
        Fail(r, PictureProblem::RefusedAddress,
             "the browser version of the game does not fetch web addresses: " + url);
        return r;
    }
    if (scheme.rfind("file://", 0) != 0) {
        Fail(r, PictureProblem::RefusedAddress,
             "unsupported address (only file:// addresses are read here): " + url);
        return r;
    }
    const std::string path = FilePathOf(url);
    if (path.empty()) {
        Fail(r, PictureProblem::Missing, "the address names no file: " + url);
        return r;
    }
    FileRefusal refusal = FileRefusal::None;
    std::string error;
    std::optional<std::vector<uint8_t>> bytes =
        ReadBoundedFile(path, kMaxDownloadBytes, &refusal, &error, nullptr);
    if (!bytes) {
        if (refusal == FileRefusal::NotARegularFile && error == "it is a folder")
            Fail(r, PictureProblem::NotARegularFile,
                 "the address names a folder, not a picture: " + url);
        else if (refusal == FileRefusal::TooLarge)
            Fail(r, PictureProblem::TooLarge,
                 "the file is larger than the " + std::to_string(kMaxDownloadBytes >> 20) +
                     " MB limit: " + url);
        else
            Fail(r, ProblemOfRefusal(refusal), "cannot read " + path + ": " + error);
        return r;
    }
    r.bytes = std::move(*bytes);
    if (decode == DownloadDecode::Texture) {
        DecodedImage image = DecodeImage(r.bytes, limits);
        if (image)
            r.texture = std::move(image.texture);
        else
            Fail(r, image.problem,
                 "the download is not a usable picture (" + image.error + "): " + url);
    }
    return r;
}

}  // namespace

DownloadResult DownloadBlocking(const std::string& url, DownloadDecode decode,
                                const DownloadTimeouts&, const DecodeLimits& limits) {
    return Run(url, decode, limits);
}

DownloadRequest::DownloadRequest(std::string url, DownloadDecode decode, const DownloadTimeouts&,
                                 const DecodeLimits& limits)
    : shared_(std::make_shared<Shared>()) {
    shared_->url = std::move(url);
    shared_->result = Run(shared_->url, decode, limits);
}

DownloadRequest::~DownloadRequest() = default;

DownloadRequest::DownloadRequest(DownloadRequest&&) noexcept = default;

DownloadRequest& DownloadRequest::operator=(DownloadRequest&&) noexcept = default;

void DownloadRequest::Stop() {
    shared_.reset();
}

const std::string& DownloadRequest::url() const {
    static const std::string kNone;
    return shared_ ? shared_->url : kNone;
}

bool DownloadRequest::isDone() const {
    return true;
}

void DownloadRequest::Wait() {}

const DownloadResult* DownloadRequest::Finished() const {
    return shared_ ? &shared_->result : nullptr;
}

bool DownloadRequest::error() const {
    const DownloadResult* r = Finished();
    return r && r->error;
}

const std::string& DownloadRequest::errorText() const {
    static const std::string kNone;
    const DownloadResult* r = Finished();
    return r ? r->errorText : kNone;
}

PictureProblem DownloadRequest::problem() const {
    const DownloadResult* r = Finished();
    return r ? r->problem : PictureProblem::None;
}

long DownloadRequest::httpStatus() const {
    return 0;
}

const std::vector<uint8_t>& DownloadRequest::bytes() const {
    static const std::vector<uint8_t> kNone;
    const DownloadResult* r = Finished();
    return r ? r->bytes : kNone;
}

TexturePtr DownloadRequest::texture() const {
    const DownloadResult* r = Finished();
    return r ? r->texture : nullptr;
}

}  // namespace platform
