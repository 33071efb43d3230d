/*
 * Keeps piece ids in a fixed row of ordered lists and turns them into text and back. Park and
 * FromText both keep an id in at most one tray, which lets TakeOut and TrayOf stop at the first
 * match. Lookups scan the trays rather than keep an index, so there is no second record to update.
 * Park checks only that an id is not negative; the upper bound is tested only in FromText, which
 * is given the piece count.
 */
#include "board/piece_trays.h"

#include <algorithm>
#include <optional>

#include "formats/format.h"

namespace game {

PieceTrays::PieceTrays() : trays_(kTrayCount) {}

const std::vector<int>& PieceTrays::Contents(int tray) const {
    // Static, so the returned reference stays valid after the call. A reference to a real tray is
    // live: Park or TakeOut during a loop over it can invalidate the iterators.
    static const std::vector<int> kNone;
    return tray >= 0 && tray < trayCount() ? trays_[static_cast<size_t>(tray)] : kNone;
}

bool PieceTrays::Park(int tray, int id) {
    if (tray < 0 || tray >= trayCount() || id < 0)
        return false;
    // Comes after the checks, so a refused call leaves the piece where it was. Parking again in
    // the same tray moves the piece to the end.
    TakeOut(id);
    trays_[static_cast<size_t>(tray)].push_back(id);
    return true;
}

bool PieceTrays::TakeOut(int id) {
    for (std::vector<int>& tray : trays_) {
        auto it = std::find(tray.begin(), tray.end(), id);
        if (it != tray.end()) {
            tray.erase(it);
            return true;
        }
    }
    return false;
}

int PieceTrays::TrayOf(int id) const {
    for (size_t i = 0; i < trays_.size(); ++i) {
        if (std::find(trays_[i].begin(), trays_[i].end(), id) != trays_[i].end())
            return static_cast<int>(i);
    }
    return -1;
}

int PieceTrays::ParkedCount() const {
    size_t n = 0;
    for (const std::vector<int>& tray : trays_)
        n += tray.size();
    return static_cast<int>(n);
}

void PieceTrays::Clear() {
    // Empties each tray but keeps the trays themselves, as trayCount() is the size of the outer
    // list.
    for (std::vector<int>& tray : trays_)
        tray.clear();
}

std::string PieceTrays::ToText() const {
    std::string text;
    for (const std::vector<int>& tray : trays_) {
        for (size_t i = 0; i < tray.size(); ++i) {
            if (i > 0)
                text += ',';
            text += platform::FormatInt(tray[i]);
        }
        text += '|';
    }
    return text;
}

PieceTrays PieceTrays::FromText(std::string_view text, int pieceCount,
                                std::vector<std::string>* damaged) {
    PieceTrays trays;
    auto tell = [&](std::string what) {
        if (damaged)
            damaged->push_back(std::move(what));
    };
    int tray = 0;
    size_t start = 0;
    // The closing '|' leaves start at the end of the text, so "3,5|9||" gives exactly three parts:
    // "3,5", "9" and an empty one.
    while (start < text.size()) {
        size_t end = text.find('|', start);
        const bool last = end == std::string_view::npos;
        std::string_view part = text.substr(start, last ? std::string_view::npos : end - start);
        if (tray >= kTrayCount) {
            if (!part.empty())
                tell("\"" + std::string(part) + "\" (no such tray)");
        } else {
            size_t at = 0;
            while (!part.empty()) {
                size_t comma = part.find(',', at);
                std::string_view record = part.substr(
                    at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
                const std::optional<int> id = platform::ParseInt(record);
                if (!id) {
                    tell("\"" + std::string(record) + "\" (not a piece number)");
                } else if (*id < 0 || *id >= pieceCount) {
                    tell("\"" + std::string(record) + "\" (no such piece on this board)");
                } else if (trays.IsParked(*id)) {
                    tell("\"" + std::string(record) + "\" (already in a tray)");
                } else {
                    // Added directly because Park would move a repeated id; here the first mention
                    // keeps its place.
                    trays.trays_[static_cast<size_t>(tray)].push_back(*id);
                }
                if (comma == std::string_view::npos)
                    break;
                at = comma + 1;
            }
        }
        ++tray;
        if (last)
            break;
        start = end + 1;
    }
    return trays;
}

}  // namespace game
