// The room in the browser: the page's NATS client (web/coop_session.js, over the server's
// WebSocket listener) keeps the same buckets, keys and entries as the desktop's, so players of
// both share one room. The browser's main thread may not wait on the network: the room of
// --join is fetched before the program starts, a room hosted here opens while the first frames
// run, and every take and write is queued in order on the page's side. What the page hears
// comes back through Poll, read here by the same codec as on the desktop.
#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/log.h"
#include "services/coop/coop_session.h"

namespace platform {

namespace {

// clang-format off
EM_JS(int, jigsaw_coop_open, (const char* url, const char* me), {
    const coop = Module.jigsawCoop;
    const id = coop.next++;
    const session = new coop.Session(UTF8ToString(url), UTF8ToString(me));
    coop.sessions.set(id, session);
    session.staged = [];
    return id;
});

EM_JS(void, jigsaw_coop_close, (int id), {
    const coop = Module.jigsawCoop;
    const session = coop.sessions.get(id);
    coop.sessions.delete(id);
    if (session)
        session.close();
});

// The room fetched as the page started, when it is the one asked for; its board's bytes and
// picture are the game's to free. Else null, with the reason.
EM_JS(int, jigsaw_coop_join, (int id, const char* code, char** board, int* boardSize,
                              char** picture, int* pictureSize, char** error), {
    const coop = Module.jigsawCoop;
    const session = coop.sessions.get(id);
    const asked = UTF8ToString(code);
    const fetched = coop.fetched;
    const heap = () => new Uint8Array(wasmMemory.buffer);
    const fail = (why) => {
        setValue(error, allocateUTF8(why), "i32");
        return 0;
    };
    if (!fetched || fetched.code !== asked)
        return fail("the browser enters the room its page opens with (?args=--join " + asked + ")");
    if (fetched.error)
        return fail(fetched.error);
    if (fetched.url !== session.url)
        return fail("room " + asked + " was fetched from another server");
    const b = _malloc(Math.max(1, fetched.board.length));
    const p = _malloc(Math.max(1, fetched.picture.length));
    if (!b || !p) {
        if (b) _free(b);
        if (p) _free(p);
        return fail("there is no memory left for the room's picture");
    }
    heap().set(fetched.board, b);
    heap().set(fetched.picture, p);
    setValue(board, b, "i32");
    setValue(boardSize, fetched.board.length, "i32");
    setValue(picture, p, "i32");
    setValue(pictureSize, fetched.picture.length, "i32");
    session.adopt(fetched);
    coop.fetched = null;
    return 1;
});

EM_JS(void, jigsaw_coop_enter, (int id, const char* presence, int pieces), {
    Module.jigsawCoop.sessions.get(id).enter(new TextEncoder().encode(UTF8ToString(presence)),
                                             pieces);
});

EM_JS(void, jigsaw_coop_host, (int id, const char* code, const char* board, const char* picture,
                               int pictureSize, const char* presence, int pieces), {
    const heap = new Uint8Array(wasmMemory.buffer);
    const bytes = heap.slice(picture, picture + pictureSize);
    const encode = (text) => new TextEncoder().encode(UTF8ToString(text));
    Module.jigsawCoop.sessions.get(id).host(UTF8ToString(code), encode(board), bytes,
                                            encode(presence), pieces);
});

// One piece of the batch the next jigsaw_coop_send hands over: its entry, the entry that lets
// it go again (a take's), the holder it names and whether it is home.
EM_JS(void, jigsaw_coop_stage, (int id, int piece, const char* bytes, const char* letGo,
                                const char* holder, int home), {
    const encode = (text) => new TextEncoder().encode(UTF8ToString(text));
    Module.jigsawCoop.sessions.get(id).staged.push(
        {id: piece, bytes: encode(bytes), free: encode(letGo), holder: UTF8ToString(holder),
         home: home !== 0});
});

// 0 seeds the batch, 1 takes it, 2 writes it.
EM_JS(void, jigsaw_coop_send, (int id, int what), {
    const session = Module.jigsawCoop.sessions.get(id);
    const batch = session.staged;
    session.staged = [];
    if (what === 0)
        session.seed(batch);
    else if (what === 1)
        session.take(batch);
    else
        session.write(batch);
});

// The next thing heard, or -1: 0 a piece's entry, 1 a player's, 2 a take's answer, 3 a log
// line. *text is the key (or the line), *bytes the entry (or the take's pieces as int32), both
// the game's to free.
EM_JS(int, jigsaw_coop_next, (int id, char** text, char** bytes, int* size, double* revision,
                              int* value), {
    const session = Module.jigsawCoop.sessions.get(id);
    if (!session || session.events.length === 0)
        return -1;
    const e = session.events.shift();
    let data;
    if (e.kind === 2)
        data = new Uint8Array(Int32Array.from(e.pieces).buffer);
    else
        data = e.bytes || new Uint8Array(0);
    const p = _malloc(Math.max(1, data.length));
    if (!p)
        return -1;
    new Uint8Array(wasmMemory.buffer).set(data, p);
    setValue(text, allocateUTF8(e.kind === 3 ? e.text : e.key || ""), "i32");
    setValue(bytes, p, "i32");
    setValue(size, data.length, "i32");
    setValue(revision, e.revision || 0, "double");
    setValue(value, e.kind === 2 ? (e.won ? 1 : 0) : e.kind === 3 ? e.level : 0, "i32");
    return e.kind;
});
// clang-format on

struct Freed {
    void operator()(char* p) const { std::free(p); }
};
using Owned = std::unique_ptr<char, Freed>;

class WebNatsCoopSession final : public CoopSession {
  public:
    explicit WebNatsCoopSession(std::string url)
        : me_(NewCoopToken(10)), id_(jigsaw_coop_open(url.c_str(), me_.c_str())) {}
    ~WebNatsCoopSession() override { jigsaw_coop_close(id_); }

    const std::string& playerId() const override { return me_; }

    std::optional<std::string> Host(const CoopBoard& board, std::string_view picture,
                                    const CoopPresence& me, std::string* error) override {
        // A level's room carries no picture: every player's game has the level's.
        if (board.isLevel() ? !picture.empty()
                            : picture.empty() || picture.size() > kMaxCoopPictureBytes) {
            if (error)
                *error = board.isLevel() ? "a level's room carries no picture"
                                         : "the picture is empty or larger than a room carries";
            return std::nullopt;
        }
        const std::string code = NewCoopToken(8);
        CoopBoard described = board;
        described.pictureBytes = picture.size();
        described.pictureChunks = static_cast<int>((picture.size() + kCoopPictureChunkBytes - 1) /
                                                   kCoopPictureChunkBytes);
        code_ = code;
        pieceCount_ = board.pieces();
        // The room opens while the first frames run; a failure is told through Poll.
        jigsaw_coop_host(id_, code.c_str(), EncodeCoopBoard(described).c_str(), picture.data(),
                         static_cast<int>(picture.size()), EncodeCoopPresence(me).c_str(),
                         pieceCount_);
        return code;
    }

    std::optional<CoopRoom> Join(std::string_view code, const CoopPresence& me,
                                 std::string* error) override {
        auto fail = [&](std::string why) -> std::optional<CoopRoom> {
            if (error)
                *error = std::move(why);
            return std::nullopt;
        };
        const std::string asked(code);
        if (!IsCoopToken(asked))
            return fail("not a room code: " + asked);
        char* boardBytes = nullptr;
        char* pictureBytes = nullptr;
        char* reason = nullptr;
        int boardSize = 0, pictureSize = 0;
        const bool fetched = jigsaw_coop_join(id_, asked.c_str(), &boardBytes, &boardSize,
                                              &pictureBytes, &pictureSize, &reason) != 0;
        Owned board(boardBytes), picture(pictureBytes), why(reason);
        if (!fetched)
            return fail(why ? why.get() : "no room " + asked);
        std::string broken;
        auto described =
            DecodeCoopBoard(std::string_view(board.get(), static_cast<size_t>(boardSize)), &broken);
        if (!described)
            return fail("room " + asked + " has a broken board: " + broken);
        if (static_cast<size_t>(pictureSize) != described->pictureBytes)
            return fail("room " + asked + " has a picture other than it says");
        CoopRoom room;
        room.code = asked;
        room.board = *described;
        room.picture.assign(picture.get(), static_cast<size_t>(pictureSize));
        code_ = asked;
        pieceCount_ = described->pieces();
        jigsaw_coop_enter(id_, EncodeCoopPresence(me).c_str(), pieceCount_);
        return room;
    }

    void Seed(std::vector<CoopPieceState> pieces) override {
        for (size_t i = 0; i < pieces.size(); ++i)
            jigsaw_coop_stage(id_, static_cast<int>(i), EncodeCoopPiece(pieces[i]).c_str(), "",
                              pieces[i].holder.c_str(), 0);
        jigsaw_coop_send(id_, 0);
    }

    void Take(CoopPieceWrites pieces) override {
        for (const auto& [id, state] : pieces) {
            CoopPieceState held = state;
            held.holder = me_;
            CoopPieceState letGo = state;
            letGo.holder.clear();
            jigsaw_coop_stage(id_, id, EncodeCoopPiece(held).c_str(),
                              EncodeCoopPiece(letGo).c_str(), state.holder.c_str(), 0);
        }
        jigsaw_coop_send(id_, 1);
    }

    void Write(CoopPieceWrites pieces) override {
        for (const auto& [id, state] : pieces)
            jigsaw_coop_stage(id_, id, EncodeCoopPiece(state).c_str(), "", state.holder.c_str(),
                              state.home ? 1 : 0);
        jigsaw_coop_send(id_, 2);
    }

    CoopEvents Poll() override {
        CoopEvents out;
        for (;;) {
            char* text = nullptr;
            char* bytes = nullptr;
            int size = 0, value = 0;
            double revision = 0;
            const int kind = jigsaw_coop_next(id_, &text, &bytes, &size, &revision, &value);
            if (kind < 0)
                break;
            Owned key(text), data(bytes);
            const std::string_view entry(data.get(), static_cast<size_t>(size));
            if (kind == 0)
                HeardPiece(key.get(), entry, static_cast<uint64_t>(revision), out);
            else if (kind == 1)
                HeardPlayer(key.get(), entry, out);
            else if (kind == 2)
                out.takes.push_back(TakeAnswer(entry, value != 0));
            else
                Log::Write(static_cast<LogLevel>(value), key.get());
        }
        return out;
    }

  private:
    void HeardPiece(const std::string& key, std::string_view bytes, uint64_t rev,
                    CoopEvents& out) const {
        auto id = ParseCoopPieceKey(key, pieceCount_);
        if (!id) {
            Log::Warning("Coop: refused an entry for " + key + " in room " + code_ +
                         ": no such piece");
            return;
        }
        std::string why;
        auto state = DecodeCoopPiece(bytes, pieceCount_, &why);
        if (!state) {
            Log::Warning("Coop: refused " + key + " in room " + code_ + ": " + why);
            return;
        }
        out.pieces.push_back({*id, std::move(*state), rev});
    }

    void HeardPlayer(const std::string& key, std::string_view bytes, CoopEvents& out) const {
        auto id = ParseCoopPlayerKey(key);
        std::string why = "not a player key";
        std::optional<CoopPresence> presence;
        if (id)
            presence = DecodeCoopPresence(bytes, &why);
        if (!presence) {
            Log::Warning("Coop: refused " + key + " in room " + code_ + ": " + why);
            return;
        }
        out.players.push_back({*id, std::move(*presence)});
    }

    static CoopTakeEvent TakeAnswer(std::string_view pieces, bool won) {
        CoopTakeEvent take;
        take.won = won;
        take.pieces.resize(pieces.size() / sizeof(int32_t));
        std::memcpy(take.pieces.data(), pieces.data(), take.pieces.size() * sizeof(int32_t));
        return take;
    }

    const std::string me_;
    const int id_;
    std::string code_;
    int pieceCount_ = 0;
};

}  // namespace

std::unique_ptr<CoopSession> MakeNatsCoopSession(std::string url) {
    return std::make_unique<WebNatsCoopSession>(std::move(url));
}

}  // namespace platform
