/*
 * Turns the command line into an AppOptions, or into a reason why it can't. Parse starts from the
 * defaults and walks the arguments once through a single chain of exact string comparisons; flags
 * that carry a value consume the next argument as well. The first bad argument ends the parse, so
 * a caller gets a complete set of options or none. A repeated flag overwrites its earlier value.
 * Rules that span two flags are checked after the walk, which makes the order of flags irrelevant
 * to them.
 */
#include "app/app_options.h"

#include <cctype>
#include <cstdio>

#include "formats/format.h"
#include "services/coop/coop_codec.h"

namespace platform {

// The text ends with its own newline, so main prints it without adding one.
const char* AppOptions::Usage() {
    return "usage: jigsaw [--headless] [--size WxH] [--scene NAME] [--frames N]\n"
           "              [--fixed-step S] [--script FILE] [--screenshot FILE]\n"
           "              [--picture PATH_OR_URL] [--grid CxR] [--seed N]\n"
           "              [--data-dir DIR] [--pictures-dir DIR] [--autoplay] [--no-ads]\n"
           "              [--safe-insets L,T,R,B]\n"
           "              [--coop-server URL] [--host | --join CODE]\n";
}

// Reading starts at argv[1], past the program name. On success *error is left untouched; a null
// error is allowed and just drops the reason.
std::optional<AppOptions> AppOptions::Parse(int argc, const char* const* argv, std::string* error) {
    AppOptions o;
    auto fail = [&](const std::string& why) -> std::optional<AppOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i itself, so the loop's own ++i then steps past the value. The next argument is
        // taken whatever it looks like: "--script --headless" sets the script to "--headless".
        // With nothing left it returns false and changes neither out nor i.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--no-ads") {
            o.noAds = true;
        } else if (a == "--host") {
            o.coopHost = true;
        } else if (a == "--join") {
            if (!value(v))
                return fail("--join needs a room code");
            // Upper-casing comes before the check, so a code typed in lower case is accepted. The
            // cast to unsigned char is needed because toupper is undefined for negative char
            // values.
            for (char& c : v)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!IsCoopToken(v))
                return fail("--join needs a room code of letters and digits, got " + v);
            o.coopJoin = v;
        } else if (a == "--coop-server") {
            if (!value(o.coopServer) || o.coopServer.empty())
                return fail("--coop-server needs an address such as nats://127.0.0.1:4222");
        } else if (a == "--help" || a == "-h") {
            // Only noted here; the walk goes on, so a bad argument after --help still yields an
            // error.
            o.help = true;
        } else if (a == "--size") {
            if (!value(v))
                return fail("--size needs WxH");
            auto x = v.find('x');
            // Splits at the first 'x': "1280x720" gives "1280" and "720". Without an 'x' both
            // halves become nullopt and fail the check below.
            auto w = x == std::string::npos ? std::nullopt : ParseInt(v.substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : ParseInt(v.substr(x + 1));
            if (!w || !h || *w < 16 || *h < 16 || *w > 16384 || *h > 16384) {
                return fail("--size needs WxH between 16 and 16384, got " + v);
            }
            o.width = *w;
            o.height = *h;
        } else if (a == "--scene") {
            if (!value(o.scene))
                return fail("--scene needs a name");
        } else if (a == "--frames") {
            if (!value(v))
                return fail("--frames needs a number");
            auto n = ParseInt(v);
            if (!n || *n < 1)
                return fail("--frames needs a positive number, got " + v);
            o.frames = *n;
        } else if (a == "--fixed-step") {
            if (!value(v))
                return fail("--fixed-step needs seconds");
            auto s = ParseFloat(v);
            // Written as !(s > 0) so that NaN is refused too; s <= 0 would let it through.
            if (!s || !(*s > 0.0f) || *s > 1.0f)
                return fail("--fixed-step needs 0 < S <= 1, got " + v);
            o.fixedStep = *s;
        } else if (a == "--script") {
            if (!value(o.script))
                return fail("--script needs a file");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot))
                return fail("--screenshot needs a file");
        } else if (a == "--picture") {
            if (!value(o.picture))
                return fail("--picture needs a path or address");
        } else if (a == "--grid") {
            if (!value(v))
                return fail("--grid needs CxR, columns by rows");
            auto x = v.find('x');
            auto c = x == std::string::npos ? std::nullopt : ParseInt(v.substr(0, x));
            auto r = x == std::string::npos ? std::nullopt : ParseInt(v.substr(x + 1));
            // The message below is built from the same constants, so it follows any change of the
            // limits.
            if (!c || !r || *c < kMinGridSide || *r < kMinGridSide || *c > kMaxGridSide ||
                *r > kMaxGridSide) {
                return fail("--grid needs CxR with " + std::to_string(kMinGridSide) + " to " +
                            std::to_string(kMaxGridSide) + " columns and rows, got " + v);
            }
            o.gridColumns = *c;
            o.gridRows = *r;
        } else if (a == "--seed") {
            if (!value(v))
                return fail("--seed needs a number");
            auto n = ParseInt(v);
            if (!n || *n < 0 || *n > 999)
                return fail("--seed needs 0..999, got " + v);
            o.seed = *n;
        } else if (a == "--safe-insets") {
            if (!value(v))
                return fail("--safe-insets needs L,T,R,B in pixels");
            float sides[4] = {};
            size_t at = 0;
            int n = 0;
            // Each round reads one number and moves at past its comma; the last number sets at to
            // size + 1. For "10,0,10,0" (9 characters) at goes 0, 3, 5, 8, 10. Allowing at == size
            // makes the empty part after a trailing comma get parsed instead of overlooked.
            for (; n < 4 && at <= v.size(); ++n) {
                const size_t comma = v.find(',', at);
                const std::string part =
                    v.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                auto f = ParseFloat(part);
                if (!f || !(*f >= 0.0f) || *f > 4096.0f)
                    return fail("--safe-insets needs four pixel counts L,T,R,B, got " + v);
                sides[n] = *f;
                at = comma == std::string::npos ? v.size() + 1 : comma + 1;
            }
            // Too few numbers leave n below 4; a fifth leaves at within the string, as "1,2,3,4,5"
            // does with at 8 and size 9.
            if (n != 4 || at <= v.size())
                return fail("--safe-insets needs four pixel counts L,T,R,B, got " + v);
            o.safeInsets = {sides[0], sides[1], sides[2], sides[3]};
        } else if (a == "--pictures-dir") {
            if (!value(o.picturesDir) || o.picturesDir.empty())
                return fail("--pictures-dir needs a folder");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir))
                return fail("--data-dir needs a folder");
        } else {
            return fail("unknown argument " + a);
        }
    }
    if (o.coopHost && !o.coopJoin.empty())
        return fail("--host and --join cannot go together");
    return o;
}

}  // namespace platform
