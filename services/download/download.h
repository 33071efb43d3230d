#pragma once
// Downloads from "http://", "https://" and "file://" addresses on libcurl; any other scheme
// (even through a redirect) is an "unsupported address". A download from the web is refused
// once more than 256 MB have arrived (a local file is held only to the picture limits its
// header is checked against),
// gives up after 30 s without data, 10 s without a connection, or when it has not finished by
// its deadline (two minutes unless the caller sets another), and an HTTP status of 400 or
// more is an error naming the status. A "file://" address of a folder says so.
//
// DownloadRequest runs the transfer (and the decoding into a texture) on a worker thread of
// its own; the main thread polls isDone() once per frame and then reads the outcome.
// Destroying a request that has not finished cancels it and waits for its worker, so no
// thread outlives its request.

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/texture.h"
#include "formats/picture_codec.h"

namespace platform {

inline constexpr size_t kMaxDownloadBytes = size_t{256} << 20;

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
    long httpStatus() const;
    const std::vector<uint8_t>& bytes() const;
    TexturePtr texture() const;

    struct Shared;  // state the worker shares with the request

  private:
    const DownloadResult* Finished() const;
    void Stop();

    std::unique_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace platform
