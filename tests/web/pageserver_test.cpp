// The page server as browsers and hostile clients meet it, on real sockets
// on loopback, in both editions (the Windows one under Wine): the fixed
// documents and nothing else, GET and HEAD only, each snapshot on every
// event stream, a port in use refused, and clients that flood it, send
// nothing or send too much each get an answer or a closed connection while
// the server goes on serving.
#include "shell/web/pageserver.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using Socket = SOCKET;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
using Socket = int;
constexpr Socket INVALID_SOCKET = -1;
#endif

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void closeSocket(Socket s) {
#ifdef _WIN32
    closesocket(s);
#else
    ::close(s);
#endif
}

// A client on raw sockets, so it can misbehave.
class Client {
public:
    explicit Client(int port) {
        s_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (::connect(s_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
            closeSocket(s_);
            s_ = INVALID_SOCKET;
        }
    }
    ~Client() {
        if (s_ != INVALID_SOCKET)
            closeSocket(s_);
    }
    bool connected() const { return s_ != INVALID_SOCKET; }
    bool send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const auto n =
                ::send(s_, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // What arrives within the time; `closed` when the server ended the connection.
    std::string read(std::chrono::milliseconds within, const std::string& until = std::string()) {
        std::string got;
        const auto end = Clock::now() + within;
        while (Clock::now() < end && !closed) {
            if (!until.empty() && got.find(until) != std::string::npos)
                break;
            const int ms = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
#ifdef _WIN32
            WSAPOLLFD p{s_, POLLRDNORM, 0};
            if (WSAPoll(&p, 1, ms) <= 0)
                continue;
#else
            pollfd p{s_, POLLIN, 0};
            if (poll(&p, 1, ms) <= 0)
                continue;
#endif
            char buf[4096];
            const auto n = ::recv(s_, buf, sizeof buf, 0);
            if (n <= 0)
                closed = true;
            else
                got.append(buf, static_cast<size_t>(n));
        }
        return got;
    }
    bool closed = false;

private:
    Socket s_ = INVALID_SOCKET;
};

std::string request(int port, const std::string& bytes) {
    Client c(port);
    if (!c.connected() || !c.send(bytes))
        return std::string();
    return c.read(std::chrono::seconds(10));
}

int statusOf(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

class Snapshot : public PageContent {
public:
    explicit Snapshot(std::string j) : j_(std::move(j)) {}
    std::string json() const override { return j_; }

private:
    std::string j_;
};

class PageServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#ifdef _WIN32
        WSADATA d;
        WSAStartup(MAKEWORD(2, 2), &d);
#endif
    }
    void open(const pageserver::Limits& limits = pageserver::Limits()) {
        PageServerError error = PageServerError::Failed;
        for (port = 18970; port < 19070 && !server; ++port)
            server = pageserver::open("127.0.0.1", port,
                                      {{"/", "text/html; charset=utf-8", "<p>Seite</p>"},
                                       {"/page.js", "text/javascript; charset=utf-8", "1;"}},
                                      error, limits);
        --port;
        ASSERT_TRUE(server);
        ASSERT_EQ(error, PageServerError::None);
        server->publish(std::make_shared<Snapshot>("{\"seq\":1,\"text\":\"Höhe\"}"));
    }
    std::string get(const std::string& path, const std::string& method = "GET") {
        return request(port,
                       method + " " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    }
    std::unique_ptr<PageServer> server;
    int port = 0;
};

TEST_F(PageServerTest, ServesTheFixedDocumentsWithGetAndHeadAndNothingElse) {
    open();
    EXPECT_EQ(server->address(), "http://127.0.0.1:" + std::to_string(port) + "/");
    struct Case {
        const char* method;
        const char* path;
        int status;
        const char* body; // a part of it, or nullptr for none at all
    };
    const Case cases[] = {
        {"GET", "/", 200, "<p>Seite</p>"},
        {"GET", "/?x=1", 200, "<p>Seite</p>"},
        {"GET", "/page.js", 200, "1;"},
        {"HEAD", "/", 200, nullptr},
        {"GET", "/json", 200, "{\"seq\":1,\"text\":\"Höhe\"}"},
        {"GET", "/index.html", 404, "404"},
        {"GET", "/../etc/passwd", 404, "404"},
        {"GET", "/%2e%2e/%2e%2e/etc/passwd", 404, "404"},
        {"GET", "/page.js/../../x", 404, "404"},
        {"GET", "//etc/passwd", 404, "404"},
        {"GET", "/%00", 404, "404"},
        {"POST", "/", 405, nullptr},
        {"PUT", "/json", 405, nullptr},
        {"DELETE", "/", 405, nullptr},
        {"OPTIONS", "/", 405, nullptr},
        {"TRACE", "/", 405, nullptr},
        {"PATCH", "/json", 405, nullptr},
        {"BREW", "/", 400, nullptr}, // no method at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const std::string a = get(c.path, c.method);
        EXPECT_EQ(statusOf(a), c.status) << a;
        const std::string body = a.substr(a.find("\r\n\r\n") + 4);
        if (c.body) {
            EXPECT_NE(body.find(c.body), std::string::npos) << a;
        } else if (c.status == 200) {
            EXPECT_EQ(body, "");
        }
        EXPECT_NE(a.find("X-Content-Type-Options: nosniff"), std::string::npos);
        if (c.status == 405) {
            EXPECT_NE(a.find("Allow: GET, HEAD"), std::string::npos);
        }
    }
    // A POST's body is never read: a large one is refused just the same.
    const std::string post =
        request(port, "POST /json HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n" +
                          std::string(1000, 'x'));
    EXPECT_EQ(statusOf(post), 405);
}

TEST_F(PageServerTest, EveryStreamGetsEachSnapshotAndAPingBetween) {
    open();
    Client a(port), b(port);
    for (Client* c : {&a, &b})
        ASSERT_TRUE(c->send("GET /events HTTP/1.1\r\nHost: x\r\n\r\n"));
    for (Client* c : {&a, &b}) {
        const std::string head = c->read(std::chrono::seconds(5), "\"seq\":1");
        EXPECT_NE(head.find("Content-Type: text/event-stream"), std::string::npos) << head;
        EXPECT_NE(head.find("data: {\"seq\":1,\"text\":\"Höhe\"}\n\n"), std::string::npos) << head;
    }
    server->publish(std::make_shared<Snapshot>("{\"seq\":2}"));
    for (Client* c : {&a, &b})
        EXPECT_NE(c->read(std::chrono::seconds(5), "seq\":2").find("data: {\"seq\":2}\n\n"),
                  std::string::npos);
    // Nothing new: a ping within a second or two, so a page knows the window is there.
    EXPECT_NE(a.read(std::chrono::seconds(5), "event: ping").find("event: ping\ndata: \n\n"),
              std::string::npos);
    // Many snapshots at once: the newest arrives, not a queue of them all.
    for (int i = 3; i <= 50; ++i)
        server->publish(std::make_shared<Snapshot>("{\"seq\":" + std::to_string(i) + "}"));
    const std::string burst = a.read(std::chrono::seconds(5), "seq\":50}");
    EXPECT_NE(burst.find("seq\":50}"), std::string::npos);
    EXPECT_LT(std::count(burst.begin(), burst.end(), '{'), 10);
    // The server stopped: every stream ends, and the port is free at once.
    server.reset();
    a.read(std::chrono::seconds(10));
    EXPECT_TRUE(a.closed);
    PageServerError error = PageServerError::Failed;
    server = pageserver::open("127.0.0.1", port, {}, error);
    EXPECT_TRUE(server);
}

TEST_F(PageServerTest, APortInUseIsRefusedAndSaysSo) {
    open();
    PageServerError error = PageServerError::None;
    EXPECT_FALSE(pageserver::open("127.0.0.1", port, {}, error));
    EXPECT_EQ(error, PageServerError::InUse);
    EXPECT_FALSE(pageserver::open("192.0.2.7", port, {}, error)); // not this computer's
    EXPECT_EQ(error, PageServerError::NoSuchAddress);
    EXPECT_EQ(statusOf(get("/")), 200); // the first one serves on
}

TEST_F(PageServerTest, HostileClientsGetAnAnswerOrAClosedConnection) {
    pageserver::Limits limits;
    limits.workers = 4;
    limits.waiting = 4;
    limits.streams = 2;
    limits.seconds = 1;
    open(limits);
    // Clients that connect and send nothing, more than there are workers:
    // each is closed after its second, and a page is served after them.
    std::vector<std::unique_ptr<Client>> silent;
    for (int i = 0; i < 12; ++i)
        silent.push_back(std::make_unique<Client>(port));
    EXPECT_EQ(statusOf(get("/")), 200);
    for (auto& c : silent) {
        c->read(std::chrono::seconds(20));
        EXPECT_TRUE(c->closed);
    }
    // A header of 1 MB, and a request line as long.
    for (const std::string& bad :
         {"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(1 << 20, 'a') + "\r\n\r\n",
          "GET /" + std::string(1 << 20, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n"}) {
        Client c(port);
        c.send(bad); // the server may close before all of it is sent
        const std::string a = c.read(std::chrono::seconds(10));
        EXPECT_TRUE(c.closed);
        EXPECT_TRUE(a.empty() || statusOf(a) >= 400) << a.substr(0, 80);
    }
    // More streams than allowed: the rest get 503 and a time to come back.
    Client s1(port), s2(port), s3(port);
    for (Client* c : {&s1, &s2})
        ASSERT_TRUE(c->send("GET /events HTTP/1.1\r\nHost: x\r\n\r\n"));
    for (Client* c : {&s1, &s2})
        c->read(std::chrono::seconds(5), "seq");
    s3.send("GET /events HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const std::string refused = s3.read(std::chrono::seconds(5));
    EXPECT_EQ(statusOf(refused), 503) << refused;
    EXPECT_NE(refused.find("Retry-After: 2"), std::string::npos);
    // A request sent a few bytes at a time over several seconds is answered.
    {
        Client slow(port);
        const std::string r = "GET /json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        for (size_t i = 0; i < r.size(); i += 8) {
            slow.send(r.substr(i, 8));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        EXPECT_EQ(statusOf(slow.read(std::chrono::seconds(10))), 200);
    }
    // 200 connections at once, each asking for the page.
    std::vector<std::unique_ptr<Client>> many;
    for (int i = 0; i < 200; ++i) {
        many.push_back(std::make_unique<Client>(port));
        many.back()->send("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    }
    int answered = 0;
    for (auto& c : many) {
        const std::string a = c->read(std::chrono::seconds(30));
        EXPECT_TRUE(c->closed || statusOf(a) == 200);
        answered += statusOf(a) == 200;
    }
    EXPECT_GT(answered, 150);
    EXPECT_EQ(statusOf(get("/json")), 200);
}

} // namespace
