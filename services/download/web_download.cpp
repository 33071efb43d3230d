// The browser's downloads: a "file://" address is read from the page's own file system as any
// picture file is, at once; a web address is fetched by the page (fetch(), no cookies), held to
// the same size limit and timeouts as on the desktop, and answers during a later frame. The
// browser lets a page read another site's picture only where that site allows it
// (cross-origin): a refusal is told apart from an address that did not answer where the page
// can (a request whose answer it may not read still reaches the site), and said as such.
// Waiting for a web address blocks nothing here: DownloadBlocking refuses it.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>

#include "formats/picture_codec.h"
#include "platform/files.h"
#include "services/download/download.h"

namespace platform {

// Shared by the request and, while a web fetch runs, by the holder the page keeps. The state is
// freed when the last of the two lets go, so an answer that arrives after the request is destroyed
// still has somewhere to be written.
struct DownloadRequest::Shared {
    std::string url;
    DownloadDecode decode = DownloadDecode::Texture;
    DecodeLimits limits;
    DownloadResult result;
    // Goes up once result is complete; Finished() hands out nothing before that.
    bool done = false;
    // The page's name for the fetch under way (the holder it answers to), for a cancel.
    uintptr_t fetch = 0;
};

namespace {

using Shared = DownloadRequest::Shared;

// How a fetch by the page ended, as jigsaw_fetch_finished hears it.
enum FetchEnd {
    // jigsaw_fetch_start passes these values as bare numbers (finish(..., 4, ...) for kNotShared,
    // 5 for kTooLarge), so a change here has to be made there too.
    kFetched = 0,
    kNoAnswer = 1,
    kTimedOut = 2,
    kCancelled = 3,
    kNotShared = 4,
    kTooLarge = 5,
};

// The page fetches address and answers jigsaw_fetch_finished(holder, ...) once, whatever
// happens; the bytes it hands over are the game's to free.
// clang-format off
EM_JS(void, jigsaw_fetch_start,
      (void* holder, const char* url, double maxBytes, double connectMs, double stallMs,
       double deadlineMs),
      {
          const address = UTF8ToString(url);
          const control = new AbortController();
          Module.jigsawFetches = Module.jigsawFetches || new Map();
          Module.jigsawFetches.set(holder, control);
          let late = false;
          const giveUp = () => {
              late = true;
              control.abort();
          };
          const deadline = setTimeout(giveUp, deadlineMs);
          let quiet = setTimeout(giveUp, connectMs);
          const finish = (status, data, size, end, text) => {
              clearTimeout(deadline);
              clearTimeout(quiet);
              Module.jigsawFetches.delete(holder);
              _jigsaw_fetch_finished(holder, status, data, size, end,
                                     text ? allocateUTF8(text) : 0);
          };
          const ended = () => late ? 2 : control.signal.aborted ? 3 : 1;
          (async () => {
              let response;
              try {
                  // The promise settles once the headers are in, so until then the quiet timer
                  // runs with the connect limit; the body is read further down under the stall
                  // limit.
                  response = await fetch(address, {signal: control.signal, credentials: "omit"});
              } catch (error) {
                  const why = String((error && error.message) || error);
                  // An abort rejects the fetch as well, so it is sorted out first: ended() gives 2
                  // when a timer fired (late) and 3 when jigsaw_fetch_cancel did. Without this a
                  // cancelled request would go on to the cross-origin probe.
                  if (control.signal.aborted) {
                      finish(0, 0, 0, ended(), why);
                      return;
                  }
                  // Stays false when the address cannot be parsed, and then no probe is sent.
                  let crossOrigin = false;
                  try {
                      crossOrigin = new URL(address, location.href).origin !== location.origin;
                  } catch (e) {
                  }
                  let answered = false;
                  // A script sees the same rejection for a refused cross-origin read and for a
                  // dead host. A second request in no-cors mode resolves with an unreadable answer
                  // if the site responds at all, which tells the two apart. It shares the signal,
                  // so the timers and a cancel end it too.
                  if (crossOrigin) {
                      try {
                          await fetch(address, {mode: "no-cors", credentials: "omit",
                                                signal: control.signal});
                          answered = true;
                      } catch (e) {
                      }
                  }
                  // A page isolated from other origins may not even send the request whose
                  // answer it cannot read: there a failure of another site's address is most
                  // likely its refusal.
                  if (crossOrigin && !answered && self.crossOriginIsolated)
                      answered = true;
                  finish(0, 0, 0, answered ? 4 : 1,
                         crossOrigin && !answered
                             ? why + " (no answer, or the site lets no other page read it)"
                             : why);
                  return;
              }
              if (!response.ok) {
                  // The body of an error page is of no use, so the abort stops its transfer. The
                  // end code is given outright instead of through ended(), which would now call
                  // this a cancel.
                  control.abort();
                  finish(response.status, 0, 0, 1, "");
                  return;
              }
              const length = Number(response.headers.get("Content-Length") || 0);
              if (length > maxBytes) {
                  // Refuses by the announced length before any of the body is read. A missing
                  // header counts as 0 and passes, leaving the limit to the running total in the
                  // loop below.
                  control.abort();
                  finish(response.status, 0, 0, 5, "");
                  return;
              }
              const chunks = [];
              let total = 0;
              try {
                  const reader = response.body.getReader();
                  for (;;) {
                      // Each read gets a fresh stall limit, and the first pass also replaces the
                      // connect timer. The deadline timer is never restarted, so a slow trickle of
                      // data still ends there.
                      clearTimeout(quiet);
                      quiet = setTimeout(giveUp, stallMs);
                      const part = await reader.read();
                      if (part.done)
                          break;
                      total += part.value.length;
                      // Checked before the chunk is kept, so the chunks held never add up to more
                      // than maxBytes. Content-Length cannot replace this: it may be absent, and
                      // for a compressed answer it counts the packed bytes while the reader yields
                      // unpacked ones.
                      if (total > maxBytes) {
                          control.abort();
                          finish(response.status, 0, 0, 5, "");
                          return;
                      }
                      chunks.push(part.value);
                  }
              } catch (error) {
                  // Reached when the connection breaks (1), a timer fires (2) or the request is
                  // cancelled (3) in the middle of the body; the chunks read so far are dropped.
                  finish(response.status, 0, 0, ended(), String((error && error.message) || error));
                  return;
              }
              const data = _malloc(Math.max(1, total));
              if (!data) {
                  finish(response.status, 0, 0, 1, "there is no memory left for the download");
                  return;
              }
              const heap = new Uint8Array(wasmMemory.buffer);
              let at = data;
              for (const chunk of chunks) {
                  // Chunks are laid end to end: with sizes 3 and 5 the first lands at data, the
                  // second at data + 3, and at finishes at data + 8, which is data + total.
                  heap.set(chunk, at);
                  at += chunk.length;
              }
              finish(response.status, data, total, 0, "");
          })();
      });
// clang-format on

// clang-format off
EM_JS(void, jigsaw_fetch_cancel, (uintptr_t holder), {
    const control = Module.jigsawFetches && Module.jigsawFetches.get(holder);
    if (control)
        control.abort();
});
// clang-format on

std::string Lower(std::string text) {
    // The characters go through unsigned char because std::tolower is undefined for negative
    // values, which a plain char holds for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Gives 0 to 15 for a hex digit of either case, -1 for anything else: 'F' becomes 'f', and 'f' -
// 'a' + 10 is 15.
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
    // A query or fragment is cut before the escapes are decoded, so a "%3F" or "%23" inside a file
    // name survives as a real '?' or '#'.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // Both digits must lie inside the text: in "/a%2" the '%' is at 2 and the size is 4, so 2
        // + 2 >= 4 refuses it.
        if (i + 2 >= rest.size() || HexValue(rest[i + 1]) < 0 || HexValue(rest[i + 2]) < 0)
            return {};
        // "%20" gives 2 * 16 + 0 = 32, a space. The two digits are then skipped, and the loop's
        // own step passes the '%'.
        path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
        i += 2;
    }
    return path;
}

// Leaves no partial data beside an error: bytes and texture are emptied. httpStatus is kept, so a
// caller can still read the status of a failed download.
void Fail(DownloadResult& r, PictureProblem problem, std::string text) {
    r.error = true;
    r.problem = problem;
    r.errorText = std::move(text);
    r.bytes.clear();
    r.texture.reset();
}

bool IsWebAddress(const std::string& url) {
    const std::string scheme = Lower(url.substr(0, 8));
    return scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0;
}

void DecodeInto(DownloadResult& r, const std::string& url, DownloadDecode decode,
                const DecodeLimits& limits) {
    if (decode != DownloadDecode::Texture)
        return;
    // On success the encoded bytes stay in the result next to the texture; on failure Fail()
    // clears them.
    DecodedImage image = DecodeImage(r.bytes, limits);
    if (image)
        r.texture = std::move(image.texture);
    else
        Fail(r, image.problem,
             "the download is not a usable picture (" + image.error + "): " + url);
}

// Does the whole job before returning, so it serves only addresses that need no waiting. Every
// refusal comes back as an error in the result, with the address or path in its text.
DownloadResult Run(const std::string& url, DownloadDecode decode, const DecodeLimits& limits) {
    DownloadResult r;
    const std::string scheme = Lower(url.substr(0, 8));
    if (IsWebAddress(url)) {
        // Reached through DownloadBlocking only: the DownloadRequest constructor sends web
        // addresses to the page before it would call this.
        Fail(r, PictureProblem::RefusedAddress,
             "the browser version of the game cannot wait for a web address here: " + url);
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
        // The folder case is recognised by the exact wording of the error, so that text and this
        // comparison have to stay the same.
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
    DecodeInto(r, url, decode, limits);
    return r;
}

// What the page answered, into the request's state (which the holder kept alive for it).
void Finish(Shared& shared, int status, uint8_t* data, double size, int end,
            const std::string& text) {
    // Takes over the page's buffer, so it is freed on every way out, whatever end says. It is null
    // for ends without data, which needs no freeing.
    const std::unique_ptr<uint8_t, decltype(&std::free)> owned(data, &std::free);
    DownloadResult& r = shared.result;
    r.httpStatus = status;
    const std::string& url = shared.url;
    switch (end) {
        case kFetched:
            // Copies the bytes out before the buffer is released. The size travels as a double,
            // which holds whole numbers of this range exactly.
            r.bytes.assign(data, data + static_cast<size_t>(size));
            DecodeInto(r, url, shared.decode, shared.limits);
            break;
        case kTimedOut:
            Fail(r, PictureProblem::TimedOut, "the download took too long: " + url);
            break;
        case kCancelled:
            Fail(r, PictureProblem::Cancelled, "the download was stopped: " + url);
            break;
        case kNotShared:
            Fail(r, PictureProblem::NotShared,
                 "the site answered, but lets no other page read its picture (cross-origin): " +
                     url);
            break;
        case kTooLarge:
            Fail(r, PictureProblem::TooLarge,
                 "the download is larger than the " + std::to_string(kMaxDownloadBytes >> 20) +
                     " MB limit: " + url);
            break;
        default:
            // An HTTP error status arrives with the same end code as a broken connection, so the
            // status decides the wording: 404 is named as such, while 0 falls to the text the page
            // gave.
            if (status >= 400)
                Fail(r, PictureProblem::NoAnswer,
                     "the address answered HTTP status " + std::to_string(status) + ": " + url);
            else
                Fail(r, PictureProblem::NoAnswer,
                     "the address gave no answer (" + text + "): " + url);
            break;
    }
    // Set after the result is filled in, and fetch is cleared with it, so Stop() has nothing left
    // to cancel.
    shared.done = true;
    shared.fetch = 0;
}

}  // namespace

// The timeouts go unused, since no transfer is waited for here.
DownloadResult DownloadBlocking(const std::string& url, DownloadDecode decode,
                                const DownloadTimeouts&, const DecodeLimits& limits) {
    return Run(url, decode, limits);
}

DownloadRequest::DownloadRequest(std::string url, DownloadDecode decode,
                                 const DownloadTimeouts& timeouts, const DecodeLimits& limits)
    : shared_(std::make_shared<Shared>()) {
    shared_->url = std::move(url);
    shared_->decode = decode;
    shared_->limits = limits;
    // Anything but a web address is settled inside the constructor, unsupported schemes included,
    // so isDone() is already true when it returns.
    if (!IsWebAddress(shared_->url)) {
        shared_->result = Run(shared_->url, decode, limits);
        shared_->done = true;
        return;
    }
    // The page holds the state until it answers, however long the request itself lives.
    auto holder = std::make_unique<std::shared_ptr<Shared>>(shared_);
    // The holder's address doubles as the key in the page's map of fetches. It is noted before
    // release() gives the holder up; jigsaw_fetch_finished deletes it. The address text may be
    // passed as a plain pointer because the page copies it before the call returns.
    shared_->fetch = reinterpret_cast<uintptr_t>(holder.get());
    jigsaw_fetch_start(holder.release(), shared_->url.c_str(),
                       static_cast<double>(kMaxDownloadBytes), timeouts.connectSeconds * 1000.0,
                       timeouts.stallSeconds * 1000.0, timeouts.deadlineSeconds * 1000.0);
}

DownloadRequest::~DownloadRequest() {
    Stop();
}

DownloadRequest::DownloadRequest(DownloadRequest&&) noexcept = default;

DownloadRequest& DownloadRequest::operator=(DownloadRequest&&) noexcept = default;

// The abort only asks the page to stop. Its answer comes later and goes into the state the holder
// keeps alive, so dropping this share at once does no harm.
void DownloadRequest::Stop() {
    if (shared_ && !shared_->done && shared_->fetch != 0)
        jigsaw_fetch_cancel(shared_->fetch);
    shared_.reset();
}

const std::string& DownloadRequest::url() const {
    static const std::string kNone;
    return shared_ ? shared_->url : kNone;
}

bool DownloadRequest::isDone() const {
    // A request that was moved from has no state and counts as done, so a polling loop does not
    // wait on it.
    return !shared_ || shared_->done;
}

void DownloadRequest::Wait() {}

const DownloadResult* DownloadRequest::Finished() const {
    // The pointer leads into the shared state and is good only as long as this request keeps its
    // share.
    return shared_ && shared_->done ? &shared_->result : nullptr;
}

bool DownloadRequest::error() const {
    const DownloadResult* r = Finished();
    return r && r->error;
}

const std::string& DownloadRequest::errorText() const {
    // Static, so the reference returned before the end stays valid after the call.
    static const std::string kNone;
    const DownloadResult* r = Finished();
    return r ? r->errorText : kNone;
}

PictureProblem DownloadRequest::problem() const {
    const DownloadResult* r = Finished();
    return r ? r->problem : PictureProblem::None;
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
    return r ? r->texture : nullptr;
}

}  // namespace platform

// Called by the page once for each fetch it started.
extern "C" EMSCRIPTEN_KEEPALIVE void jigsaw_fetch_finished(
    std::shared_ptr<platform::DownloadRequest::Shared>* holder, int status, uint8_t* data,
    double size, int end, char* text) {
    // Deletes the holder on return, after Finish() has used the state. If the request is already
    // gone, this was the last share and the state goes with it.
    const std::unique_ptr<std::shared_ptr<platform::DownloadRequest::Shared>> owned(holder);
    const std::string message = text ? text : "";
    std::free(text);
    // Finish() frees data itself, so it is freed here only when there is no state to hand it to.
    if (owned && *owned)
        platform::Finish(**owned, status, data, size, end, message);
    else
        std::free(data);
}
