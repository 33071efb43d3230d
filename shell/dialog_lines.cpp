/*
 * Breaks a text in two passes: tags become line feeds first, so that they count as characters when
 * the second pass inserts its own feeds at fixed distances. The pieces from CodePoints are views
 * into the text, which must stay unchanged until they are joined again.
 */
#include "shell/dialog_lines.h"

#include <string_view>
#include <vector>

namespace game {

namespace {

// The text cut into code points (a malformed byte stands alone).
std::vector<std::string_view> CodePoints(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length: 0xC3 starts a pair, while a stray
        // continuation byte counts as one.
        size_t n = c < 0x80           ? 1
                   : (c >> 5) == 0x6  ? 2
                   : (c >> 4) == 0xE  ? 3
                   : (c >> 3) == 0x1E ? 4
                                      : 1;
        if (i + n > s.size())
            n = 1;
        for (size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                n = 1;
                break;
            }
        }
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::string BreakDialogLines(std::string text, int limitPlusOne) {
    std::string joined;
    joined.reserve(text.size());
    for (size_t from = 0;;) {
        size_t at = text.find("<br>", from);
        joined.append(text, from, at == std::string::npos ? std::string::npos : at - from);
        if (at == std::string::npos)
            break;
        joined += '\n';
        from = at + 4;
    }
    text = std::move(joined);
    // The loop below depends on this: 0 would divide by zero, and with 1 each insertion would
    // lengthen the list as fast as j grows, without end.
    if (limitPlusOne <= 1)
        return text;
    std::vector<std::string_view> chars = CodePoints(text);
    // With a limit of 3, L is 4: "abcdefg" gets a feed at index 3, grows to 8 pieces and so gets
    // another at index 7, giving "abc", "def" and "g". "abc" gets none, as 3 / 4 is 0.
    const size_t L = static_cast<size_t>(limitPlusOne);
    // The length is read again after each insertion: every line feed put in counts too.
    for (size_t j = 1; j <= chars.size() / L; ++j)
        chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(j * L - 1), "\n");
    std::string out;
    out.reserve(text.size() + chars.size() / L + 1);
    for (std::string_view c : chars)
        out += c;
    return out;
}

}  // namespace game
