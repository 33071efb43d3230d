/*
 * Turns a picture file into a small texture, reading it back from a stored PNG when it can and
 * decoding and shrinking the picture when it can't. Get trusts the stored PNG only if the note
 * beside it names the same path, size and change time; otherwise it makes the thumbnail and writes
 * PNG and note anew. Prune works on the same folder from the other end, pairing files by the 16
 * digits EntryPath gave them and dropping what is stale or over the limit. Nothing is shared in
 * memory between calls: the folder is the only state, so the order of writes and the file times
 * carry the rules.
 */
#include "services/gallery/thumbnail_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "formats/picture_codec.h"
#include "formats/png_encoder.h"
#include "platform/files.h"
#include "services/gallery/picture_scan.h"

namespace platform {

namespace fs = std::filesystem;

// Each new pixel is the plain mean of the block of source pixels it covers. A 400x300 picture with
// maxSide 192 gets scale 0.48 and becomes 192x144. The scale never exceeds 1, so a small picture
// keeps its size and each block is then a single pixel.
TexturePtr ShrinkToFit(const Texture& picture, int maxSide) {
    const int w = picture.width();
    const int h = picture.height();
    maxSide = std::max(maxSide, 1);
    // The 1 in the list keeps an empty picture from dividing by zero.
    const double scale = std::min(1.0, static_cast<double>(maxSide) / std::max({w, h, 1}));
    // Adding 0.5 rounds to nearest, and the floor of 1 keeps a very thin picture from losing a
    // side: 4000x5 at 192 gives a height of 0.24, which rounds to 0 and is raised to 1.
    const int tw = std::max(1, static_cast<int>(w * scale + 0.5));
    const int th = std::max(1, static_cast<int>(h * scale + 0.5));
    auto out = std::make_shared<Texture>(tw, th, false);
    if (w == 0 || h == 0)
        return out;
    const PixelBuffer& src = picture.pixels32();
    PixelBuffer& dst = out->mutablePixels32();
    for (int y = 0; y < th; ++y) {
        // The source rows for this new row, y1 excluded. With h 300 and th 144, row 0 takes rows 0
        // and 1, and row 1 takes 2 and 3; the last y1 comes out as h, so blocks meet without gaps
        // and stay inside the picture. The product is taken in 64 bits because y * h can outgrow
        // an int.
        const int y0 = static_cast<int>(static_cast<int64_t>(y) * h / th);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * h / th));
        for (int x = 0; x < tw; ++x) {
            const int x0 = static_cast<int>(static_cast<int64_t>(x) * w / tw);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * w / tw));
            uint64_t r = 0, g = 0, b = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const Color32& c = src[static_cast<size_t>(sy) * w + sx];
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    a += c.a;
                }
            }
            // At least 1, since y1 and x1 are kept above y0 and x0, so the divisions below are
            // defined.
            const uint64_t n = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            dst[static_cast<size_t>(y) * tw + x] =
                Color32(static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n),
                        static_cast<uint8_t>(b / n), static_cast<uint8_t>(a / n));
        }
    }
    out->Apply();
    return out;
}

namespace {

// The result becomes an entry's file name, so changing either constant or the order of the two
// steps would make the entries already stored unreachable. The product wraps at 64 bits by design
// of unsigned arithmetic, and the unsigned char keeps bytes from 0x80 up from being sign-extended.
uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Normalizing the text lets "a/../b.png" and "b.png" share one entry. Links are not resolved, so a
// picture reached through a link has an entry of its own. If no absolute path can be had, the path
// is used as given.
fs::path Absolute(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a.lexically_normal();
}

// The whole line must be the number: "12x", "12 " and an empty line are refused, as is a value too
// large for T.
template <class T>
bool ParseNumber(std::string_view line, T& value) {
    const char* end = line.data() + line.size();
    auto [ptr, ec] = std::from_chars(line.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Limits handed to ReadSmallFile for the two halves of an entry; the second is 4 MiB.
constexpr size_t kMaxNoteBytes = 8192;
constexpr size_t kMaxEntryBytes = 4 << 20;

}  // namespace

// Five lines in a fixed order, each closed by a newline, the last one too. ParseThumbnailNote
// depends on both, so the two must change together.
std::string WriteThumbnailNote(const ThumbnailNote& note) {
    std::ostringstream out;
    out << note.path << '\n'
        << note.stamp.size << '\n'
        << note.stamp.modifiedNs << '\n'
        << note.width << '\n'
        << note.height << '\n';
    return out.str();
}

bool ParseThumbnailNote(std::string_view text, ThumbnailNote& note) {
    std::string_view lines[5];
    for (std::string_view& line : lines) {
        // A missing newline means the note was cut short, even if the digits before the cut would
        // still parse.
        const size_t end = text.find('\n');
        if (end == std::string_view::npos)
            return false;
        line = text.substr(0, end);
        text.remove_prefix(end + 1);
    }
    if (!text.empty() || lines[0].empty())
        return false;
    // Filled aside and moved out at the end, so the caller's note is untouched when this returns
    // false.
    ThumbnailNote read;
    read.path = std::string(lines[0]);
    if (!ParseNumber(lines[1], read.stamp.size) || !ParseNumber(lines[2], read.stamp.modifiedNs) ||
        !ParseNumber(lines[3], read.width) || !ParseNumber(lines[4], read.height) ||
        read.width <= 0 || read.height <= 0)
        return false;
    note = std::move(read);
    return true;
}

ThumbnailCache::ThumbnailCache(fs::path folder, int maxSide)
    : folder_(std::move(folder)), maxSide_(std::max(maxSide, 8)) {}

fs::path ThumbnailCache::EntryPath(const fs::path& picture) const {
    char name[32];
    // Zero-padded to 16 digits, which with ".png" makes the 20 characters IsEntryName looks for.
    std::snprintf(name, sizeof name, "%016llx.png",
                  static_cast<unsigned long long>(Fnv1a(Absolute(picture).string())));
    return folder_ / name;
}

Thumbnail ThumbnailCache::Get(const fs::path& picture) const {
    const std::string key = Absolute(picture).string();
    // Taken before the picture is read. If the file changes during the read, the note holds the
    // older stamp, and the next Get sees the difference and makes the thumbnail again.
    const PictureStamp stamp = StampOf(picture);
    const fs::path entry = EntryPath(picture);
    fs::path notePath = entry;
    notePath.replace_extension(".txt");

    Thumbnail result;
    ThumbnailNote note;
    if (auto text = ReadSmallFile(notePath, kMaxNoteBytes)) {
        const std::string noteText(text->begin(), text->end());
        // The path is compared because two paths may hash to the same name. A size of 0 is refused
        // because that is also what StampOf gives for a file it cannot look at, and two such
        // stamps would compare equal.
        if (ParseThumbnailNote(noteText, note) && note.path == key && note.stamp == stamp &&
            stamp.size > 0) {
            if (auto bytes = ReadSmallFile(entry, kMaxEntryBytes)) {
                // A PNG that is missing or does not decode is no error here: control falls through
                // and the entry is made again from the picture.
                DecodedImage cached = DecodePNG(*bytes);
                if (cached) {
                    // Marks the entry as used now, for Prune's oldest first.
                    ::utimensat(AT_FDCWD, entry.c_str(), nullptr, 0);
                    result.texture = std::move(cached.texture);
                    result.pictureWidth = note.width;
                    result.pictureHeight = note.height;
                    return result;
                }
            }
        }
    }

    // Read as any picture file is (bounded, regular files only), and decoded no larger than
    // the thumbnail needs, so several made at once never cost a full photo's memory each.
    FileRefusal refusal = FileRefusal::None;
    std::string readError;
    std::optional<std::vector<uint8_t>> bytes =
        ReadBoundedFile(picture, kMaxPictureFileBytes, &refusal, &readError);
    if (!bytes) {
        result.error =
            refusal == FileRefusal::TooLarge
                ? "the file is larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MB"
                : "cannot read the file: " + readError;
        result.problem = ProblemOfRefusal(refusal);
        return result;
    }
    ImageHeader header;
    std::string headerError;
    // Read apart from the decode because the decoded texture may be smaller than the picture, and
    // callers want the full size. When it fails, the decoded size stands in.
    const bool sized = ReadImageHeader(*bytes, header, headerError);
    DecodeLimits limits;
    // Twice the final side, 384 for the default 192, so that ShrinkToFit still has several pixels
    // to average for each one it writes.
    limits.fitSide = 2 * maxSide_;
    DecodedImage decoded = DecodeImage(*bytes, limits);
    // The file's bytes are no longer needed and would otherwise stay in memory through the
    // shrinking and encoding.
    bytes.reset();
    if (!decoded) {
        result.error = decoded.error;
        result.problem = decoded.problem;
        return result;
    }
    // The picture's own size, as shown (a camera's turn swaps the header's sides).
    result.pictureWidth = decoded.texture->width();
    result.pictureHeight = decoded.texture->height();
    // Only the header's numbers are used; the decoded shape says which way round they go. A
    // 4000x3000 header whose decoded picture is 288x384 is wide against tall, so the sides swap
    // and 3000x4000 is reported.
    if (sized && header.width > 0 && header.height > 0) {
        const bool wide = result.pictureWidth >= result.pictureHeight;
        const bool headerWide = header.width >= header.height;
        result.pictureWidth = static_cast<int>(wide == headerWide ? header.width : header.height);
        result.pictureHeight = static_cast<int>(wide == headerWide ? header.height : header.width);
    }
    result.texture = ShrinkToFit(*decoded.texture, maxSide_);
    result.texture->set_name(picture.stem().string());
    result.made = true;
    note.path = key;
    note.stamp = stamp;
    note.width = result.pictureWidth;
    note.height = result.pictureHeight;
    // The picture first, then the note that vouches for it: a crash between the two leaves
    // an entry without a matching note, which is made again.
    if (WriteFileAtomic(entry, EncodePNG(*result.texture)))
        WriteFileAtomic(notePath, WriteThumbnailNote(note));
    return result;
}

namespace {

// An entry's name: 16 hex digits and ".png" or ".txt".
bool IsEntryName(const std::string& name, std::string& stem, bool& isNote) {
    // The length is checked first, so the compares at 16 and the digit loop stay within the name.
    if (name.size() != 20 || (name.compare(16, 4, ".png") != 0 && name.compare(16, 4, ".txt") != 0))
        return false;
    for (size_t i = 0; i < 16; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i])))
            return false;
    }
    stem = name.substr(0, 16);
    isNote = name.compare(16, 4, ".txt") == 0;
    return true;
}

}  // namespace

// Lists the folder first, then clears temporaries, then judges each entry by its note, and last
// applies the size limit to the entries that were kept. A folder that cannot be opened gives 0.
int ThumbnailCache::Prune(uint64_t maxBytes) const {
    struct Entry {
        fs::path png, note;
        uint64_t bytes = 0;
        // The file clock's zero lies in the future: min() is "never".
        fs::file_time_type used = fs::file_time_type::min();
        fs::file_time_type newest = fs::file_time_type::min();
    };
    std::map<std::string, Entry> entries;
    std::set<fs::path> unfinished;
    std::error_code ec;
    fs::directory_iterator it(folder_, ec);
    if (ec)
        return 0;
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        const std::string name = path.filename().string();
        std::string stem;
        bool isNote = false;
        // The part before ".tmp-" is the file that was being written. Targets are gathered in a
        // set and dealt with after the loop, so each is cleaned once and that cleaning does not
        // alter the folder while it is being listed.
        if (const size_t tmp = name.find(".tmp-"); tmp != std::string::npos) {
            unfinished.insert(folder_ / name.substr(0, tmp));
            continue;
        }
        std::error_code statError;
        if (!IsEntryName(name, stem, isNote) || !it->is_regular_file(statError))
            continue;
        // Made by whichever half is listed first and completed by the other, so listing order does
        // not matter.
        Entry& e = entries[stem];
        (isNote ? e.note : e.png) = path;
        e.bytes += it->file_size(statError);
        const fs::file_time_type time = it->last_write_time(statError);
        // Only the PNG's time counts as use, since that is the file Get touches on a hit. The
        // later time of the two halves goes into newest, which decides whether an entry may still
        // be in the middle of a write.
        if (!isNote)
            e.used = time;
        e.newest = std::max(e.newest, time);
    }
    for (const fs::path& target : unfinished)
        RemoveLeftoverTemporaries(target);

    const fs::file_time_type settled = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    int removed = 0;
    // Counts an entry once whether it has one file or two. The note goes first, so a stop between
    // the two removals leaves a PNG that Get does not accept without its note.
    auto drop = [&](const Entry& e) {
        std::error_code rmError;
        if (!e.note.empty())
            fs::remove(e.note, rmError);
        if (!e.png.empty())
            fs::remove(e.png, rmError);
        ++removed;
    };
    std::vector<Entry> kept;
    for (auto& [stem, e] : entries) {
        bool keep = true;
        if (e.png.empty() || e.note.empty()) {
            keep = e.newest > settled;  // its other half may be on its way
        } else {
            ThumbnailNote note;
            auto text = ReadSmallFile(e.note, kMaxNoteBytes);
            if (!text || !ParseThumbnailNote(std::string(text->begin(), text->end()), note)) {
                keep = e.newest > settled;
            } else {
                // Only a picture known to be gone; one that cannot be looked at stays.
                std::error_code statError;
                keep = fs::status(note.path, statError).type() != fs::file_type::not_found;
            }
        }
        if (keep)
            kept.push_back(std::move(e));
        else
            drop(e);
    }
    uint64_t total = 0;
    for (const Entry& e : kept)
        total += e.bytes;
    if (total > maxBytes) {
        // Oldest use first, removing only until the total fits: with 130 MB against 128 MB and
        // oldest entries of 1.5 MB each, two go and 127 MB remain. A note without its PNG still
        // has min() as its use and so sorts to the front.
        std::sort(kept.begin(), kept.end(),
                  [](const Entry& a, const Entry& b) { return a.used < b.used; });
        for (const Entry& e : kept) {
            if (total <= maxBytes)
                break;
            total -= e.bytes;
            drop(e);
        }
    }
    return removed;
}

}  // namespace platform
