#include "shell/picture_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "core/log.h"
#include "formats/picture_codec.h"
#include "generation/runtime_generation.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace game {

namespace {

bool HasScheme(std::string_view text, std::string_view scheme) {
    if (text.size() < scheme.size())
        return false;
    return std::equal(scheme.begin(), scheme.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

// "name://" at the start, the name spelled as address schemes are: a letter, then letters,
// digits, '+', '-' or '.'.
bool HasAnyScheme(std::string_view text) {
    // A path such as "C:\a.png" has no "://" and so counts as having no scheme. The end == 0 test
    // also rejects "://x", and a match at a later position guarantees that text[0] exists.
    const size_t end = text.find("://");
    if (end == std::string_view::npos || end == 0 ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    return std::all_of(text.begin(), text.begin() + static_cast<long>(end), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

bool IsSupportedAddress(std::string_view text) {
    return HasScheme(text, "http://") || HasScheme(text, "https://") || HasScheme(text, "file://");
}

// Percent-escapes every byte but the unreserved ones and the separators of a path.
std::string EscapePath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    // Bytes are read unsigned so that c >> 4 stays within 0 to 15 as an index into kHex. A space
    // (0x20) becomes "%20", and "%" itself becomes "%25".
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::vector<RuntimeGeneration*> FrontEnds(platform::Engine& engine) {
    std::vector<RuntimeGeneration*> found;
    for (const auto& object : engine.objects()) {
        if (object->destroyed() || !object->activeInHierarchy())
            continue;
        if (auto* frontEnd = object->GetComponent<RuntimeGeneration>())
            found.push_back(frontEnd);
    }
    return found;
}

}  // namespace

std::string PictureAddress(std::string_view pathOrUrl) {
    if (pathOrUrl.empty())
        return {};
    if (IsSupportedAddress(pathOrUrl))
        return std::string(pathOrUrl);
    std::error_code ec;
    // Any other scheme stays as given, so the download refuses it by name; only a file of
    // that very name makes it a path.
    if (HasAnyScheme(pathOrUrl) && !std::filesystem::exists(std::string(pathOrUrl), ec))
        return std::string(pathOrUrl);
    // The error_code overload reports failure through ec instead of throwing; the path is then
    // used as it was given.
    std::filesystem::path path = std::filesystem::absolute(std::string(pathOrUrl), ec);
    if (ec)
        path = std::string(pathOrUrl);
    return "file://" + EscapePath(path.lexically_normal().generic_string());
}

int PictureSource::ApplyTo(platform::Engine& engine) const {
    if (address_.empty())
        return 0;
    const std::vector<RuntimeGeneration*> frontEnds = FrontEnds(engine);
    for (RuntimeGeneration* frontEnd : frontEnds) {
        frontEnd->image = nullptr;
        frontEnd->pathToImage = address_;
    }
    return static_cast<int>(frontEnds.size());
}

bool IsUnsupportedAddress(std::string_view address) {
    return !address.empty() && !IsSupportedAddress(address);
}

void PictureSource::Drop(platform::Engine& engine, std::string_view path) {
    const std::string address = PictureAddress(path);
    if (address.empty())
        return;
    // Refused before anything is cut, so the board in play stays.
    if (IsUnsupportedAddress(address)) {
        platform::Log::Warning("The dropped picture has an unsupported address: " + address);
        return;
    }
    std::error_code ec;
    if (!IsSupportedAddress(path) && std::filesystem::is_directory(std::string(path), ec)) {
        platform::Log::Warning("The dropped picture is a folder, not a picture: " +
                               std::string(path));
        return;
    }
    // A pipe, a device or a file past the picture limit would only fail once the board in
    // play is gone; looked at without opening it, so a pipe cannot hold the game up.
    if (!IsSupportedAddress(path)) {
        const std::filesystem::path file(path);
        const std::filesystem::file_status status = std::filesystem::status(file, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            platform::Log::Warning("The dropped picture is not a regular file: " +
                                   std::string(path));
            return;
        }
        if (!ec && std::filesystem::is_regular_file(status) &&
            std::filesystem::file_size(file, ec) > platform::kMaxPictureFileBytes && !ec) {
            platform::Log::Warning("The dropped picture is larger than " +
                                   std::to_string(platform::kMaxPictureFileBytes >> 20) +
                                   " MB: " + std::string(path));
            return;
        }
    }
    address_ = address;
    const int frontEnds = ApplyTo(engine);
    if (frontEnds == 0) {
        platform::Log::Info("The dropped picture " + address_ +
                            " will be cut when the generation screen opens");
        return;
    }
    platform::Log::Info("Cutting the dropped picture " + address_);
    for (RuntimeGeneration* frontEnd : FrontEnds(engine))
        frontEnd->GeneratePuzzle();
}

}  // namespace game
