// Rooms of four simulated players on a local NATS server, each player moving a piece it holds
// ten times a second through the game's own session: how long a move takes from one player to
// the other three (p50, p99), and the server's processor time and memory, on a single server
// and on a three-server cluster. Beside it, in the same run and on the same servers, the floor:
// the same messages as plain NATS publish and subscribe without JetStream (core_*), and ours
// over it. Loopback only, bounded: JIGSAW_COOP_BENCH_ROOMS rooms (20 unless told; 200 for the
// full load) for JIGSAW_COOP_BENCH_SECONDS seconds (5).
#include <benchmark/benchmark.h>
#include <nats/nats.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "coop/coop_server.h"
#include "core/log.h"
#include "services/coop/coop_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using coop_testing::CoopServer;
using coop_testing::TempFolder;

// Unset, non-numeric, zero and negative values all give the fallback.
int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// cpuSeconds counts from the start of the process, so it means something only as the difference of
// two readings; rssMb is the amount at the moment of reading.
struct ServerUse {
    double cpuSeconds = 0;
    double rssMb = 0;
};

// Reads Linux's /proc. If the files can't be opened, both numbers stay 0.
ServerUse Use(pid_t pid) {
    ServerUse u;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // The second field is the program name in parentheses, which may itself hold spaces or
    // parentheses. Searching for the last ')' gets past it reliably, and close + 2 lands on field
    // 3.
    const size_t close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(text.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        // i is the field's number counted from 1: 14 is user time and 15 system time, both in
        // clock ticks. At 100 ticks a second, 150 + 50 ticks make 2 seconds.
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15)
                stime = std::stoull(field);
        }
        u.cpuSeconds =
            static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            u.rssMb = std::stod(line.substr(6)) / 1024.0;
    return u;
}

// Takes a copy because it sorts. The index is rounded down without interpolation: for 10 values
// and p = 0.99, 0.99 * 9 = 8.91 picks index 8, the second largest. An empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Members are destroyed in reverse order, so the nodes go before dir, the folder their own folders
// lie in. Keep dir declared first.
struct Servers {
    TempFolder dir;
    std::vector<std::unique_ptr<CoopServer>> nodes;
    std::string url;

    // Each node uses three ports in a row: 3i and 3i + 1 go to CoopServer, 3i + 2 carries the
    // cluster's routes. With three nodes the route ports are at indices 2, 5 and 8. The route list
    // is finished before the first node starts, since every node of a cluster is given all of it.
    // A single server gets no cluster arguments.
    bool Start(int count) {
        const std::vector<int> ports = coop_testing::FreePorts(3 * count);
        std::string routes;
        for (int i = 0; i < count; ++i)
            routes += (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") +
                      std::to_string(ports[static_cast<size_t>(3 * i + 2)]);
        for (int i = 0; i < count; ++i) {
            std::vector<std::string> extra;
            if (count > 1)
                extra = {
                    "--server_name",
                    "node" + std::to_string(i),
                    "--cluster_name",
                    "jigsaw",
                    "--cluster",
                    "nats://127.0.0.1:" + std::to_string(ports[static_cast<size_t>(3 * i + 2)]),
                    "--routes",
                    routes};
            nodes.push_back(std::make_unique<CoopServer>(
                dir.path() / ("node" + std::to_string(i)), extra,
                std::vector<int>{ports[static_cast<size_t>(3 * i)],
                                 ports[static_cast<size_t>(3 * i + 1)]}));
            if (!nodes.back()->Start())
                return false;
            // Ends up as a comma-separated list of all nodes, which CoreRun splits again.
            url += (url.empty() ? "" : ",") + nodes.back()->url();
        }
        return true;
    }
    ServerUse Total() const {
        ServerUse t;
        for (const auto& n : nodes) {
            const ServerUse u = Use(n->pid());
            t.cpuSeconds += u.cpuSeconds;
            t.rssMb += u.rssMb;
        }
        return t;
    }
};

// Our sessions: each room hosted by its first player and joined by three.
// The moving phase's wall time and the servers' use over it.
struct Phase {
    // Measured from the first move until the reader has stopped, so it includes the short wait for
    // late moves.
    double seconds = 0;
    ServerUse before, after;
};

// Opens the rooms, lets each player take a piece, then writes moves from this thread while a
// reader thread polls every session. Returns one latency in milliseconds for each move heard by
// another player. If a room can't be opened it returns an empty list and leaves *moves and *phase
// as they were.
std::vector<double> CoopRun(const Servers& servers, int rooms, double seconds, long long* moves,
                            Phase* phase) {
    const std::string& url = servers.url;
    platform::Log::SetQuiet(true);
    std::vector<std::vector<std::unique_ptr<platform::CoopSession>>> players(
        static_cast<size_t>(rooms));
    const std::string picture(1000, 'p');
    platform::CoopBoard board;
    board.picture = "bench.png";
    board.columns = 2;
    board.rows = 2;
    // The rooms are opened eight at a time, as players would, not one after the other.
    std::atomic<size_t> nextRoom{0};
    // Shared by all openers: once one fails, the others take no further room.
    std::atomic<bool> failed{false};
    // Run by eight threads at once. The atomic counter hands each room index to one thread, and
    // players already has its full size, so the threads fill separate elements and nothing moves
    // under them.
    auto open = [&] {
        for (size_t r = nextRoom++; r < players.size() && !failed; r = nextRoom++) {
            auto& room = players[r];
            auto host = platform::MakeNatsCoopSession(url);
            std::optional<std::string> code;
            std::string error;
            // Up to 40 tries with a 250 ms pause make about ten seconds of waiting, plus the time
            // of the calls themselves.
            for (int attempt = 0; attempt < 40 && !code; ++attempt) {
                code = host->Host(board, picture, {"p0", 0}, &error);
                if (!code)
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            if (!code) {
                failed = true;
                return;
            }
            // One state for each piece of the 2 x 2 board, which is also one piece per player.
            host->Seed(std::vector<platform::CoopPieceState>(4));
            room.push_back(std::move(host));
            // Joined in order behind the host, so room[p] is player p. The moving loop relies on
            // this when it indexes with i / 4 and i % 4.
            for (int p = 1; p < 4; ++p) {
                auto s = platform::MakeNatsCoopSession(url);
                if (!s->Join(*code, {"p" + std::to_string(p), 0}, &error)) {
                    failed = true;
                    return;
                }
                room.push_back(std::move(s));
            }
        }
    };
    std::vector<std::thread> openers;
    for (int i = 0; i < 8; ++i)
        openers.emplace_back(open);
    for (auto& t : openers)
        t.join();
    if (failed)
        return {};
    // Everyone takes the piece of its own number once the seeds are in.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto& room : players)
        for (size_t p = 0; p < room.size(); ++p) {
            // Polled first so that the session has taken in what arrived before it asks for its
            // piece. Each player asks for a different piece, so none compete.
            room[p]->Poll();
            room[p]->Take({{static_cast<int>(p), {}}});
        }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Read after the rooms are open and the pieces taken, which keeps the cost of that setup out
    // of the processor figure.
    phase->before = servers.Total();
    const auto start = Clock::now();
    // Gives both the send stamp and the arrival time. All players live in this process and share
    // one steady clock, so the two can be subtracted directly.
    auto since = [&](Clock::time_point t) {
        return std::chrono::duration<double>(t - start).count();
    };
    // Only the reader thread touches this until it is joined, so it needs no lock.
    std::vector<double> latencies;
    std::atomic<bool> done{false};
    // Receivers: every session polled about once a millisecond.
    std::thread reader([&] {
        while (!done.load()) {
            for (auto& room : players)
                for (auto& s : room) {
                    platform::CoopEvents ev = s->Poll();
                    const double now = since(Clock::now());
                    // A move's x carries the time it was sent, not a position. States without a
                    // positive stamp and the player's own moves are left out. A move stamped 2.300
                    // and seen at 2.350 counts as 50 ms.
                    for (const auto& e : ev.pieces)
                        if (e.state.x > 0 && e.state.holder != s->playerId())
                            latencies.push_back((now - e.state.x) * 1000.0);
                }
            // Time a move spends waiting for the next poll is part of its measured latency.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Movers: each player every 100 ms, spread over the interval.
    const size_t total = static_cast<size_t>(rooms) * 4;
    long long sent = 0;
    // The clock is looked at once per round, so a round that has begun is finished for all
    // players.
    for (int tick = 0; since(Clock::now()) < seconds; ++tick) {
        // Counted from the start rather than from the previous round, so delays don't add up; when
        // late, sleep_until returns at once and the loop catches up.
        const auto tickStart = start + std::chrono::milliseconds(100) * tick;
        for (size_t i = 0; i < total; ++i) {
            // With 80 players the writes are 1.25 ms apart, and player 40 writes 50 ms into the
            // round, which avoids a burst at each tick.
            std::this_thread::sleep_until(tickStart +
                                          std::chrono::microseconds(100'000 * i / total));
            auto& s = players[i / 4][i % 4];
            platform::CoopPieceState st;
            st.x = static_cast<float>(since(Clock::now()));
            st.holder = s->playerId();
            s->Write({{static_cast<int>(i % 4), st}});
            ++sent;
        }
    }
    // Gives the last moves time to arrive before the reader is told to stop. The join must come
    // before latencies is read or returned.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    done = true;
    reader.join();
    phase->seconds = since(Clock::now());
    phase->after = servers.Total();
    *moves = sent;
    return latencies;
}

// The floor: the same moves as plain publish and subscribe on one subject per room.
std::vector<double> CoreRun(const std::string& url, int rooms, double seconds, long long* moves) {
    // One player of the floor measurement: connections 4r to 4r + 3 form room r.
    struct Conn {
        natsConnection* nc = nullptr;
        natsSubscription* sub = nullptr;
    };
    std::vector<Conn> conns(static_cast<size_t>(rooms) * 4);
    // Origin of the time stamps, for sender and callback alike. The schedule uses begin instead,
    // taken after connecting, so that the connecting doesn't eat into the run.
    const auto start = Clock::now();
    // Guards latencies, because the client library calls onMsg from its own threads.
    std::mutex m;
    std::vector<double> latencies;
    // The C callback can't capture variables, so it gets what it needs through a pointer to this.
    // ctx must therefore outlive the subscriptions.
    struct Ctx {
        Clock::time_point start;
        std::mutex* m;
        std::vector<double>* out;
    } ctx{start, &m, &latencies};
    // Has no captures, which lets it convert to the plain function pointer the library wants. The
    // callback owns the message and must destroy it.
    auto onMsg = [](natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
        auto* c = static_cast<Ctx*>(closure);
        // Taken before the lock, so waiting for other callbacks doesn't count as latency.
        const double now = std::chrono::duration<double>(Clock::now() - c->start).count();
        const double sentAt = std::atof(natsMsg_GetData(msg));
        {
            std::lock_guard lock(*c->m);
            c->out->push_back((now - sentAt) * 1000.0);
        }
        natsMsg_Destroy(msg);
    };
    natsOptions* opts = nullptr;
    natsOptions_Create(&opts);
    std::vector<std::string> urls;
    // A missing comma is turned into the end of the string, so the last address is cut like the
    // others and at then passes the size. "a,b" gives cuts at 1 and 3, with at going 0, 2, 4.
    for (size_t at = 0; at <= url.size();) {
        const size_t comma = std::min(url.find(',', at), url.size());
        urls.push_back(url.substr(at, comma - at));
        at = comma + 1;
    }
    // Holds pointers into the strings of urls, so it is filled only once urls is complete.
    std::vector<const char*> servers;
    for (auto& u : urls)
        servers.push_back(u.c_str());
    natsOptions_SetServers(opts, servers.data(), static_cast<int>(servers.size()));
    // As in a room, a player does not hear its own moves.
    natsOptions_SetNoEcho(opts, true);
    for (size_t i = 0; i < conns.size(); ++i) {
        if (natsConnection_Connect(&conns[i].nc, opts) != NATS_OK)
            return {};
        const std::string subject = "_INBOX.bench." + std::to_string(i / 4);
        natsConnection_Subscribe(&conns[i].sub, conns[i].nc, subject.c_str(), onMsg, &ctx);
        // Waits for the server's answer, by which time it has handled the subscription; without
        // this the first moves could be published before a player is listening.
        natsConnection_Flush(conns[i].nc);
    }
    natsOptions_Destroy(opts);
    long long sent = 0;
    const auto begin = Clock::now();
    // The same pace and spread as in CoopRun, so that the two sets of latencies compare like with
    // like.
    for (int tick = 0; std::chrono::duration<double>(Clock::now() - begin).count() < seconds;
         ++tick) {
        const auto tickStart = begin + std::chrono::milliseconds(100) * tick;
        for (size_t i = 0; i < conns.size(); ++i) {
            std::this_thread::sleep_until(tickStart +
                                          std::chrono::microseconds(100'000 * i / conns.size()));
            const std::string at =
                std::to_string(std::chrono::duration<double>(Clock::now() - start).count());
            const std::string subject = "_INBOX.bench." + std::to_string(i / 4);
            natsConnection_PublishString(conns[i].nc, subject.c_str(), at.c_str());
            ++sent;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto& c : conns) {
        natsSubscription_Destroy(c.sub);
        natsConnection_Destroy(c.nc);
    }
    *moves = sent;
    std::lock_guard lock(m);
    return latencies;
}

// Runs our sessions first and plain NATS second on the same servers, one after the other so
// neither loads the other's measurement. The argument is the number of servers.
void BM_RoomsOfFourMoving(benchmark::State& state) {
    if (coop_testing::NatsServerProgram().empty()) {
        state.SkipWithError("nats-server is not installed (scripts/deps.sh installs it)");
        return;
    }
    const int serversCount = static_cast<int>(state.range(0));
    const int rooms = EnvInt("JIGSAW_COOP_BENCH_ROOMS", 20);
    const double seconds = EnvInt("JIGSAW_COOP_BENCH_SECONDS", 5);
    for (auto _ : state) {
        Servers servers;
        if (!servers.Start(serversCount)) {
            state.SkipWithError("the servers did not start");
            return;
        }
        long long moves = 0, coreMoves = 0;
        Phase phase;
        std::vector<double> ours = CoopRun(servers, rooms, seconds, &moves, &phase);
        const double wall = phase.seconds;
        std::vector<double> core = CoreRun(servers.url, rooms, seconds, &coreMoves);
        if (ours.empty() || core.empty()) {
            state.SkipWithError("no move arrived");
            return;
        }
        // Reports only the moving phase, leaving out server start, room opening and the plain NATS
        // part.
        state.SetIterationTime(wall);
        state.counters["rooms"] = rooms;
        // Each player moves ten times a second, so 20 rooms should give about 800.
        state.counters["moves_per_s"] = static_cast<double>(moves) / seconds;
        // Of the moves sent, the share the other three players heard: a move dropped on the
        // way would otherwise pass unseen beside the latencies of those that came.
        state.counters["heard_pct"] = 100.0 * static_cast<double>(ours.size()) /
                                      std::max(1.0, 3.0 * static_cast<double>(moves));
        // Each move should be heard three times: 4000 moves make 12000 samples at 100 percent. The
        // floor of 1 avoids dividing by zero when nothing was sent.
        state.counters["core_heard_pct"] = 100.0 * static_cast<double>(core.size()) /
                                           std::max(1.0, 3.0 * static_cast<double>(coreMoves));
        state.counters["p50_ms"] = Percentile(ours, 0.50);
        state.counters["p99_ms"] = Percentile(ours, 0.99);
        state.counters["core_p50_ms"] = Percentile(core, 0.50);
        state.counters["core_p99_ms"] = Percentile(core, 0.99);
        state.counters["p99_vs_core"] =
            Percentile(ours, 0.99) / std::max(1e-6, Percentile(core, 0.99));
        // Summed over all servers and relative to one processor, so it can exceed 100: 7.5
        // processor seconds in 5 seconds of wall time give 150.
        state.counters["server_cpu_pct"] =
            100.0 * (phase.after.cpuSeconds - phase.before.cpuSeconds) / std::max(1e-6, wall);
        state.counters["server_rss_mb"] = phase.after.rssMb;
    }
}
// One iteration is a whole run with fresh servers, so it isn't repeated for precision.
// UseManualTime makes the library use the time set by SetIterationTime.
BENCHMARK(BM_RoomsOfFourMoving)
    ->ArgName("servers")
    ->Arg(1)
    ->Arg(3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
