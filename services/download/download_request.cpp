// What a download request tells about its result, the same over every back end: each reads the
// result once the back end has handed it over (Finished()).
#include "services/download/download.h"

namespace platform {

PictureProblem DownloadRequest::problem() const {
    const DownloadResult* r = Finished();
    return r ? r->problem : PictureProblem::None;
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
