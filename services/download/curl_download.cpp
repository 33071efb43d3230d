/*
 * Fetches one http, https or file address into memory within limits of size and time, and can turn
 * the bytes into a texture. MakeShared builds the state, Run does the whole transfer or file read
 * on a worker thread (on the caller's for DownloadBlocking), and Fail or Decode settles the
 * result. The worker owns that result until it stores done; the accessors for it go through
 * Finished, which gives nothing before then. Cancelling runs the other way: Stop sets cancel and
 * wakes curl's poll, then joins the worker or, after a bounded wait, leaves it to finish with its
 * own share of the state.
 */
#include "services/download/download.h"

#include <SDL2/SDL_thread.h>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/files.h"
#include "formats/picture_codec.h"

namespace platform {

// State shared by a request and its worker. The address, limits and multi handle are set before
// the thread starts and not reassigned after; cancel and done are the two flags that cross
// threads, and the rest is the worker's until done is set.
struct DownloadRequest::Shared {
    std::string url;
    DownloadDecode decode = DownloadDecode::None;
    DownloadTimeouts timeouts;
    DecodeLimits limits;
    bool local = false;  // a "file://" address, read by ReadLocal
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    // Kept here and not inside Run so that Stop can wake it from another thread; it lives until
    // the last share goes.
    CURLM* multi = nullptr;
    DownloadResult result;
    // Set by OnData, since curl reports its abort only as a general write error.
    bool tooLarge = false;
    std::string statusLine;

    ~Shared() {
        if (multi)
            curl_multi_cleanup(multi);
    }
};

namespace {

using Shared = DownloadRequest::Shared;

// How long destroying an unfinished request waits for its worker before letting it go.
constexpr int kStopWaitMs = 1500;

void InitCurlOnce() {
    // Requests may be made from several threads at once, and the global setup must run a single
    // time before other curl calls.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool AllowedScheme(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0 ||
           head.rfind("file://", 0) == 0;
}

bool IsFileAddress(const std::string& url) {
    std::string head = url.substr(0, 7);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head == "file://";
}

// The local path a "file://" address names, escapes decoded; empty when it cannot be parsed.
std::string FilePathOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed)
        return {};
    std::string path;
    char* text = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_PATH, &text, CURLU_URLDECODE) == CURLUE_OK && text) {
        path = text;
    }
    curl_free(text);
    curl_url_cleanup(parsed);
    return path;
}

std::string SecondsText(double seconds) {
    // Whole seconds from 1 up print without a fraction: 30.0 gives "30 s", while 2.5 gives "2.5 s"
    // and 0.5 gives "0.5 s".
    if (seconds >= 1.0 && seconds == std::floor(seconds))
        return std::to_string(static_cast<long>(seconds)) + " s";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

// Bounded at a million seconds, far past any sensible limit, so the count fits.
long Milliseconds(double seconds) {
    // Rounding up keeps a tiny positive limit from becoming 0, which curl's connect timeout takes
    // as "use the default": 0.0001 s becomes 1 ms.
    return static_cast<long>(std::ceil(std::clamp(seconds, 0.0, 1e6) * 1000.0));
}

std::string MegabytesText() {
    return std::to_string(kMaxDownloadBytes >> 20) + " MB";
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Shared*>(user);
    const size_t n = size * count;
    // Checked before the bytes are added, so the buffer never grows past the limit; exactly the
    // limit is still accepted. This also covers answers that don't declare their size beforehand.
    if (s->result.bytes.size() + n > kMaxDownloadBytes) {
        s->tooLarge = true;
        return 0;  // aborts the transfer
    }
    s->result.bytes.insert(s->result.bytes.end(), data, data + n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<Shared*>(user);
    const size_t n = size * count;
    // curl hands over one header line at a time, without a terminating zero, so the length must be
    // given.
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {  // the last status line wins (redirects, 100 Continue)
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        s->statusLine = line;
    }
    // A count other than n would make curl abort the transfer.
    return n;
}

// The words after the status code in "HTTP/1.1 404 Not Found".
std::string ReasonPhrase(const std::string& statusLine) {
    // In "HTTP/1.1 404 Not Found" the first space is at 8 and the second at 12, so the phrase
    // starts at 13. A line with no second space has no phrase.
    const size_t code = statusLine.find(' ');
    if (code == std::string::npos)
        return {};
    const size_t reason = statusLine.find(' ', code + 1);
    return reason == std::string::npos ? std::string{} : statusLine.substr(reason + 1);
}

// Drops partial bytes and any texture, so a failed result carries only its reason. httpStatus is
// left alone and stays readable after an HTTP error.
void Fail(Shared& s, PictureProblem problem, std::string text) {
    s.result.error = true;
    s.result.problem = problem;
    s.result.errorText = std::move(text);
    s.result.bytes.clear();
    s.result.texture.reset();
}

// On success the bytes stay in the result beside the texture; a picture that can't be decoded
// turns the whole download into a failure.
void Decode(Shared& s) {
    if (s.decode != DownloadDecode::Texture)
        return;
    DecodedImage image = DecodeImage(s.result.bytes, s.limits);
    if (image) {
        s.result.texture = std::move(image.texture);
    } else {
        Fail(s, image.problem,
             "the download is not a usable picture (" + image.error + "): " + s.url);
    }
}

// A "file://" address: read as any picture file is, never through a blocking open.
void ReadLocal(Shared& s) {
    const std::string path = FilePathOf(s.url);
    if (path.empty()) {
        Fail(s, PictureProblem::Missing, "the address names no file: " + s.url);
        return;
    }
    FileRefusal refusal = FileRefusal::None;
    std::string error;
    // The cancel flag goes along so that Stop can end a long read too.
    std::optional<std::vector<uint8_t>> bytes =
        ReadBoundedFile(path, kMaxDownloadBytes, &refusal, &error, &s.cancel);
    if (!bytes) {
        // Depends on the exact error text from ReadBoundedFile; if that wording changes, folders
        // fall through to the general message below.
        if (refusal == FileRefusal::NotARegularFile && error == "it is a folder")
            Fail(s, PictureProblem::NotARegularFile,
                 "the address names a folder, not a picture: " + s.url);
        else if (refusal == FileRefusal::TooLarge)
            Fail(s, PictureProblem::TooLarge,
                 "the file is larger than the " + MegabytesText() + " limit: " + s.url);
        else if (refusal == FileRefusal::Cancelled)
            Fail(s, PictureProblem::Cancelled, "the download was cancelled: " + s.url);
        else
            Fail(s, ProblemOfRefusal(refusal), "cannot read " + path + ": " + error);
        return;
    }
    s.result.bytes = std::move(*bytes);
    Decode(s);
}

// The whole transfer; runs on the worker thread (or the caller's, for the blocking form).
void Run(Shared& s) {
    if (!AllowedScheme(s.url)) {
        Fail(s, PictureProblem::RefusedAddress,
             "unsupported address (only http://, https:// and file:// addresses are fetched): " +
                 s.url);
        return;
    }
    if (s.local) {
        ReadLocal(s);
        return;
    }
    CURL* easy = curl_easy_init();
    // A null multi means curl_multi_init failed in MakeShared.
    if (!easy || !s.multi) {
        if (easy)
            curl_easy_cleanup(easy);
        Fail(s, PictureProblem::NoAnswer, "cannot start a download (libcurl failed to initialise)");
        return;
    }
    char curlError[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two schemes, so a server can't send the request on to a local
    // file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which would not suit a worker thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(s.timeouts.connectSeconds));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // With the 1 byte per second limit above, this ends a transfer that has stalled. A time of 0
    // would switch the check off, so 0.4 s, which rounds to 0, is raised to 1.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, std::lround(s.timeouts.stallSeconds)));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxDownloadBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &s);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "jigsaw/1.0");

    CURLcode code = CURLE_OK;
    bool cancelled = false;
    bool late = false;
    using Clock = std::chrono::steady_clock;
    // Covers the whole transfer, redirects included, on a clock that changes of the system time
    // don't move.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(Milliseconds(s.timeouts.deadlineSeconds));
    curl_multi_add_handle(s.multi, easy);
    int running = 1;
    while (running) {
        if (curl_multi_perform(s.multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        // Tested before cancel and the deadline, so a transfer that has just completed keeps its
        // own outcome.
        if (!running)
            break;
        if (s.cancel.load()) {
            cancelled = true;
            break;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            late = true;
            break;
        }
        // Returns on activity, on curl's own timers, at the deadline, or when the request is
        // destroyed.
        curl_multi_poll(s.multi, nullptr, 0, static_cast<int>(std::min<long long>(1000, left)),
                        nullptr);
        if (s.cancel.load()) {
            cancelled = true;
            break;
        }
    }
    int queued = 0;
    // The transfer's own result arrives only as a message here. It is copied out because removing
    // the handle below invalidates the message.
    while (CURLMsg* message = curl_multi_info_read(s.multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
            code = message->data.result;
        }
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(s.multi, easy);
    curl_easy_cleanup(easy);
    s.result.httpStatus = status;

    // Order matters: after a cancel or a missed deadline code is still CURLE_OK, so testing it
    // first would pass partial bytes on to Decode. Likewise tooLarge comes before the general curl
    // errors.
    if (cancelled) {
        Fail(s, PictureProblem::Cancelled, "the download was cancelled: " + s.url);
    } else if (late) {
        Fail(s, PictureProblem::TimedOut,
             "the download did not finish within " + SecondsText(s.timeouts.deadlineSeconds) +
                 ": " + s.url);
    } else if (s.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        Fail(s, PictureProblem::TooLarge,
             "the download is larger than the " + MegabytesText() + " limit: " + s.url);
    } else if (code != CURLE_OK) {
        std::string text = curl_easy_strerror(code);
        if (curlError[0] != '\0')
            text += std::string(": ") + curlError;
        Fail(s,
             code == CURLE_OPERATION_TIMEDOUT
                 ? PictureProblem::TimedOut
                 : (code == CURLE_UNSUPPORTED_PROTOCOL ? PictureProblem::RefusedAddress
                                                       : PictureProblem::NoAnswer),
             text);
    } else if (status >= 400) {
        // To curl a 404 is a completed transfer, so HTTP errors are recognised by their status,
        // and the error page's bytes are dropped.
        std::string reason = ReasonPhrase(s.statusLine);
        Fail(s, PictureProblem::NoAnswer,
             "HTTP error " + std::to_string(status) + (reason.empty() ? "" : " " + reason) + ": " +
                 s.url);
    } else {
        Decode(s);
    }
}

std::shared_ptr<Shared> MakeShared(std::string url, DownloadDecode decode,
                                   const DownloadTimeouts& timeouts, const DecodeLimits& limits) {
    InitCurlOnce();
    auto s = std::make_shared<Shared>();
    s->url = std::move(url);
    // Reads the stored address, as the parameter has been moved from by now.
    s->local = IsFileAddress(s->url);
    s->limits = limits;
    s->decode = decode;
    // A limit that is not a positive number of seconds keeps its usual value.
    const DownloadTimeouts usual;
    // Zero, negative, NaN and infinite values all take the fallback.
    auto valid = [](double v, double fallback) { return std::isfinite(v) && v > 0 ? v : fallback; };
    s->timeouts.connectSeconds = valid(timeouts.connectSeconds, usual.connectSeconds);
    s->timeouts.stallSeconds = valid(timeouts.stallSeconds, usual.stallSeconds);
    s->timeouts.deadlineSeconds = valid(timeouts.deadlineSeconds, usual.deadlineSeconds);
    s->multi = curl_multi_init();
    return s;
}

}  // namespace

DownloadResult DownloadBlocking(const std::string& url, DownloadDecode decode,
                                const DownloadTimeouts& timeouts, const DecodeLimits& limits) {
    // Nothing else holds this state, so cancel is never set and only the time limits can cut a
    // transfer short.
    std::shared_ptr<Shared> s = MakeShared(url, decode, timeouts, limits);
    Run(*s);
    return std::move(s->result);
}

DownloadRequest::DownloadRequest(std::string url, DownloadDecode decode,
                                 const DownloadTimeouts& timeouts, const DecodeLimits& limits)
    : shared_(MakeShared(std::move(url), decode, timeouts, limits)) {
    // std::thread throws when the system can't start one. The failure is then stored as a finished
    // result, so callers meet it through the usual accessors.
    try {
        // The worker holds its own share, so a worker left behind by Stop still has its state.
        worker_ = std::thread([s = shared_] {
            Run(*s);
            // Decoding through SDL may leave SDL's per-thread error text on this thread.
            SDL_TLSCleanup();
            // Must come last: the release store pairs with the acquire load in Finished and makes
            // everything written to result visible to the reader.
            s->done.store(true, std::memory_order_release);
        });
    } catch (const std::system_error& e) {
        Fail(*shared_, PictureProblem::NoAnswer,
             std::string("cannot start a download thread: ") + e.what());
        shared_->done.store(true, std::memory_order_release);
    }
}

DownloadRequest::~DownloadRequest() {
    Stop();
}

DownloadRequest::DownloadRequest(DownloadRequest&&) noexcept = default;

DownloadRequest& DownloadRequest::operator=(DownloadRequest&& other) noexcept {
    if (this != &other) {
        // Assigning over a thread that is still joinable would terminate the program, so the old
        // worker is joined or detached first.
        Stop();
        shared_ = std::move(other.shared_);
        worker_ = std::move(other.worker_);
    }
    return *this;
}

// Leaves the request empty, and may block the caller for about kStopWaitMs while the worker winds
// down.
void DownloadRequest::Stop() {
    if (!shared_)
        return;
    if (worker_.joinable()) {
        // Set before the wakeup, so the worker finds the flag when its poll returns. A wakeup sent
        // between polls makes the next one return at once.
        shared_->cancel.store(true);
        if (shared_->multi)
            curl_multi_wakeup(shared_->multi);
        // A cancelled transfer or read ends at its next poll or chunk; a decode under way
        // finishes first. Beyond that the worker is stuck in the system and is let go.
        using Clock = std::chrono::steady_clock;
        const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(kStopWaitMs);
        while (!shared_->done.load(std::memory_order_acquire) && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Once done is set the worker has only its lambda left to leave, so joining is quick. A
        // detached worker frees the state when its own share goes.
        if (shared_->done.load(std::memory_order_acquire))
            worker_.join();
        else
            worker_.detach();
    }
    shared_.reset();
}

const std::string& DownloadRequest::url() const {
    static const std::string kNone;
    return shared_ ? shared_->url : kNone;
}

bool DownloadRequest::isDone() const {
    // An emptied request counts as done, so a loop waiting on it ends.
    return !shared_ || shared_->done.load(std::memory_order_acquire);
}

PictureProblem DownloadRequest::problem() const {
    const DownloadResult* r = Finished();
    // None also stands for a request still running; check isDone before reading it as success.
    return r ? r->problem : PictureProblem::None;
}

// Waits without cancelling. The thread is no longer joinable afterwards, so Stop then only drops
// the state.
void DownloadRequest::Wait() {
    if (worker_.joinable())
        worker_.join();
}

const DownloadResult* DownloadRequest::Finished() const {
    // The pointer refers into the shared state and is good only while this request keeps its
    // share.
    return shared_ && shared_->done.load(std::memory_order_acquire) ? &shared_->result : nullptr;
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

long DownloadRequest::httpStatus() const {
    const DownloadResult* r = Finished();
    return r ? r->httpStatus : 0;
}

const std::vector<uint8_t>& DownloadRequest::bytes() const {
    static const std::vector<uint8_t> kNone;
    const DownloadResult* r = Finished();
    return r ? r->bytes : kNone;
}

TexturePtr DownloadRequest::texture() const {
    const DownloadResult* r = Finished();
    // Null while running, after a failure, and when no decoding was asked for.
    return r ? r->texture : nullptr;
}

}  // namespace platform
