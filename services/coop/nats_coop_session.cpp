// The room on a NATS server with JetStream: two key-value buckets per room. "coop_<CODE>"
// keeps the board, the picture in chunks and every piece (file storage, one revision kept);
// "coop_<CODE>_hands" keeps each player's presence, refreshed every second, with a
// short age limit, so a vanished player's entry goes away by itself.
//
// A held piece's moves, ten a second while it is dragged, do not go through the bucket: each
// entry written is a round of the stream's replicas agreeing on it, which on a cluster under
// load took longer than the moves came, so they queued behind one another. They go as plain
// messages on the room's subject instead, and the bucket is written at the take (the revision
// check) and at the drop, so it always tells who holds what and where every piece lies at
// rest. A move counts only over the entry it names: the latest one heard, which says its
// sender holds the piece; an older move, one heard after the drop, or one from a player who
// does not hold the piece changes nothing.
#include <nats/nats.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "core/log.h"
#include "services/coop/coop_session.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kConnectTimeoutMs = 3000;
constexpr int64_t kRequestTimeoutMs = 3000;
constexpr auto kHeartbeat = std::chrono::milliseconds(1000);
constexpr int64_t kHandsAgeNs = int64_t{5} * 1000 * 1000 * 1000;

std::string RoomBucket(std::string_view code) {
    return "coop_" + std::string(code);
}
std::string HandsBucket(std::string_view code) {
    return "coop_" + std::string(code) + "_hands";
}
// The room's moves: a player may subscribe only under _INBOX (scripts/coop/nats-server.conf),
// so they live there, named by the room's code like its buckets.
std::string MovePrefix(std::string_view code) {
    return "_INBOX.coop_" + std::string(code) + ".";
}

// The server did not answer (away, slow, restarting), as opposed to refusing the write.
bool Transient(natsStatus s) {
    return s != NATS_OK && s != NATS_ERR;
}

std::string Reason(natsStatus s) {
    std::string why = natsStatus_GetText(s);
    const char* last = nats_GetLastError(nullptr);
    if (last && *last)
        why += std::string(" (") + last + ")";
    return why;
}

// One watched bucket (or the room's moves): a thread reading its messages until stopped.
struct Watch {
    natsSubscription* sub = nullptr;
    std::thread thread;
};

class NatsCoopSession final : public CoopSession {
  public:
    explicit NatsCoopSession(std::string url) : url_(std::move(url)), me_(NewCoopToken(10)) {
        worker_ = std::thread([this] { Work(); });
    }

    ~NatsCoopSession() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    const std::string& playerId() const override { return me_; }

    std::optional<std::string> Host(const CoopBoard& board, std::string_view picture,
                                    const CoopPresence& me, std::string* error) override {
        std::string pictureCopy(picture);
        return RunOnWorker<std::optional<std::string>>(
            [&, pictureCopy]() { return DoHost(board, pictureCopy, me, error); });
    }

    std::optional<CoopRoom> Join(std::string_view code, const CoopPresence& me,
                                 std::string* error) override {
        std::string codeCopy(code);
        return RunOnWorker<std::optional<CoopRoom>>(
            [&, codeCopy]() { return DoJoin(codeCopy, me, error); });
    }

    void Seed(std::vector<CoopPieceState> pieces) override {
        Post([this, pieces = std::move(pieces)] {
            for (size_t i = 0; i < pieces.size(); ++i) {
                const std::string bytes = EncodeCoopPiece(pieces[i]);
                uint64_t rev = 0;
                if (kvStore_Create(&rev, room_, CoopPieceKey(static_cast<int>(i)).c_str(),
                                   bytes.data(), static_cast<int>(bytes.size())) == NATS_OK)
                    NoteRevision(static_cast<int>(i), rev, pieces[i].holder);
            }
        });
    }

    void Take(CoopPieceWrites pieces) override {
        Post([this, pieces = std::move(pieces)] { DoTake(pieces); });
    }

    void Write(CoopPieceWrites pieces) override {
        // Moves of pieces held here go out at once, never behind the worker's waits (a
        // take, a beat); what changes the bucket keeps its order on the worker.
        CoopPieceWrites entries;
        for (auto& [id, state] : pieces) {
            if (state.holder == me_ && !state.home)
                SendMove(id, state);
            else
                entries.emplace_back(id, std::move(state));
        }
        if (entries.empty())
            return;
        Post([this, entries = std::move(entries)] {
            for (const auto& [id, state] : entries)
                DoWrite(id, state);
        });
    }

    CoopEvents Poll() override {
        CoopEvents out;
        std::vector<std::pair<LogLevel, std::string>> notes;
        {
            std::lock_guard lock(eventsMutex_);
            out = std::move(events_);
            events_ = {};
            notes.swap(notes_);
        }
        for (auto& [level, text] : notes)
            Log::Write(level, text);
        return out;
    }

  private:
    // A move of a piece held here, over the revision its take wrote. Sent only while
    // connected: a move is worth nothing later, the drop is written to the bucket.
    void SendMove(int id, const CoopPieceState& state) {
        if (movePrefix_.empty() || id < 0 || id >= pieceCount_ || !Connected())
            return;
        uint64_t rev = 0;
        {
            std::lock_guard lock(revMutex_);
            if (holders_[static_cast<size_t>(id)] != me_ || homes_[static_cast<size_t>(id)])
                return;
            rev = revisions_[static_cast<size_t>(id)];
        }
        const std::string bytes = EncodeCoopPiece(state);
        const std::string subject = movePrefix_ + EncodeCoopMoveKey({id, rev});
        natsConnection_Publish(nc_, subject.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    }

    // --- the worker's queue
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_all();
    }

    template <typename R>
    R RunOnWorker(std::function<R()> job) {
        std::promise<R> done;
        auto result = done.get_future();
        Post([&] { done.set_value(job()); });
        return result.get();
    }

    void Work() {
        auto nextBeat = Clock::now() + kHeartbeat;
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait_until(lock, nextBeat, [&] { return stopping_ || !jobs_.empty(); });
                // Leaving with the server away (gone, or a write of this session unanswered)
                // drops what is left rather than wait for it: the connection's status can
                // lag behind a server killed a moment ago.
                if (stopping_ && (jobs_.empty() || !Connected() || !retry_.empty()))
                    break;
                if (!jobs_.empty()) {
                    job = std::move(jobs_.front());
                    jobs_.pop_front();
                }
            }
            if (job)
                job();
            if (Clock::now() >= nextBeat) {
                Beat();
                nextBeat = Clock::now() + kHeartbeat;
            }
        }
        // What the server has not taken yet gets one more try before the room is left.
        if (!retry_.empty() && Connected())
            Retry();
        Close();
    }

    bool Connected() const {
        return nc_ && natsConnection_Status(nc_) == NATS_CONN_STATUS_CONNECTED;
    }

    // --- connection and rooms (worker thread)
    bool Connect(std::string* error) {
        if (nc_)
            return true;
        natsOptions* opts = nullptr;
        natsStatus s = natsOptions_Create(&opts);
        // A cluster is named by its servers' addresses, separated by commas.
        std::vector<std::string> urls;
        for (size_t at = 0; at <= url_.size();) {
            const size_t comma = std::min(url_.find(',', at), url_.size());
            if (comma > at)
                urls.push_back(url_.substr(at, comma - at));
            at = comma + 1;
        }
        std::vector<const char*> servers;
        for (const std::string& u : urls)
            servers.push_back(u.c_str());
        if (s == NATS_OK)
            s = natsOptions_SetServers(opts, servers.data(), static_cast<int>(servers.size()));
        if (s == NATS_OK)
            s = natsOptions_SetTimeout(opts, kConnectTimeoutMs);
        // Once in a room the connection comes back whenever the server does.
        if (s == NATS_OK)
            s = natsOptions_SetMaxReconnect(opts, -1);
        if (s == NATS_OK)
            s = natsOptions_SetReconnectWait(opts, 250);
        if (s == NATS_OK)
            s = natsOptions_SetName(opts, ("jigsaw " + me_).c_str());
        if (s == NATS_OK)
            s = natsConnection_Connect(&nc_, opts);
        natsOptions_Destroy(opts);
        if (s != NATS_OK) {
            nc_ = nullptr;
            if (error)
                *error = "can't reach " + url_ + ": " + Reason(s);
            return false;
        }
        jsOptions jo;
        jsOptions_Init(&jo);
        jo.Wait = kRequestTimeoutMs;
        s = natsConnection_JetStream(&js_, nc_, &jo);
        if (s != NATS_OK) {
            if (error)
                *error = "no JetStream at " + url_ + ": " + Reason(s);
            return false;
        }
        return true;
    }

    // How many servers the connection knows of: those given and those a cluster told of. A
    // cluster's server may still call itself unclustered while its cluster forms.
    int KnownServers() {
        char** servers = nullptr;
        int count = 0;
        if (natsConnection_GetServers(nc_, &servers, &count) != NATS_OK)
            return 0;
        for (int i = 0; i < count; ++i)
            free(servers[i]);
        free(servers);
        return count;
    }

    // A bucket made with three copies on a cluster, one on a single server.
    natsStatus CreateBucket(kvStore** kv, const std::string& name, int64_t ttl,
                            jsStorageType storage, int32_t maxValue) {
        kvConfig cfg;
        kvConfig_Init(&cfg);
        cfg.Bucket = name.c_str();
        cfg.History = 1;
        cfg.TTL = ttl;
        cfg.StorageType = storage;
        cfg.MaxValueSize = maxValue;
        cfg.Replicas = 3;
        natsStatus s = js_CreateKeyValue(kv, js_, &cfg);
        const char* why = s == NATS_OK ? nullptr : nats_GetLastError(nullptr);
        // A single server keeps one copy; a cluster that cannot keep three (still forming,
        // or fewer servers) refuses the room rather than keeping it on one server only.
        if (why && std::string_view(why).find("non-clustered") != std::string_view::npos &&
            KnownServers() <= 1) {
            cfg.Replicas = 1;
            s = js_CreateKeyValue(kv, js_, &cfg);
        }
        return s;
    }

    std::optional<std::string> DoHost(const CoopBoard& board, const std::string& picture,
                                      const CoopPresence& me, std::string* error) {
        // A level's room carries no picture: every player's game has the level's.
        if (board.isLevel() ? !picture.empty()
                            : picture.empty() || picture.size() > kMaxCoopPictureBytes) {
            if (error)
                *error = board.isLevel() ? "a level's room carries no picture"
                                         : "the picture is empty or larger than a room carries";
            return std::nullopt;
        }
        if (!Connect(error))
            return std::nullopt;
        const std::string code = NewCoopToken(8);
        natsStatus s = CreateBucket(&room_, RoomBucket(code), 0, js_FileStorage,
                                    static_cast<int32_t>(kCoopPictureChunkBytes));
        if (s == NATS_OK)
            s = CreateBucket(&hands_, HandsBucket(code), kHandsAgeNs, js_FileStorage,
                             static_cast<int32_t>(kMaxCoopEntryBytes));
        CoopBoard described = board;
        described.pictureBytes = picture.size();
        described.pictureChunks = static_cast<int>((picture.size() + kCoopPictureChunkBytes - 1) /
                                                   kCoopPictureChunkBytes);
        for (int i = 0; s == NATS_OK && i < described.pictureChunks; ++i) {
            const size_t at = static_cast<size_t>(i) * kCoopPictureChunkBytes;
            const size_t n = std::min(kCoopPictureChunkBytes, picture.size() - at);
            s = kvStore_Put(nullptr, room_, CoopPictureKey(i).c_str(), picture.data() + at,
                            static_cast<int>(n));
        }
        // The board goes last: a room whose board can be read is whole.
        if (s == NATS_OK) {
            const std::string bytes = EncodeCoopBoard(described);
            s = kvStore_Create(nullptr, room_, "board", bytes.data(),
                               static_cast<int>(bytes.size()));
        }
        if (s != NATS_OK) {
            if (error)
                *error = "can't open a room: " + Reason(s);
            return std::nullopt;
        }
        Enter(code, described, me);
        return code;
    }

    std::optional<CoopRoom> DoJoin(const std::string& code, const CoopPresence& me,
                                   std::string* error) {
        auto fail = [&](std::string why) -> std::optional<CoopRoom> {
            if (error)
                *error = std::move(why);
            if (room_)
                kvStore_Destroy(room_);
            if (hands_)
                kvStore_Destroy(hands_);
            room_ = hands_ = nullptr;
            return std::nullopt;
        };
        if (!IsCoopToken(code))
            return fail("not a room code: " + code);
        if (!Connect(error))
            return std::nullopt;
        if (js_KeyValue(&room_, js_, RoomBucket(code).c_str()) != NATS_OK ||
            js_KeyValue(&hands_, js_, HandsBucket(code).c_str()) != NATS_OK)
            return fail("no room " + code);
        kvEntry* e = nullptr;
        if (kvStore_Get(&e, room_, "board") != NATS_OK)
            return fail("room " + code + " has no board");
        std::string why;
        auto board = DecodeCoopBoard(std::string_view(static_cast<const char*>(kvEntry_Value(e)),
                                                      static_cast<size_t>(kvEntry_ValueLen(e))),
                                     &why);
        kvEntry_Destroy(e);
        if (!board)
            return fail("room " + code + " has a broken board: " + why);
        CoopRoom room;
        room.code = code;
        room.board = *board;
        room.picture.reserve(board->pictureBytes);
        for (int i = 0; i < board->pictureChunks; ++i) {
            if (kvStore_Get(&e, room_, CoopPictureKey(i).c_str()) != NATS_OK)
                return fail("room " + code + " lacks part of its picture");
            const size_t n = static_cast<size_t>(kvEntry_ValueLen(e));
            const bool fits =
                n <= kCoopPictureChunkBytes && room.picture.size() + n <= board->pictureBytes;
            if (fits)
                room.picture.append(static_cast<const char*>(kvEntry_Value(e)), n);
            kvEntry_Destroy(e);
            if (!fits)
                return fail("room " + code + " has a picture larger than it says");
        }
        if (room.picture.size() != board->pictureBytes)
            return fail("room " + code + " has a picture smaller than it says");
        Enter(code, *board, me);
        return room;
    }

    void Enter(const std::string& code, const CoopBoard& board, const CoopPresence& me) {
        code_ = code;
        pieceCount_ = board.pieces();
        presence_ = EncodeCoopPresence(me);
        {
            std::lock_guard lock(revMutex_);
            revisions_.assign(static_cast<size_t>(pieceCount_), 0);
            holders_.assign(static_cast<size_t>(pieceCount_), std::string());
            homes_.assign(static_cast<size_t>(pieceCount_), 0);
        }
        Beat();
        // Moves are followed before the pieces, so that none comes between the latest entry
        // of a piece and the moves over it.
        movePrefix_ = MovePrefix(code);
        FollowMoves();
        StartWatch(RoomBucket(code), "piece.>", pieces_,
                   [this](const std::string& key, std::string_view bytes, uint64_t rev) {
                       HeardPiece(key, bytes, rev);
                   });
        StartWatch(HandsBucket(code), "player.>", players_,
                   [this](const std::string& key, std::string_view bytes, uint64_t) {
                       HeardPlayer(key, bytes);
                   });
    }

    // Follows the bucket's entries under `keys` with an ordered consumer bound to the bucket's
    // stream by name (which a player may not look up, see scripts/coop/nats-server.conf); it
    // starts with the latest entry of each key. Every two seconds the thread asks whether the
    // server still has the consumer: one lost with its server (a restart, a cluster's server
    // gone) is made again from the latest entries, which the caller takes by their revisions.
    // A consumer that delivered within those two seconds is there, and is not asked about (the
    // hands' watch hears every player's beat each second): with many rooms these questions
    // were as many as the beats, each a request to the cluster.
    static natsStatus Subscribe(jsCtx* js, const std::string& bucket, const std::string& keys,
                                natsSubscription** sub) {
        jsSubOptions so;
        jsSubOptions_Init(&so);
        const std::string stream = "KV_" + bucket;
        so.Stream = stream.c_str();
        so.Ordered = true;
        so.Config.DeliverPolicy = js_DeliverLastPerSubject;
        jsErrCode jerr = static_cast<jsErrCode>(0);
        return js_SubscribeSync(sub, js, ("$KV." + bucket + "." + keys).c_str(), nullptr, &so,
                                &jerr);
    }

    void StartWatch(const std::string& bucket, const std::string& keys, Watch& w,
                    std::function<void(const std::string&, std::string_view, uint64_t)> heard) {
        const natsStatus s = Subscribe(js_, bucket, keys, &w.sub);
        if (s != NATS_OK) {
            // Asked again every two seconds below.
            Note(LogLevel::Warning, "Coop: can't follow the room " + code_ + " yet: " + Reason(s));
            w.sub = nullptr;
        }
        const std::string prefix = "$KV." + bucket + ".";
        w.thread = std::thread([this, &w, bucket, keys, prefix, heard = std::move(heard)] {
            constexpr auto kCheck = std::chrono::seconds(2);
            auto nextCheck = Clock::now() + kCheck;
            Clock::time_point heardAt{};
            while (!watchStop_.load()) {
                if (Clock::now() >= nextCheck && w.sub && Clock::now() - heardAt < kCheck) {
                    nextCheck = Clock::now() + kCheck;
                } else if (Clock::now() >= nextCheck) {
                    nextCheck = Clock::now() + kCheck;
                    jsConsumerInfo* ci = nullptr;
                    jsErrCode jerr = static_cast<jsErrCode>(0);
                    jsOptions o;
                    jsOptions_Init(&o);
                    o.Wait = 1000;
                    const natsStatus c =
                        w.sub ? natsSubscription_GetConsumerInfo(&ci, w.sub, &o, &jerr)
                              : NATS_NOT_FOUND;
                    if (ci)
                        jsConsumerInfo_Destroy(ci);
                    natsSubscription* again = nullptr;
                    if (c != NATS_OK && natsConnection_Status(nc_) == NATS_CONN_STATUS_CONNECTED &&
                        Subscribe(js_, bucket, keys, &again) == NATS_OK) {
                        if (w.sub)
                            natsSubscription_Destroy(w.sub);
                        w.sub = again;
                    }
                }
                if (!w.sub) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                    continue;
                }
                natsMsg* m = nullptr;
                const natsStatus r = natsSubscription_NextMsg(&m, w.sub, 250);
                if (r != NATS_OK || !m)
                    continue;
                heardAt = Clock::now();
                const char* op = nullptr;
                const bool removed = natsMsgHeader_Get(m, "KV-Operation", &op) == NATS_OK;
                jsMsgMetaData* meta = nullptr;
                uint64_t rev = 0;
                if (natsMsg_GetMetaData(&meta, m) == NATS_OK) {
                    rev = meta->Sequence.Stream;
                    jsMsgMetaData_Destroy(meta);
                }
                const std::string subject = natsMsg_GetSubject(m);
                if (!removed && subject.compare(0, prefix.size(), prefix) == 0)
                    heard(subject.substr(prefix.size()),
                          std::string_view(natsMsg_GetData(m),
                                           static_cast<size_t>(natsMsg_GetDataLength(m))),
                          rev);
                natsMsg_Destroy(m);
            }
        });
    }

    // The room's moves, on a plain subscription (the connection makes it again whenever it
    // comes back), read by a thread of its own.
    void FollowMoves() {
        const std::string all = movePrefix_ + "move.*.*";
        const natsStatus s = natsConnection_SubscribeSync(&moves_.sub, nc_, all.c_str());
        if (s != NATS_OK) {
            Note(LogLevel::Warning,
                 "Coop: can't follow the moves in room " + code_ + ": " + Reason(s));
            moves_.sub = nullptr;
            return;
        }
        moves_.thread = std::thread([this] {
            while (!watchStop_.load()) {
                natsMsg* m = nullptr;
                if (natsSubscription_NextMsg(&m, moves_.sub, 250) != NATS_OK || !m)
                    continue;
                const std::string_view subject = natsMsg_GetSubject(m);
                if (subject.substr(0, movePrefix_.size()) == movePrefix_)
                    HeardMove(subject.substr(movePrefix_.size()),
                              std::string_view(natsMsg_GetData(m),
                                               static_cast<size_t>(natsMsg_GetDataLength(m))));
                natsMsg_Destroy(m);
            }
        });
    }

    void Close() {
        watchStop_ = true;
        for (Watch* w : {&moves_, &pieces_, &players_}) {
            if (w->thread.joinable())
                w->thread.join();
            if (w->sub)
                natsSubscription_Destroy(w->sub);
            w->sub = nullptr;
        }
        // Leaving lets the others free this player's pieces at once; with the server not
        // answering, their hands expire instead.
        if (hands_ && Connected() && retry_.empty())
            kvStore_Delete(hands_, CoopPlayerKey(me_).c_str());
        if (room_)
            kvStore_Destroy(room_);
        if (hands_)
            kvStore_Destroy(hands_);
        room_ = hands_ = nullptr;
        if (js_)
            jsCtx_Destroy(js_);
        js_ = nullptr;
        if (nc_)
            natsConnection_Destroy(nc_);
        nc_ = nullptr;
    }

    // --- pieces (worker thread)
    void DoTake(const CoopPieceWrites& pieces) {
        CoopTakeEvent result;
        result.won = room_ != nullptr;
        std::vector<std::pair<int, CoopPieceState>> won;
        for (const auto& [id, state] : pieces) {
            result.pieces.push_back(id);
            if (!result.won || id < 0 || id >= pieceCount_) {
                result.won = false;
                continue;
            }
            // Over the latest revision heard, and only while nobody else holds the piece as far
            // as heard (but the player the caller saw leave): a take heard already loses at
            // once, one not yet heard makes the revision check fail.
            uint64_t last = 0;
            {
                std::lock_guard lock(revMutex_);
                const std::string& holder = holders_[static_cast<size_t>(id)];
                if ((!holder.empty() && holder != me_ && holder != state.holder) ||
                    homes_[static_cast<size_t>(id)]) {
                    result.won = false;
                    continue;
                }
                last = revisions_[static_cast<size_t>(id)];
            }
            CoopPieceState held = state;
            held.holder = me_;
            const std::string bytes = EncodeCoopPiece(held);
            uint64_t rev = 0;
            const natsStatus s = kvStore_Update(&rev, room_, CoopPieceKey(id).c_str(), bytes.data(),
                                                static_cast<int>(bytes.size()), last);
            if (s == NATS_OK) {
                NoteRevision(id, rev, me_);
                won.emplace_back(id, state);
            } else {
                result.won = false;
                if (Transient(s))
                    Note(LogLevel::Info,
                         "Coop: a take in room " + code_ + " went unanswered: " + Reason(s));
            }
        }
        // All or none: what was taken of a lost take is let go again as it was.
        if (!result.won) {
            for (auto& [id, state] : won) {
                state.holder.clear();
                WriteHeld(id, state);
            }
        }
        Deliver([&](CoopEvents& ev) { ev.takes.push_back(std::move(result)); });
    }

    void DoWrite(int id, const CoopPieceState& state) {
        if (!room_ || id < 0 || id >= pieceCount_)
            return;
        // The newest write of a piece stands for any older one still waiting.
        retry_.erase(id);
        if (state.home)
            WriteHome(id, state);
        else
            WriteHeld(id, state);
    }

    // A piece this player holds or nobody does: written over the latest revision heard; lost
    // when another has taken it since (this player's hand had expired).
    void WriteHeld(int id, const CoopPieceState& state) {
        uint64_t last = 0;
        {
            std::lock_guard lock(revMutex_);
            const std::string& holder = holders_[static_cast<size_t>(id)];
            if ((!holder.empty() && holder != me_) || homes_[static_cast<size_t>(id)])
                return;
            last = revisions_[static_cast<size_t>(id)];
        }
        const std::string bytes = EncodeCoopPiece(state);
        uint64_t rev = 0;
        const natsStatus s = kvStore_Update(&rev, room_, CoopPieceKey(id).c_str(), bytes.data(),
                                            static_cast<int>(bytes.size()), last);
        if (s == NATS_OK)
            NoteRevision(id, rev, state.holder);
        else if (Transient(s))
            retry_[id] = state;
    }

    // Home is final: written over whatever revision the piece has, unless it is home already.
    void WriteHome(int id, const CoopPieceState& state) {
        const std::string key = CoopPieceKey(id);
        const std::string bytes = EncodeCoopPiece(state);
        for (int attempt = 0; attempt < 8; ++attempt) {
            bool homeAlready = false;
            uint64_t last = 0;
            {
                std::lock_guard lock(revMutex_);
                homeAlready = homes_[static_cast<size_t>(id)];
                last = revisions_[static_cast<size_t>(id)];
            }
            if (!homeAlready) {
                uint64_t rev = 0;
                const natsStatus s = kvStore_Update(&rev, room_, key.c_str(), bytes.data(),
                                                    static_cast<int>(bytes.size()), last);
                if (s == NATS_OK) {
                    NoteRevision(id, rev, state.holder, true);
                    return;
                }
                if (Transient(s)) {
                    // The server is away: tried again once it is back.
                    retry_[id] = state;
                    return;
                }
            }
            kvEntry* e = nullptr;
            if (kvStore_Get(&e, room_, key.c_str()) != NATS_OK) {
                retry_[id] = state;
                return;
            }
            auto now = DecodeCoopPiece(std::string_view(static_cast<const char*>(kvEntry_Value(e)),
                                                        static_cast<size_t>(kvEntry_ValueLen(e))),
                                       pieceCount_, nullptr);
            const uint64_t at = kvEntry_Revision(e);
            kvEntry_Destroy(e);
            NoteRevision(id, at, now ? now->holder : std::string(), now && now->home);
            if (now && now->home) {
                // Another player put it home first: the caller learns whose it is.
                Deliver([&](CoopEvents& ev) { ev.pieces.push_back({id, *now, at}); });
                return;
            }
        }
    }

    // Writes the server did not answer, again; each stays until it lands or is refused.
    void Retry() {
        std::map<int, CoopPieceState> again;
        again.swap(retry_);
        for (const auto& [id, state] : again)
            DoWrite(id, state);
    }

    void Beat() {
        if (!hands_)
            return;
        if (!retry_.empty())
            Retry();
        kvStore_Put(nullptr, hands_, CoopPlayerKey(me_).c_str(), presence_.data(),
                    static_cast<int>(presence_.size()));
    }

    // --- what the watchers hear (their threads)
    void HeardPiece(const std::string& key, std::string_view bytes, uint64_t rev) {
        auto id = ParseCoopPieceKey(key, pieceCount_);
        if (!id) {
            Note(LogLevel::Warning,
                 "Coop: refused an entry for " + key + " in room " + code_ + ": no such piece");
            return;
        }
        std::string why;
        auto state = DecodeCoopPiece(bytes, pieceCount_, &why);
        if (!state) {
            Note(LogLevel::Warning, "Coop: refused " + key + " in room " + code_ + ": " + why);
            return;
        }
        // Noted and handed on as one step, so that a move over this revision cannot be handed
        // on before the entry it follows.
        std::lock_guard lock(eventsMutex_);
        NoteRevision(*id, rev, state->holder, state->home);
        events_.pieces.push_back({*id, std::move(*state), rev});
    }

    void HeardMove(std::string_view key, std::string_view bytes) {
        auto move = ParseCoopMoveKey(key, pieceCount_);
        std::string why = "not a move of a piece of the room";
        std::optional<CoopPieceState> state;
        if (move)
            state = DecodeCoopPiece(bytes, pieceCount_, &why);
        if (state && (state->holder.empty() || state->home)) {
            state.reset();
            why = "a move of a piece nobody holds";
        }
        if (!state) {
            Note(LogLevel::Warning,
                 "Coop: refused a move " + std::string(key) + " in room " + code_ + ": " + why);
            return;
        }
        if (state->holder == me_)
            return;
        std::lock_guard lock(eventsMutex_);
        {
            std::lock_guard revLock(revMutex_);
            const size_t at = static_cast<size_t>(move->piece);
            if (revisions_[at] != move->revision || holders_[at] != state->holder || homes_[at])
                return;
        }
        events_.pieces.push_back({move->piece, std::move(*state), move->revision});
    }

    void HeardPlayer(const std::string& key, std::string_view bytes) {
        auto id = ParseCoopPlayerKey(key);
        std::string why = "not a player key";
        std::optional<CoopPresence> presence;
        if (id)
            presence = DecodeCoopPresence(bytes, &why);
        if (!presence) {
            Note(LogLevel::Warning, "Coop: refused " + key + " in room " + code_ + ": " + why);
            return;
        }
        Deliver([&](CoopEvents& ev) { ev.players.push_back({*id, std::move(*presence)}); });
    }

    uint64_t RevisionOf(int id) {
        std::lock_guard lock(revMutex_);
        return revisions_[static_cast<size_t>(id)];
    }
    // The latest revision of a piece and who held it then.
    void NoteRevision(int id, uint64_t rev, const std::string& holder, bool home = false) {
        std::lock_guard lock(revMutex_);
        uint64_t& r = revisions_[static_cast<size_t>(id)];
        if (rev >= r) {
            r = rev;
            holders_[static_cast<size_t>(id)] = holder;
        }
        if (home)
            homes_[static_cast<size_t>(id)] = 1;
    }

    void Deliver(const std::function<void(CoopEvents&)>& add) {
        std::lock_guard lock(eventsMutex_);
        add(events_);
    }
    void Note(LogLevel level, std::string text) {
        std::lock_guard lock(eventsMutex_);
        notes_.emplace_back(level, std::move(text));
    }

    const std::string url_;
    const std::string me_;

    // The worker's own (only it touches them once it runs).
    natsConnection* nc_ = nullptr;
    jsCtx* js_ = nullptr;
    kvStore* room_ = nullptr;
    kvStore* hands_ = nullptr;
    std::string code_;
    int pieceCount_ = 0;
    std::string presence_;
    Watch pieces_;
    Watch players_;
    Watch moves_;
    // Set before Host or Join returns, then only read.
    std::string movePrefix_;
    std::atomic<bool> watchStop_{false};

    std::mutex revMutex_;
    std::vector<uint64_t> revisions_;
    std::vector<std::string> holders_;
    // Pieces heard home: nothing is written over them but home.
    std::vector<char> homes_;
    // Writes waiting for the server (worker only).
    std::map<int, CoopPieceState> retry_;

    std::mutex eventsMutex_;
    CoopEvents events_;
    std::vector<std::pair<LogLevel, std::string>> notes_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace

std::unique_ptr<CoopSession> MakeNatsCoopSession(std::string url) {
    return std::make_unique<NatsCoopSession>(std::move(url));
}

}  // namespace platform
