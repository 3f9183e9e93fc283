#include "shell/web/pageserver.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace pageserver {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto Heartbeat = std::chrono::seconds(1);
// Between two events of one stream: a page needs no more than two a second,
// and each costs a JSON of the newest snapshot on the window's machine.
constexpr auto EventGap = std::chrono::milliseconds(400);

// The snapshot handed over, read by every stream and /json.
struct Shared {
    std::mutex m;
    std::condition_variable changed;
    std::shared_ptr<const PageContent> content;
    uint64_t version = 0;
    std::shared_ptr<const std::string> json; // of jsonVersion
    uint64_t jsonVersion = 0;
    bool stopping = false;
    int streams = 0;

    // The newest snapshot's JSON, made once by the first thread that asks.
    std::pair<std::shared_ptr<const std::string>, uint64_t> current() {
        std::unique_lock lock(m);
        if (json && jsonVersion == version)
            return {json, version};
        const std::shared_ptr<const PageContent> c = content;
        const uint64_t v = version;
        lock.unlock();
        auto made = std::make_shared<const std::string>(c ? c->json() : std::string("{}"));
        lock.lock();
        if (v == version) {
            json = made;
            jsonVersion = v;
        }
        return {made, v};
    }
};

// The workers: a fixed number of threads and a bounded line of accepted
// connections. When the line is full, the acceptor waits here, and further
// clients wait in the system's backlog instead of in our memory.
class Pool : public httplib::TaskQueue {
public:
    Pool(size_t workers, size_t waiting, std::function<void()> gone)
        : waiting_(waiting), gone_(std::move(gone)) {
        for (size_t i = 0; i < workers; ++i)
            threads_.emplace_back([this] { work(); });
    }
    ~Pool() override { gone_(); }
    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(m_);
        room_.wait(lock, [&] { return jobs_.size() < waiting_ || closing_; });
        if (closing_) {
            // The server has stopped: this ends the connection at once.
            lock.unlock();
            fn();
            return;
        }
        jobs_.push_back(std::move(fn));
        work_.notify_one();
    }
    void shutdown() override {
        close();
        for (std::thread& t : threads_)
            t.join();
    }
    // Lets an acceptor that waits for room go on.
    void close() {
        std::lock_guard lock(m_);
        closing_ = true;
        room_.notify_all();
        work_.notify_all();
    }

private:
    void work() {
        for (;;) {
            std::unique_lock lock(m_);
            work_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            std::function<void()> fn = std::move(jobs_.front());
            jobs_.pop_front();
            room_.notify_one();
            lock.unlock();
            fn();
        }
    }
    std::mutex m_;
    std::condition_variable work_, room_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t waiting_;
    std::function<void()> gone_;
    bool closing_ = false;
};

// One running server: what its threads use, kept until they have ended.
struct Running {
    httplib::Server http;
    Shared shared;
    std::map<std::string, PageFile> files;
    Limits limits;
    // The workers of the listening loop running now, while it runs.
    std::mutex poolMutex;
    Pool* pool = nullptr;
    std::atomic<bool> ended{false}; // the listener has stopped for good
    std::thread listener;

    void closePool() {
        std::lock_guard lock(poolMutex);
        if (pool)
            pool->close();
    }
};

// Servers stopped and still ending their connections (at most a few
// seconds): joined as each is stopped, or when the program ends.
class Retired {
public:
    void add(std::unique_ptr<Running> r) {
        std::lock_guard lock(m_);
        for (auto it = ending_.begin(); it != ending_.end();) {
            if (it->second->load()) {
                it->first.join();
                it = ending_.erase(it);
            } else {
                ++it;
            }
        }
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::thread t([r = std::move(r), ended]() mutable {
            // A listener between two loops misses a stop: stopped again until it ends.
            while (!r->ended) {
                r->http.stop();
                r->closePool();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            r->listener.join();
            r.reset();
            ended->store(true);
        });
        ending_.emplace_back(std::move(t), ended);
    }
    ~Retired() {
        for (auto& [t, ended] : ending_)
            t.join();
    }

private:
    std::mutex m_;
    std::list<std::pair<std::thread, std::shared_ptr<std::atomic<bool>>>> ending_;
};

Retired& retired() {
    static Retired r;
    return r;
}

// One listener on the address: never a second server on a port in use.
// (The library's own choice, SO_REUSEPORT on Linux, would let two share it.)
void socketOptions(socket_t sock) {
    int yes = 1;
#ifdef _WIN32
    setsockopt(sock, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
               sizeof(yes));
#else
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
}

PageServerError bindError() {
#ifdef _WIN32
    const int e = WSAGetLastError();
    if (e == WSAEADDRINUSE || e == WSAEACCES)
        return PageServerError::InUse;
    if (e == WSAEADDRNOTAVAIL)
        return PageServerError::NoSuchAddress;
#else
    const int e = errno;
    if (e == EADDRINUSE || e == EACCES)
        return PageServerError::InUse;
    if (e == EADDRNOTAVAIL)
        return PageServerError::NoSuchAddress;
#endif
    return PageServerError::Failed;
}

// The address other machines reach this one by: the one the system would
// send from towards the outside (no packet leaves for it).
std::string outwardAddress() {
    std::string found = "127.0.0.1";
    const socket_t s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET)
        return found;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    inet_pton(AF_INET, "192.0.2.1", &to.sin_addr); // a documentation address
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    char text[INET_ADDRSTRLEN] = {};
    if (::connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&from), &length) == 0 &&
        from.sin_addr.s_addr != 0 && inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text)))
        found = text;
    httplib::detail::close_socket(s);
    return found;
}

void commonHeaders(httplib::Response& res) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
}

// An event stream: the newest snapshot whenever it changes, a ping every
// second between, so a page notices a server gone silent.
void serveEvents(Running& r, httplib::Response& res) {
    struct Slot {
        Shared& shared;
        ~Slot() {
            std::lock_guard lock(shared.m);
            --shared.streams;
        }
    };
    {
        std::lock_guard lock(r.shared.m);
        if (r.shared.streams >= r.limits.streams || r.shared.stopping) {
            res.status = 503;
            res.set_header("Retry-After", "2");
            return;
        }
        ++r.shared.streams;
    }
    const std::shared_ptr<Slot> slot(new Slot{r.shared});
    auto sent = std::make_shared<uint64_t>(0);
    auto last = std::make_shared<Clock::time_point>();
    res.set_chunked_content_provider(
        // As the library spells it, so no compressor holds the events back
        // (an event stream is UTF-8 by definition).
        "text/event-stream", [&r, slot, sent, last](size_t offset, httplib::DataSink& sink) {
            Shared& s = r.shared;
            if (offset == 0 && !sink.write("retry: 1000\n\n", 13))
                return false;
            std::this_thread::sleep_until(*last + EventGap);
            {
                std::unique_lock lock(s.m);
                s.changed.wait_for(lock, Heartbeat,
                                   [&] { return s.stopping || s.version != *sent; });
                if (s.stopping)
                    return false;
            }
            const auto [json, version] = s.current();
            std::string event;
            if (version != *sent) {
                *sent = version;
                *last = Clock::now();
                event = "data: " + *json + "\n\n";
            } else {
                event = "event: ping\ndata: \n\n";
            }
            return sink.write(event.data(), event.size());
        });
}

void route(Running& r) {
    httplib::Server& h = r.http;
    h.new_task_queue = [&r] {
        std::lock_guard lock(r.poolMutex);
        r.pool = new Pool(r.limits.workers, r.limits.waiting, [&r] {
            std::lock_guard gone(r.poolMutex);
            r.pool = nullptr;
        });
        return r.pool;
    };
    h.set_socket_options(socketOptions);
    h.set_tcp_nodelay(true);
    h.set_read_timeout(r.limits.seconds, 0);
    h.set_write_timeout(r.limits.seconds, 0);
    h.set_keep_alive_timeout(r.limits.seconds);
    h.set_payload_max_length(r.limits.requestBytes);
    // The acceptor looks whether it is stopped four times a second.
    h.set_idle_interval(0, 250000);
    // GET and HEAD only; every other method, whatever its path, is refused
    // before its body is read.
    h.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        if (req.method == "GET" || req.method == "HEAD")
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 405;
        res.set_header("Allow", "GET, HEAD");
        res.set_header("Connection", "close");
        commonHeaders(res);
        return httplib::Server::HandlerResponse::Handled;
    });
    // The paths are looked up as they are: nothing is ever read from a disk.
    h.Get(".*", [&r](const httplib::Request& req, httplib::Response& res) {
        commonHeaders(res);
        if (req.path == "/events")
            return serveEvents(r, res);
        if (req.path == "/json") {
            res.set_header("Access-Control-Allow-Origin", "*");
            return res.set_content(*r.shared.current().first, "application/json; charset=utf-8");
        }
        const auto it = r.files.find(req.path);
        if (it == r.files.end()) {
            res.status = 404;
            return res.set_content("404\n", "text/plain; charset=utf-8");
        }
        if (it->second.type.rfind("text/html", 0) == 0)
            res.set_header("Content-Security-Policy",
                           "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
        res.set_content(it->second.body, it->second.type.c_str());
    });
    h.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.has_header("Cache-Control"))
            commonHeaders(res);
        if (res.body.empty())
            res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
    });
}

bool stopping(Running& r) {
    std::lock_guard lock(r.shared.m);
    return r.shared.stopping;
}

// The library ends its loop on an error of accept() it does not expect (a
// client that reset its connection before it was taken, a moment without
// file descriptors): listening goes on until the server is stopped.
void listen(Running& r, const std::string& host, int port) {
    for (;;) {
        r.http.listen_after_bind();
        while (!stopping(r) && !r.http.bind_to_port(host, port))
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (stopping(r))
            return;
    }
}

class Server : public PageServer {
public:
    Server(std::unique_ptr<Running> r, std::string address)
        : r_(std::move(r)), address_(std::move(address)) {}
    ~Server() override {
        {
            std::lock_guard lock(r_->shared.m);
            r_->shared.stopping = true;
            r_->shared.changed.notify_all();
        }
        r_->http.stop(); // closes the listening socket: the port is free now
        r_->closePool();
        retired().add(std::move(r_));
    }
    void publish(std::shared_ptr<const PageContent> content) override {
        std::lock_guard lock(r_->shared.m);
        r_->shared.content = std::move(content);
        ++r_->shared.version;
        r_->shared.changed.notify_all();
    }
    std::string address() const override { return address_; }

private:
    std::unique_ptr<Running> r_;
    std::string address_;
};

} // namespace

std::unique_ptr<PageServer> open(const std::string& host, int port, std::vector<PageFile> files,
                                 PageServerError& error, const Limits& limits) {
    auto r = std::make_unique<Running>();
    r->limits = limits;
    for (PageFile& f : files)
        r->files[f.path] = std::move(f);
    route(*r);
#ifdef _WIN32
    WSASetLastError(0);
#else
    errno = 0;
#endif
    if (!r->http.bind_to_port(host, port)) {
        error = bindError();
        return nullptr;
    }
    error = PageServerError::None;
    Running& running = *r;
    r->listener = std::thread([&running, host, port] {
        listen(running, host, port);
        running.ended = true;
    });
    // The library's stop() does nothing until its loop runs: a server
    // stopped at once would keep the port. The loop starts within microseconds.
    for (int i = 0; i < 2000 && !r->http.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string shown = host == "0.0.0.0" || host == "::" ? outwardAddress() : host;
    if (shown.find(':') != std::string::npos)
        shown = "[" + shown + "]";
    return std::make_unique<Server>(std::move(r),
                                    "http://" + shown + ":" + std::to_string(port) + "/");
}

} // namespace pageserver
