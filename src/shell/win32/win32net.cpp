#include "shell/win32/win32net.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace win32net {

namespace {

constexpr UINT StreamEvent = WM_APP + 40;  // wParam: the socket
constexpr UINT SocketEvent = WM_APP + 41;  // wParam: the socket
constexpr UINT LookedUp = WM_APP + 42;     // lParam: a Lookup the window takes over
constexpr UINT StreamFailed = WM_APP + 43; // wParam: the stream's number

class Stream;
class Udp;

// The hidden window's registries: what a message is for, while it lives.
std::map<SOCKET, Stream*> g_streams;
// Keyed by socket, as that is what a SocketEvent message carries; a Udp is listed here only while
// its socket is open.
std::map<SOCKET, Udp*> g_udps;
// Points at the callback inside the Timer object, which takes its entry out before that callback
// is destroyed.
std::map<UINT_PTR, std::function<void()>*> g_timers;
// Shared by requests, datagram links and timers and only counted up, so a late message for a
// destroyed object does not reach a newer one. It starts at 1 because a timer id must not be 0.
int g_nextId = 1;

LRESULT CALLBACK netProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Made on the first call and kept. Windows delivers a window's messages to the thread that created
// it, so the first call has to come from the thread that runs the message loop.
HWND window() {
    static HWND hwnd = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = netProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"glidwerk-net";
        RegisterClassW(&wc);
        // HWND_MESSAGE makes it a message-only window: it is not shown or enumerated and gets no
        // broadcasts, but takes posted messages and timers.
        return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
    }();
    return hwnd;
}

// A library of the system's own folder, never one beside the program, and
// its functions by name: every one found, or the library counts as missing.
class SystemLibrary {
public:
    explicit SystemLibrary(const wchar_t* name)
        : m_dll(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
    // One missing name makes m_all false for good, so complete() can be asked once after all the
    // binds. The pointer's bytes are copied because FARPROC has another function type; a name not
    // found leaves the target null.
    template <typename Function> void bind(Function& function, const char* name) {
        const FARPROC found = m_dll ? GetProcAddress(m_dll, name) : nullptr;
        m_all = m_all && found;
        std::memcpy(&function, &found, sizeof function);
    }
    bool complete() const { return m_dll && m_all; }

private:
    // Not freed when this object goes: the bound pointers outlive it and need the library to stay
    // loaded.
    HMODULE m_dll;
    bool m_all = true;
};

// Winsock, loaded when the link first opens a connection (and started
// then), not at every start: the window itself never needs it.
struct Winsock {
    decltype(&::getaddrinfo) getAddrInfo = nullptr;
    decltype(&::freeaddrinfo) freeAddrInfo = nullptr;
    decltype(&::socket) open = nullptr;
    decltype(&::bind) bind = nullptr;
    decltype(&::connect) connect = nullptr;
    decltype(&::WSAAsyncSelect) asyncSelect = nullptr;
    decltype(&::send) send = nullptr;
    decltype(&::recv) receive = nullptr;
    decltype(&::WSAGetLastError) lastError = nullptr;
    decltype(&::closesocket) close = nullptr;
    decltype(&::shutdown) shutdown = nullptr;
};

const Winsock* winsock() {
    static const Winsock* loaded = []() -> const Winsock* {
        static Winsock api;
        SystemLibrary dll(L"ws2_32.dll");
        decltype(&::WSAStartup) startup = nullptr;
        dll.bind(startup, "WSAStartup");
        dll.bind(api.getAddrInfo, "getaddrinfo");
        dll.bind(api.freeAddrInfo, "freeaddrinfo");
        dll.bind(api.open, "socket");
        dll.bind(api.bind, "bind");
        dll.bind(api.connect, "connect");
        dll.bind(api.asyncSelect, "WSAAsyncSelect");
        dll.bind(api.send, "send");
        dll.bind(api.receive, "recv");
        dll.bind(api.lastError, "WSAGetLastError");
        dll.bind(api.close, "closesocket");
        dll.bind(api.shutdown, "shutdown");
        WSADATA data;
        return dll.complete() && startup(MAKEWORD(2, 2), &data) == 0 ? &api : nullptr;
    }();
    return loaded;
}

// Belongs to the lookup thread until it is posted, then to the window. It holds the link's id, not
// a pointer, as the link may be gone before the answer comes; length stays 0 when the name was not
// found.
struct Lookup {
    int transport;
    std::string host;
    int port;
    sockaddr_storage address{};
    int length = 0;
};

// The peer's address at once when the host is a number (or localhost);
// else false, and the name is looked up away from the window, which hears
// of it as LookedUp for this transport.
bool numericPeer(const std::string& host, int port, int socketType, sockaddr_storage& address,
                 int& length, int transport) {
    const Winsock* ws = winsock();
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = socketType;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    const std::string name = host == "localhost" ? "127.0.0.1" : host;
    if (ws->getAddrInfo(name.c_str(), service.c_str(), &hints, &found) == 0) {
        std::memcpy(&address, found->ai_addr, found->ai_addrlen);
        length = static_cast<int>(found->ai_addrlen);
        ws->freeAddrInfo(found);
        return true;
    }
    auto* l = new Lookup{transport, host, port};
    std::thread([l, ws, socketType, hwnd = window()] {
        addrinfo hints{}, *found = nullptr;
        hints.ai_family = AF_INET;
        hints.ai_socktype = socketType;
        if (ws->getAddrInfo(l->host.c_str(), std::to_string(l->port).c_str(), &hints, &found) ==
            0) {
            std::memcpy(&l->address, found->ai_addr, found->ai_addrlen);
            l->length = static_cast<int>(found->ai_addrlen);
            ws->freeAddrInfo(found);
        }
        if (!PostMessageW(hwnd, LookedUp, 0, reinterpret_cast<LPARAM>(l)))
            delete l;
    }).detach();
    return false;
}

// Each transport waiting for its name, by its number: what the window does
// with the address when the lookup's message comes (nothing for none).
std::map<int, std::function<void(const sockaddr*, int)>>& g_lookups() {
    static std::map<int, std::function<void(const sockaddr*, int)>> m;
    return m;
}

// The events of a closed socket still queued: the system gives the next
// socket the same number at once, which would take them as its own. The
// other sockets' events go back into the queue.
void forgetEvents(SOCKET socket) {
    std::vector<MSG> others;
    MSG m;
    while (PeekMessageW(&m, window(), StreamEvent, StreamEvent, PM_REMOVE))
        if (static_cast<SOCKET>(m.wParam) != socket)
            others.push_back(m);
    for (const MSG& o : others)
        PostMessageW(window(), o.message, o.wParam, o.lParam);
}

// A TCP connection whose events come as StreamEvent messages of the
// window. Its socket reads at most 16 KiB per message; the system holds
// what the link has not read yet.
class Stream : public StreamTransport {
public:
    Stream(const std::string& host, int port, StreamEvents events) : m_events(std::move(events)) {
        m_id = g_nextId++;
        g_byId()[m_id] = this;
        sockaddr_storage address{};
        int length = 0;
        if (numericPeer(host, port, SOCK_STREAM, address, length, m_id))
            open(reinterpret_cast<const sockaddr*>(&address), length);
        else
            g_lookups()[m_id] = [this](const sockaddr* peer, int n) {
                if (peer)
                    open(peer, n);
                else
                    failed(false);
            };
    }
    ~Stream() override {
        g_lookups().erase(m_id);
        g_byId().erase(m_id);
        close();
    }

    void send(const std::string& bytes) override {
        if (m_socket == INVALID_SOCKET)
            return;
        if (!m_connected) {
            m_waiting += bytes;
            return;
        }
        // A request is far smaller than a fresh connection's send buffer.
        winsock()->send(m_socket, bytes.data(), static_cast<int>(bytes.size()), 0);
    }

    void close() override {
        m_closed = true;
        if (m_socket == INVALID_SOCKET)
            return;
        g_streams.erase(m_socket);
        winsock()->asyncSelect(m_socket, window(), 0, 0);
        winsock()->close(m_socket);
        forgetEvents(m_socket);
        m_socket = INVALID_SOCKET;
    }

    void event(WORD what, WORD error) {
        switch (what) {
        case FD_CONNECT:
            if (error)
                return ended(error == WSAECONNREFUSED);
            m_connected = true;
            if (!m_waiting.empty()) {
                send(m_waiting);
                m_waiting.clear();
            }
            if (m_events.connected)
                m_events.connected();
            return;
        case FD_READ:
            read(); // the system tells again while more waits
            return;
        case FD_CLOSE:
            while (m_socket != INVALID_SOCKET && read()) {
            }
            return ended(error == WSAECONNREFUSED);
        default:
            return;
        }
    }

private:
    void open(const sockaddr* peer, int length) {
        g_lookups().erase(m_id);
        const Winsock* ws = winsock();
        m_socket = ws->open(peer->sa_family, SOCK_STREAM, IPPROTO_TCP);
        if (m_socket == INVALID_SOCKET)
            return failed(false);
        g_streams[m_socket] = this;
        if (ws->asyncSelect(m_socket, window(), StreamEvent, FD_CONNECT | FD_READ | FD_CLOSE) != 0)
            return failed(false);
        if (ws->connect(m_socket, peer, length) != 0 && ws->lastError() != WSAEWOULDBLOCK)
            failed(ws->lastError() == WSAECONNREFUSED);
    }

    // Told as a message, never inside the call that opened the stream.
    void failed(bool refused) {
        m_failedRefused = refused;
        PostMessageW(window(), StreamFailed, static_cast<WPARAM>(m_id), 0);
    }

public:
    static std::map<int, Stream*>& g_byId() {
        static std::map<int, Stream*> m;
        return m;
    }
    void failedNow() { ended(m_failedRefused); }

private:
    // One piece; false when nothing more is there now.
    bool read() {
        char buffer[16384];
        const int n = winsock()->receive(m_socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        m_events.received(std::string_view(buffer, static_cast<size_t>(n)));
        return true;
    }

    void ended(bool refused) {
        if (m_closed)
            return;
        close();
        m_events.closed(refused);
    }

    int m_id;
    SOCKET m_socket = INVALID_SOCKET;
    StreamEvents m_events;
    std::string m_waiting; // sent before the connection stood
    bool m_connected = false;
    bool m_closed = false;
    bool m_failedRefused = false;
};

class Udp : public DatagramTransport {
public:
    Udp(const std::string& host, int port, size_t maxBytes,
        std::function<void(const std::string&)> onDatagram)
        : m_maxBytes(maxBytes), m_onDatagram(std::move(onDatagram)) {
        m_id = g_nextId++;
        if (!winsock())
            return;
        sockaddr_storage address{};
        int length = 0;
        if (numericPeer(host, port, SOCK_DGRAM, address, length, m_id))
            open(reinterpret_cast<const sockaddr*>(&address), length);
        else // the name looked up away from the window, which hears of it by message
            g_lookups()[m_id] = [this](const sockaddr* peer, int n) {
                if (peer)
                    open(peer, n);
            };
    }
    ~Udp() override {
        g_lookups().erase(m_id);
        if (m_socket != INVALID_SOCKET) {
            g_udps.erase(m_socket);
            winsock()->close(m_socket);
        }
    }

    void send(const std::string& bytes) override {
        if (m_socket == INVALID_SOCKET) {
            // Until the socket is open, the first 16 datagrams are kept and further ones dropped,
            // which bounds the memory a slow lookup can take. UDP promises no delivery anyway.
            if (m_waiting.size() < 16)
                m_waiting.push_back(bytes);
            return;
        }
        winsock()->send(m_socket, bytes.data(), static_cast<int>(bytes.size()), 0);
    }

    // The peer's address, from the lookup.
    void open(const sockaddr* peer, int length) {
        const Winsock* ws = winsock();
        m_socket = ws->open(peer->sa_family, SOCK_DGRAM, IPPROTO_UDP);
        if (m_socket == INVALID_SOCKET)
            return;
        // An ephemeral port; on the loopback interface alone for a simulator on this computer.
        sockaddr_storage local{};
        int localLength;
        if (peer->sa_family == AF_INET6) {
            auto* a = reinterpret_cast<sockaddr_in6*>(&local);
            a->sin6_family = AF_INET6;
            if (IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(peer)->sin6_addr))
                a->sin6_addr.s6_addr[15] = 1; // ::1
            localLength = sizeof(sockaddr_in6);
        } else {
            auto* a = reinterpret_cast<sockaddr_in*>(&local);
            a->sin_family = AF_INET;
            // In network order: the first byte is the address's first part.
            unsigned char peerBytes[4];
            std::memcpy(peerBytes, &reinterpret_cast<const sockaddr_in*>(peer)->sin_addr, 4);
            const unsigned char loopback[4] = {127, 0, 0, 1}, any[4] = {0, 0, 0, 0};
            std::memcpy(&a->sin_addr, peerBytes[0] == 127 ? loopback : any, 4);
            localLength = sizeof(sockaddr_in);
        }
        // Connected to the peer: the system hands us its datagrams alone.
        if (ws->bind(m_socket, reinterpret_cast<sockaddr*>(&local), localLength) != 0 ||
            ws->connect(m_socket, peer, length) != 0 ||
            ws->asyncSelect(m_socket, window(), SocketEvent, FD_READ) != 0) {
            ws->close(m_socket);
            m_socket = INVALID_SOCKET;
            return;
        }
        g_udps[m_socket] = this;
        // m_socket is valid by now, so send() passes these on and does not add to the list being
        // walked.
        for (const std::string& bytes : m_waiting)
            send(bytes);
        m_waiting.clear();
    }

    void readable() {
        // One byte over the limit, so that too long a datagram shows by its size. With a limit of
        // 1000, one of 1001 bytes arrives whole and one of 1500 is cut to 1001; both are longer
        // than 1000 for the receiver.
        std::string buffer(m_maxBytes + 1, '\0');
        for (;;) {
            const int n =
                winsock()->receive(m_socket, &buffer[0], static_cast<int>(buffer.size()), 0);
            if (n >= 0) {
                m_onDatagram(buffer.substr(0, static_cast<size_t>(n)));
                return; // the window hears again while more waits
            }
            const int error = winsock()->lastError();
            if (error == WSAEMSGSIZE) { // longer than the limit: cut, as the contract says
                m_onDatagram(buffer);
                return;
            }
            // A reset stems from an earlier send, and a real datagram may wait behind it, so the
            // loop reads again. Other errors, such as nothing left to read, end it.
            if (error != WSAECONNRESET) // the peer's port is closed: silence, as if nothing came
                return;
        }
    }

private:
    int m_id = 0;
    SOCKET m_socket = INVALID_SOCKET;
    size_t m_maxBytes;
    std::function<void(const std::string&)> m_onDatagram;
    std::vector<std::string> m_waiting; // sent before the name was looked up
};

LRESULT CALLBACK netProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case StreamEvent: {
        const auto it = g_streams.find(static_cast<SOCKET>(wParam));
        if (it != g_streams.end())
            it->second->event(WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
        return 0;
    }
    case StreamFailed: {
        const auto it = Stream::g_byId().find(static_cast<int>(wParam));
        if (it != Stream::g_byId().end())
            it->second->failedNow();
        return 0;
    }
    case SocketEvent: {
        const auto it = g_udps.find(static_cast<SOCKET>(wParam));
        if (it != g_udps.end() && WSAGETSELECTEVENT(lParam) == FD_READ)
            it->second->readable();
        return 0;
    }
    case LookedUp: {
        std::unique_ptr<Lookup> l(reinterpret_cast<Lookup*>(lParam));
        const auto waiting = g_lookups().find(l->transport);
        if (waiting != g_lookups().end()) {
            const auto opened = waiting->second; // it takes itself off the list
            opened(l->length > 0 ? reinterpret_cast<const sockaddr*>(&l->address) : nullptr,
                   l->length);
        }
        return 0;
    }
    case WM_TIMER: {
        const auto it = g_timers.find(wParam);
        if (it != g_timers.end())
            (*it->second)();
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

class Timer : public Ticker {
public:
    Timer(int milliseconds, std::function<void()> tick) : m_tick(std::move(tick)) {
        m_id = static_cast<UINT_PTR>(g_nextId++);
        // Listed before the timer starts, under the same id that WM_TIMER brings in wParam.
        g_timers[m_id] = &m_tick;
        SetTimer(window(), m_id, static_cast<UINT>(milliseconds), nullptr);
    }
    ~Timer() override {
        KillTimer(window(), m_id);
        g_timers.erase(m_id);
    }

private:
    UINT_PTR m_id;
    std::function<void()> m_tick;
};

} // namespace

std::unique_ptr<StreamTransport> openStream(const std::string& host, int port,
                                            StreamEvents events) {
    if (!winsock())
        return nullptr;
    return std::make_unique<Stream>(host, port, std::move(events));
}

// Returns before a host name is resolved; datagrams may be sent at once and wait in the link until
// then.
std::unique_ptr<DatagramTransport>
openDatagram(const std::string& host, int port, size_t maxBytes,
             std::function<void(const std::string&)> onDatagram) {
    return std::make_unique<Udp>(host, port, maxBytes, std::move(onDatagram));
}

// Ticks come through the message loop until the returned object is destroyed. WM_TIMER has low
// priority and is not queued up, so a busy loop gets fewer ticks, not a backlog.
std::unique_ptr<Ticker> startTicker(int milliseconds, std::function<void()> tick) {
    return std::make_unique<Timer>(milliseconds, std::move(tick));
}

} // namespace win32net
