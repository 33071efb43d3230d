#pragma once
// Downloads from "http://", "https://" and "file://" addresses; any other scheme (even
// through a redirect) is an "unsupported address". The web goes through libcurl; a "file://"
// address is read by the game itself, as a picture file is (only a regular file, opened
// without waiting, so a pipe or a device is refused at once). Either is refused once it holds
// more than 256 MB (a file by its size before it is read). A download gives up after 30 s
// without data, 10 s without a connection, or when it has not finished by its deadline (two
// minutes unless the caller sets another), and an HTTP status of 400 or more is an error
// naming the status. A "file://" address of a folder says so.
//
// DownloadRequest runs the transfer (and the decoding into a texture) on a worker thread of
// its own; the main thread polls isDone() once per frame and then reads the outcome.
// Destroying a request that has not finished cancels it and waits a moment for its worker
// (a cancelled transfer ends within milliseconds); a worker still stuck after that (a read
// from a disk that stopped answering) is left to end on its own with its own share of the
// state, so quitting never hangs on it.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "formats/picture_problem.h"
#include "formats/picture_codec.h"
#include "core/texture.h"

namespace platform {

inline constexpr size_t kMaxDownloadBytes = kMaxPictureFileBytes;

enum class DownloadDecode { None, Texture };

// How long a download may take. The deadline holds however the data trickles in, so a
// server sending a byte now and then cannot keep a download going for ever.
struct DownloadTimeouts {
    double connectSeconds = 10.0;
    double stallSeconds = 30.0;  // without any data
    double deadlineSeconds = 120.0;
};

struct DownloadResult {
    bool error = false;
    std::string errorText;
    PictureProblem problem = PictureProblem::None;  // its kind, when error
    long httpStatus = 0;  // 0 for file:// addresses and failed connections
    std::vector<uint8_t> bytes;
    TexturePtr texture;  // with DownloadDecode::Texture and no error
};

// Fetches in the calling thread and returns when the transfer has ended.
DownloadResult DownloadBlocking(const std::string& url,
                                DownloadDecode decode = DownloadDecode::None,
                                const DownloadTimeouts& timeouts = {},
                                const DecodeLimits& limits = {});

class DownloadRequest {
  public:
    // Starts at once; by default the downloaded picture is decoded into a texture (held to
    // limits, and scaled down to limits.fitSide when that is set), and data that is not a
    // picture makes the request fail.
    explicit DownloadRequest(std::string url, DownloadDecode decode = DownloadDecode::Texture,
                             const DownloadTimeouts& timeouts = {},
                             const DecodeLimits& limits = {});
    ~DownloadRequest();
    DownloadRequest(DownloadRequest&&) noexcept;
    DownloadRequest& operator=(DownloadRequest&&) noexcept;
    DownloadRequest(const DownloadRequest&) = delete;
    DownloadRequest& operator=(const DownloadRequest&) = delete;

    const std::string& url() const;
    // Cheap and safe from any thread: one atomic load.
    bool isDone() const;
    // Blocks until the transfer has ended.
    void Wait();

    // The outcome; until isDone() these read as no error and no data.
    bool error() const;
    const std::string& errorText() const;
    PictureProblem problem() const;
    long httpStatus() const;
    const std::vector<uint8_t>& bytes() const;
    TexturePtr texture() const;

    struct Shared;  // state the worker shares with the request

  private:
    const DownloadResult* Finished() const;
    void Stop();

    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace platform
