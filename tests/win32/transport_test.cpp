// The live link's Windows transports (Winsock, loaded only when a link
// first opens, with HTTP spoken over its TCP) against peers in this process: a web
// server answering as FlightGear does, a refused port, and a UDP peer that
// answers as X-Plane does, beside a stranger whose datagrams must not be
// heard, and one datagram longer than the limit.
#include "flightgear_answers.h"
#include "link/link.h"
#include "link/sources.h"
#include "process.h"
#include "shell/win32/win32net.h"
#include "shell/win32/win32platform.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <psapi.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// The transports report to a window of this thread: its messages are
// handed on until `done` or the time is up.
void pumpUntil(const std::function<bool()>& done, DWORD ms = 5000) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < ms) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        Sleep(5);
    }
}

struct Winsock {
    Winsock() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    }
    ~Winsock() { WSACleanup(); }
};

// A socket on the loopback interface at a free port.
SOCKET loopbackSocket(int type, int& port) {
    SOCKET s = socket(AF_INET, type, type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return s;
}

// A request's line and headers, as they came on the connection.
std::string requestOn(SOCKET c) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    return request;
}

// Answers one request with `body`, as FlightGear's server frames it, and
// keeps the request's first line.
class OneAnswer {
public:
    explicit OneAnswer(std::string body) {
        m_listening = loopbackSocket(SOCK_STREAM, m_port);
        listen(m_listening, 1);
        m_thread = std::thread([this, body] {
            SOCKET c = accept(m_listening, nullptr, nullptr);
            if (c == INVALID_SOCKET)
                return;
            const std::string request = requestOn(c);
            m_firstLine = request.substr(0, request.find("\r\n"));
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                       "Content-Length: " +
                                       std::to_string(body.size()) + "\r\n\r\n" + body;
            send(c, answer.data(), static_cast<int>(answer.size()), 0);
            Sleep(200);
            closesocket(c);
        });
    }
    ~OneAnswer() {
        closesocket(m_listening);
        m_thread.join();
    }
    int port() const { return m_port; }
    std::string firstLine() const { return m_firstLine; }

private:
    SOCKET m_listening;
    int m_port = 0;
    std::string m_firstLine;
    std::thread m_thread;
};

TEST(Win32Transport, AWebServersAnswerArrivesWholeAndARefusedPortAtOnce) {
    Winsock ws;
    const std::string body =
        R"({"path":"/instrumentation/altimeter/indicated-altitude-ft","value":8004.2})";
    HttpReply got;
    bool replied = false;
    Win32Platform platform;
    // A transport to the port whose reply lands in `got`.
    auto openTo = [&](int port) {
        replied = false;
        return platform.openHttp("127.0.0.1", port, 65536, [&](const HttpReply& r) {
            got = r;
            replied = true;
        });
    };
    {
        OneAnswer server(body);
        auto http = openTo(server.port());
        http->request("/json/instrumentation/altimeter/indicated-altitude-ft", nullptr);
        pumpUntil([&] { return replied; });
        ASSERT_TRUE(replied) << "no answer from the web server";
        EXPECT_TRUE(got.answered);
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(got.body, body);
        EXPECT_EQ(server.firstLine(),
                  "GET /json/instrumentation/altimeter/indicated-altitude-ft HTTP/1.1");
    }
    // A port nobody listens on: refused, not answered.
    int closedPort = 0;
    closesocket(loopbackSocket(SOCK_STREAM, closedPort));
    auto http = openTo(closedPort);
    http->request("/json/velocities?d=1", nullptr);
    pumpUntil([&] { return replied; });
    ASSERT_TRUE(replied) << "no word of the refused port";
    EXPECT_FALSE(got.answered);
    EXPECT_TRUE(got.refused);
}

// FlightGear as its web server answers: chunked, each property read on a
// connection that the server closes after the answer, as the link asks.
// The link's rounds follow one another, each request on a new socket (which
// Winsock numbers as the one just closed: the closed one's queued events
// must not reach it).
TEST(Win32Transport, FollowsAFlightGearThatAnswersInChunks) {
    Winsock ws;
    int port = 0;
    SOCKET listening = loopbackSocket(SOCK_STREAM, port);
    listen(listening, 8);
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            SOCKET c = accept(listening, nullptr, nullptr);
            if (c == INVALID_SOCKET)
                return;
            const std::string answer = flightgear_answers::answer(requestOn(c));
            send(c, answer.data(), static_cast<int>(answer.size()), 0);
            closesocket(c);
        }
    });
    Win32Platform platform;
    std::vector<simlink::Values> rounds;
    auto link = simlink::open(
        **simlink::sourceNamed(u"FlightGear"), simlink::Endpoint{"127.0.0.1", port}, platform,
        [&](const simlink::Values& v) { rounds.push_back(v); }, [] {});
    pumpUntil([&] { return rounds.size() >= 3; });
    ASSERT_GE(rounds.size(), 3u);
    EXPECT_DOUBLE_EQ(rounds[2].altitude, 8004.2);
    EXPECT_DOUBLE_EQ(rounds[2].groundSpeed, 250.4);
    EXPECT_DOUBLE_EQ(*rounds[2].distance, 41.26);
    EXPECT_EQ(link->state(), simlink::State::Delivering);
    link.reset();
    stop = true;
    closesocket(listening);
    server.join();
}

TEST(Win32Transport, DatagramsComeFromThePeerAloneAndCutAtTheLimit) {
    Winsock ws;
    int peerPort = 0, strangerPort = 0;
    SOCKET peer = loopbackSocket(SOCK_DGRAM, peerPort);
    SOCKET stranger = loopbackSocket(SOCK_DGRAM, strangerPort);
    std::vector<std::string> heard;
    auto link = win32net::openDatagram("127.0.0.1", peerPort, 64,
                                       [&](const std::string& d) { heard.push_back(d); });
    link->send("RREF subscription");
    // The peer reads it and learns where the link listens.
    sockaddr_in from{};
    int fromLength = sizeof from;
    char buffer[256];
    DWORD timeout = 3000;
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof timeout);
    const int n =
        recvfrom(peer, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    ASSERT_GT(n, 0) << "the peer heard nothing";
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), "RREF subscription");
    auto sendTo = [&](SOCKET s, const std::string& d) {
        sendto(s, d.data(), static_cast<int>(d.size()), 0, reinterpret_cast<sockaddr*>(&from),
               fromLength);
    };
    sendTo(stranger, "from a stranger");
    sendTo(peer, "answer");
    pumpUntil([&] { return !heard.empty(); });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], "answer");
    // Longer than the limit: handed on cut, one byte over it, which the
    // link refuses as a wrong length.
    sendTo(peer, std::string(100, 'x'));
    pumpUntil([&] { return heard.size() > 1; });
    pumpUntil([] { return false; }, 200); // the stranger's, had it come
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], std::string(65, 'x'));
    closesocket(peer);
    closesocket(stranger);
}

// GLIDWERK_HOSTILE="KIND PORT": a hostile or broken FlightGear in a
// process of its own (what it costs is not the link's), serving every
// connection the same way, as fast as the link takes it: 0 an endless
// chunked body, 1 an endless header line, 2 endless header lines, 3 it
// accepts and never answers, 4 one byte a second.
TEST(HostilePeerRole, Serve) {
    const char* role = std::getenv("GLIDWERK_HOSTILE");
    if (!role)
        GTEST_SKIP() << "a peer's role, run by AHostilePeerCostsLittleAndHoldsNothing";
    const int kind = std::atoi(role);
    const int port = std::atoi(std::strchr(role, ' ') + 1);
    Winsock ws;
    SOCKET listening = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<u_short>(port));
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    listen(listening, 64);
    for (;;) {
        SOCKET c = accept(listening, nullptr, nullptr);
        if (c == INVALID_SOCKET)
            return;
        if (kind == 3)
            continue; // held open, never a byte
        std::thread([c, kind] {
            auto put = [&](const std::string& b) {
                return send(c, b.data(), static_cast<int>(b.size()), 0) > 0;
            };
            const std::string chunk = "1000\r\n" + std::string(4096, 'x') + "\r\n";
            bool ok = put(kind == 0   ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          : kind == 1 ? "HTTP/1.1 200 OK\r\nX-Lang: "
                                      : "HTTP/1.1 200 OK\r\n");
            for (int i = 0; ok; ++i) {
                if (kind == 0)
                    ok = put(chunk);
                else if (kind == 1)
                    ok = put(std::string(4096, 'a'));
                else if (kind == 2)
                    ok = put("X-" + std::to_string(i) + ": " + std::string(100, 'v') + "\r\n");
                else {
                    ok = put("x");
                    Sleep(1000);
                }
            }
            closesocket(c);
        }).detach();
    }
}

bool underWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

struct Use {
    double cpu;
    long long memoryKb;
    DWORD handles;
};

Use useNow() {
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               1e7;
    };
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    if (handles == 0) { // Wine counts none: its Unix descriptors then, as seen from outside
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW(L"Z:\\proc\\self\\fd\\*", &found);
        if (find != INVALID_HANDLE_VALUE) {
            do
                handles += found.cFileName[0] != L'.';
            while (FindNextFileW(find, &found));
            FindClose(find);
        }
    }
    return {seconds(kernel) + seconds(user), static_cast<long long>(memory.WorkingSetSize / 1024),
            handles};
}

// Against each hostile peer for three seconds the link holds one
// connection at a time, reads no more than its limit of each answer, and
// uses a small share of a core: the figures are printed, the bounds are an
// order of magnitude above them and far below what an unbounded reader costs.
TEST(Win32Transport, AHostilePeerCostsLittleAndHoldsNothing) {
    if (std::getenv("GLIDWERK_HOSTILE"))
        GTEST_SKIP();
    Winsock ws;
    Win32Platform platform;
    const char* kinds[] = {"an endless chunked body", "an endless header line",
                           "endless header lines", "accepts and never answers",
                           "one byte a second"};
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kinds[kind]);
        int port = 0;
        closesocket(loopbackSocket(SOCK_STREAM, port));
        const intptr_t peer = process::startSelf("HostilePeerRole.Serve", "GLIDWERK_HOSTILE",
                                                 std::to_string(kind) + " " + std::to_string(port));
        ASSERT_NE(peer, 0);
        // Listening once a connection is taken.
        bool up = false;
        for (int i = 0; i < 200 && !up; ++i, Sleep(25)) {
            SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<u_short>(port));
            up = connect(probe, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            closesocket(probe);
        }
        ASSERT_TRUE(up);
        std::vector<simlink::Values> rounds;
        auto link = simlink::open(
            **simlink::sourceNamed(u"FlightGear"), simlink::Endpoint{"127.0.0.1", port}, platform,
            [&](const simlink::Values& v) { rounds.push_back(v); }, [] {});
        // Half a second first: Wine opens descriptors of its own for the
        // first sockets of a process.
        for (const DWORD warm = GetTickCount(); GetTickCount() - warm < 500;) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&m);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        const Use before = useNow();
        DWORD mostHandles = 0;
        const DWORD start = GetTickCount();
        for (DWORD sampled = start; GetTickCount() - start < 3000;) {
            MSG m;
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&m);
            if (GetTickCount() - sampled >= 250) {
                mostHandles = std::max(mostHandles, useNow().handles);
                sampled = GetTickCount();
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
        const Use after = useNow();
        const double share = (after.cpu - before.cpu) / ((GetTickCount() - start) / 1000.0);
        std::printf("%-28s CPU %4.1f %%, memory %+6lld KiB, handles or descriptors %lu -> at "
                    "most %lu\n",
                    kinds[kind], 100 * share, after.memoryKb - before.memoryKb, before.handles,
                    mostHandles);
        EXPECT_TRUE(rounds.empty());
        EXPECT_NE(link->state(), simlink::State::Delivering);
        EXPECT_LT(share, 0.25);
        EXPECT_LT(after.memoryKb - before.memoryKb, 16 * 1024);
        // Where the system counts handles, none of them stay; Wine counts
        // none, and its own Unix descriptors swing by twenty with the other
        // programs of the prefix, so there they are only printed.
        if (!underWine()) {
            EXPECT_LE(mostHandles, before.handles + 8);
        }
        link.reset();
        TerminateProcess(reinterpret_cast<HANDLE>(peer), 0);
        process::waitFor(peer);
    }
}

} // namespace
