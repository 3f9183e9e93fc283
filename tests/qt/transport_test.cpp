// The live link on the Linux edition's real transports (Qt's network
// module), against peers in this process that answer as a simulator would,
// and as a broken one would: chunked answers, node reads, truncated,
// oversized and unreadable answers, a refused port, and X-Plane datagrams
// of every wrong length and from a stranger's port.
#include "flightgear_answers.h"
#include "link/flightgear.h"
#include "link/sources.h"
#include "link/xplane.h"
#include "recordingplatform.h"
#include "shell/qt/qtplatform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using simlink::Link;
using simlink::State;
using simlink::Values;

// Runs this thread's event loop, on which the test's sockets work, until done() holds or the time
// is up. It does not report which of the two happened, so callers check the condition again. Some
// pass a condition that must not come true and use the full time as the proof. It polls without
// sleeping and therefore uses CPU time while it waits.
void spinUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A web server that answers each request's target with answer(); an empty
// answer closes the connection.
class Server {
public:
    explicit Server(std::function<std::string(const std::string&)> answer)
        : m_answer(std::move(answer)) {
        // Port 0 lets the system choose a free port, which port() then reports.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                // Each connection has its own buffer, kept alive by the lambda that captures it,
                // because a request may arrive in several pieces.
                auto buffer = std::make_shared<std::string>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll().toStdString();
                    // A request ends at its blank line. The loop takes every complete one out of
                    // the buffer and leaves an unfinished rest for the next readyRead; request
                    // bodies are not expected.
                    for (size_t end; (end = buffer->find("\r\n\r\n")) != std::string::npos;) {
                        const std::string head = buffer->substr(0, end);
                        buffer->erase(0, end + 4);
                        // The target stands between the first two blanks: in "GET
                        // /json/velocities?d=1 HTTP/1.1" it starts at 4 and is 20 characters long.
                        const size_t a = head.find(' ') + 1;
                        const std::string target = head.substr(a, head.find(' ', a) - a);
                        // Recorded before the answer is made, so requests that are left unanswered
                        // count too.
                        targets.push_back(target);
                        const std::string out = m_answer(target);
                        if (out.empty()) {
                            s->close();
                            return;
                        }
                        s->write(out.data(), static_cast<qint64>(out.size()));
                        if (out.find("Connection: close") != std::string::npos)
                            s->disconnectFromHost();
                    }
                });
            }
        });
    }
    int port() const { return m_server.serverPort(); }
    std::vector<std::string> targets;

private:
    QTcpServer m_server;
    std::function<std::string(const std::string&)> m_answer;
};

class QtTransport : public ::testing::Test {
protected:
    // The source must be a name that sourceNamed knows, because its result is dereferenced
    // unchecked. A test that starts several links resets the old one first; otherwise it would
    // still be open while the new one is opened.
    void start(const char16_t* source, int port) {
        link = simlink::open(
            **simlink::sourceNamed(source), simlink::Endpoint{"127.0.0.1", port}, platform,
            [this](const Values& v) { rounds.push_back(v); }, [] {});
    }
    QtPlatform platform;
    std::unique_ptr<Link> link;
    std::vector<Values> rounds;
};

TEST_F(QtTransport, FollowsAFlightGearThatAnswersInChunks) {
    Server server(flightgear_answers::answer);
    start(u"FlightGear", server.port());
    // Waiting for two rounds also guarantees that the server has seen the second target, which is
    // read below.
    spinUntil([&] { return rounds.size() >= 2; });
    ASSERT_GE(rounds.size(), 2u);
    EXPECT_DOUBLE_EQ(rounds[0].altitude, 8004.2);
    EXPECT_DOUBLE_EQ(rounds[0].groundSpeed, 250.4);
    EXPECT_NEAR(rounds[0].verticalSpeed, -996, 1e-9);
    EXPECT_DOUBLE_EQ(*rounds[0].distance, 41.26);
    EXPECT_EQ(link->state(), State::Delivering);
    // The query reached the server as a query, not as part of the path.
    EXPECT_EQ(server.targets[1], "/json/velocities?d=1");
}

TEST_F(QtTransport, BrokenAnswersGiveNoRoundAndSaySo) {
    struct Case {
        const char* what;
        std::string answer;
        State state; // what the link says after them
    };
    // Ends in the middle of the length header, so that each case adds its own length and body.
    const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: ";
    // The lengths decide which fault is met. The first body is far shorter than the 400 bytes it
    // announces. "<html>x</html" is exactly 13 bytes, so it is complete and fails only as JSON.
    // The long one announces truthfully its 204800 bytes, beyond 65536.
    const Case cases[] = {
        {"cut off before its length", ok + "400\r\n\r\n{\"path\":\"/instr", State::Garbled},
        {"longer than 64 KiB",
         ok + std::to_string(200 * 1024) + "\r\n\r\n" + std::string(200 * 1024, ' '),
         State::Garbled},
        {"not JSON", ok + "13\r\n\r\n<html>x</html", State::Garbled},
        {"an error status", "HTTP/1.1 500 Oops\r\nConnection: close\r\nContent-Length: 0\r\n\r\n",
         State::Garbled},
        {"the connection closed unanswered", "", State::Connecting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rounds.clear();
        Server server([&](const std::string&) { return c.answer; });
        start(u"FlightGear", server.port());
        spinUntil([&] { return server.targets.size() >= 2; }); // asked again after the first
        EXPECT_GE(server.targets.size(), 2u);
        EXPECT_TRUE(rounds.empty());
        EXPECT_EQ(link->state(), c.state);
        // The link must go before the server does at the end of this pass, or it would see a
        // closing server instead of the case being tested.
        link.reset();
    }
}

TEST_F(QtTransport, ARefusedPortIsNoConnectionAtOnce) {
    int port;
    {
        // Listening for a moment yields a port that was free; once the server is destroyed at the
        // end of the block, nobody listens there and a connection is refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        port = closed.serverPort();
    }
    start(u"FlightGear", port);
    spinUntil([&] { return link->state() == State::Lost; }, 1500);
    EXPECT_EQ(link->state(), State::Lost);
}

// One entry of an RREF datagram, eight bytes: the index and the value.
std::string pair(int32_t index, float value) {
    return StandInSim::rrefEntry(index, value);
}

TEST_F(QtTransport, XPlaneDatagramsOfEveryWrongLengthAndFromStrangersAreRefused) {
    QUdpSocket xplane, stranger;
    xplane.bind(QHostAddress::LocalHost, 0);
    stranger.bind(QHostAddress::LocalHost, 0);
    start(u"X-Plane", xplane.localPort());
    spinUntil([&] { return xplane.hasPendingDatagrams(); }, 1000);
    QHostAddress from;
    quint16 fromPort = 0;
    std::vector<std::string> subscriptions;
    spinUntil(
        [&] {
            while (xplane.hasPendingDatagrams()) {
                std::string d(static_cast<size_t>(xplane.pendingDatagramSize()), '\0');
                xplane.readDatagram(&d[0], static_cast<qint64>(d.size()), &from, &fromPort);
                subscriptions.push_back(d);
            }
            return subscriptions.size() >= std::size(simlink::xplane::Datarefs);
        },
        1000);
    ASSERT_EQ(subscriptions.size(), std::size(simlink::xplane::Datarefs));
    // "RREF" with its null byte takes 5 bytes, the frequency 4, the index 4 and the dataref's name
    // a fixed 400.
    EXPECT_EQ(subscriptions[0].size(), 413u);
    EXPECT_TRUE(from.isLoopback()); // bound to the loopback interface
    auto send = [&](QUdpSocket& by, const std::string& d) {
        by.writeDatagram(d.data(), static_cast<qint64>(d.size()), from, fromPort);
    };
    const std::string full = "RREF," + pair(0, 8004) + pair(1, 128.8f) + pair(2, -996);
    // The full datagram has 29 bytes, 5 of header and 3 entries of 8. Lengths 13 and 21 are left
    // out, as they hold one or two whole entries and are well formed. The test for n < 13 comes
    // first, which also keeps n - 5 from wrapping around below 5.
    for (size_t n = 0; n < full.size(); ++n)
        if (n < 13 || (n - 5) % 8 != 0)
            send(xplane, full.substr(0, n));
    send(xplane, std::string(70000, 'R')); // beyond any datagram we read
    spinUntil([&] { return link->state() == State::Garbled; }, 1500);
    EXPECT_EQ(link->state(), State::Garbled);
    // The content is valid, so only the sender's port can be the reason for refusing it.
    send(stranger, full); // another port: never read
    spinUntil([&] { return !rounds.empty(); }, 1200);
    EXPECT_TRUE(rounds.empty());
    send(xplane, full);
    spinUntil([&] { return !rounds.empty(); }, 1500);
    ASSERT_FALSE(rounds.empty());
    // Metres per second become knots: 128.8 * 3600 / 1852 is about 250.37. The tolerance is needed
    // because the value travels as a float.
    EXPECT_NEAR(rounds[0].groundSpeed, 128.8 * 3600 / 1852, 1e-3);
    link.reset(); // unsubscribes: frequency 0 for each
    spinUntil([&] { return xplane.hasPendingDatagrams(); }, 1000);
    int ends = 0;
    while (xplane.hasPendingDatagrams()) {
        std::string d(static_cast<size_t>(xplane.pendingDatagramSize()), '\0');
        xplane.readDatagram(&d[0], static_cast<qint64>(d.size()));
        // Bytes 5 to 8 hold the frequency; a datagram with all four at zero ends one subscription.
        ends += d.size() == 413 && d[5] == 0 && d[6] == 0 && d[7] == 0 && d[8] == 0;
    }
    EXPECT_EQ(ends, static_cast<int>(std::size(simlink::xplane::Datarefs)));
}

// A hostile or broken FlightGear, in a process of its own on plain
// sockets (so that what it costs is not counted as the link's): it serves
// every connection the same way, as fast as the link takes it.
class HostilePeer {
public:
    enum class Kind {
        EndlessChunks,
        EndlessHeaderLine,
        EndlessHeaderLines,
        NeverAnswers,
        ByteASecond
    };

    // Binding and listening come before the fork, so the child inherits a ready socket and a
    // connection made before its first accept simply waits in the queue. The address leaves the
    // port at 0, and getsockname reads the one the system chose. The parent closes its copy of the
    // listening socket.
    explicit HostilePeer(Kind kind) : m_kind(kind) {
        m_listening = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ::bind(m_listening, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listening, 64);
        ::getsockname(m_listening, reinterpret_cast<sockaddr*>(&a), &n);
        m_port = ntohs(a.sin_port);
        m_pid = ::fork();
        // The child never returns into the test program: it serves, then leaves by _exit, which
        // skips the destructors and exit handlers it inherited from the parent.
        if (m_pid == 0) {
            serve();
            ::_exit(0);
        }
        ::close(m_listening);
    }
    // serve() does not end by itself, so the child is killed; waitpid then collects it, so that no
    // zombie remains.
    ~HostilePeer() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    int port() const { return m_port; }

private:
    void serve() {
        for (;;) {
            const int c = ::accept(m_listening, nullptr, nullptr);
            if (c < 0)
                break;
            // A thread for each connection keeps one slow talk from holding up the next accept.
            if (m_kind != Kind::NeverAnswers) // else held open, never a byte
                std::thread([this, c] { talk(c); }).detach();
        }
    }
    void talk(int c) {
        // A send blocks for at most 200 ms when the link stops reading, and then fails with
        // EAGAIN.
        const timeval wait{0, 200000};
        ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        // Such a timeout counts as success, so the peer keeps trying against a link that reads
        // slowly. Other errors end the talk. MSG_NOSIGNAL turns a closed connection into an error
        // instead of a signal that would kill the whole peer.
        auto put = [&](const std::string& bytes) {
            return ::send(c, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0 || errno == EAGAIN;
        };
        // The chunk size is hexadecimal: 1000 is 4096 bytes.
        const std::string chunk = "1000\r\n" + std::string(4096, 'x') + "\r\n";
        // No opening completes an answer: the chunked body gets no final chunk, and the others
        // stop before the blank line that ends the headers. The peer that sends a byte a second
        // shares the last opening.
        bool ok = put(m_kind == Kind::EndlessChunks
                          ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                      : m_kind == Kind::EndlessHeaderLine ? "HTTP/1.1 200 OK\r\nX-Lang: "
                                                          : "HTTP/1.1 200 OK\r\n");
        for (int i = 0; ok; ++i) {
            switch (m_kind) {
            case Kind::EndlessChunks:
                ok = put(chunk);
                break;
            case Kind::EndlessHeaderLine:
                ok = put(std::string(4096, 'a'));
                break;
            case Kind::EndlessHeaderLines:
                ok = put("X-" + std::to_string(i) + ": " + std::string(100, 'v') + "\r\n");
                break;
            default:
                ok = put("x");
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        }
        ::close(c);
    }

    Kind m_kind;
    int m_listening = -1;
    int m_port = 0;
    pid_t m_pid = -1;
};

// What this process used and holds: CPU seconds, resident memory, open
// descriptors.
struct Use {
    double cpu;
    long rssKb;
    long descriptors;
};

// CPU time is user plus system time, with the microseconds brought to seconds. The memory figure
// follows the six characters of "VmRSS:"; stol skips the blanks and stops at the unit. Listing
// /proc/self/fd opens a descriptor that is counted itself, but equally in every reading, so
// differences are unaffected.
Use useNow() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    Use u{r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec +
              r.ru_stime.tv_usec / 1e6,
          0, 0};
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            u.rssKb = std::stol(line.substr(6));
    u.descriptors =
        static_cast<long>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
    return u;
}

// Against each hostile peer for three seconds the link holds one connection
// at a time, reads no more than its limit of each answer, and uses a small
// share of a core: the figures are printed, the bounds are an order of
// magnitude above them and far below what an unbounded reader costs.
TEST_F(QtTransport, AHostilePeerCostsLittleAndHoldsNothing) {
    using Kind = HostilePeer::Kind;
    const std::pair<Kind, const char*> peers[] = {
        {Kind::EndlessChunks, "an endless chunked body"},
        {Kind::EndlessHeaderLine, "an endless header line"},
        {Kind::EndlessHeaderLines, "endless header lines"},
        {Kind::NeverAnswers, "accepts and never answers"},
        {Kind::ByteASecond, "one byte a second"},
    };
    for (const auto& [kind, what] : peers) {
        SCOPED_TRACE(what);
        HostilePeer peer(kind);
        // Taken once the peer exists, so that setting it up is not charged to the link.
        const Use before = useNow();
        start(u"FlightGear", peer.port());
        QElapsedTimer t;
        t.start();
        long mostDescriptors = 0;
        // A real event loop sleeps between events. The polling of spinUntil would itself use CPU
        // time and spoil the measured share.
        QEventLoop loop;
        QTimer sample;
        QObject::connect(&sample, &QTimer::timeout, &loop, [&] {
            mostDescriptors = std::max(mostDescriptors, useNow().descriptors);
        });
        sample.start(100);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        const Use after = useNow();
        // CPU seconds over elapsed seconds: 0.15 s in 3 s gives 0.05, or 5 %. The bound of 0.25
        // allows about 0.75 s.
        const double share = (after.cpu - before.cpu) / (t.elapsed() / 1000.0);
        std::printf("%-28s CPU %4.1f %%, RSS %+6ld KiB, descriptors %ld -> at most %ld\n", what,
                    100 * share, after.rssKb - before.rssKb, before.descriptors, mostDescriptors);
        EXPECT_TRUE(rounds.empty());
        EXPECT_NE(link->state(), State::Delivering);
        EXPECT_LT(share, 0.25);
        EXPECT_LT(after.rssKb - before.rssKb, 16 * 1024);
        EXPECT_LE(mostDescriptors, before.descriptors + 3);
        // Closes the link's connection before the next pass takes its starting figures, which
        // would otherwise include it.
        link.reset();
    }
}

} // namespace
