/*
 * Carries HTTP requests, UDP datagrams and timer ticks as messages to one hidden window, so that
 * callbacks to the caller run on that window's thread. WinHTTP's threads and the name-lookup
 * thread touch no transport object: they fill a heap record, post it, and the window procedure
 * takes it over and frees it. The record names its transport by id, and the procedure finds the
 * object in a registry, so a message that outlives its object finds nothing. The registries have
 * no lock, which means transports and timers must be made, used and destroyed on the window's
 * thread. Both network libraries are bound at run time, on first use.
 */
#include "shell/win32/win32net.h"

#include "base/text.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>
#include <winhttp.h>

#include <cstring>
#include <map>
#include <thread>

namespace win32net {

namespace {

constexpr UINT HttpDone = WM_APP + 40;    // lParam: a Finished the window takes over
constexpr UINT SocketEvent = WM_APP + 41; // wParam: the socket
constexpr UINT LookedUp = WM_APP + 42;    // lParam: a Lookup the window takes over

class Http;
class Udp;

// The hidden window's registries: what a message is for, while it lives.
std::map<int, Http*> g_https;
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

// WinHTTP takes UTF-16, while hosts and paths arrive here as UTF-8. The units are copied one for
// one, as wchar_t has 16 bits on Windows.
std::wstring wide(const std::string& s) {
    const Text t = text::fromUtf8(s);
    return std::wstring(t.begin(), t.end());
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

// WinHTTP is loaded when the link first opens a connection, not at every
// start: loading it and what it brings along took about 40 ms of each start
// under Wine, for a link most starts never use.
struct WinHttp {
    // decltype takes each function's type from the header without calling or linking it, so a
    // signature cannot drift from the declaration and the program gets no import of the library.
    decltype(&::WinHttpOpen) Open = nullptr;
    decltype(&::WinHttpSetStatusCallback) SetStatusCallback = nullptr;
    decltype(&::WinHttpConnect) Connect = nullptr;
    decltype(&::WinHttpOpenRequest) OpenRequest = nullptr;
    decltype(&::WinHttpSetOption) SetOption = nullptr;
    decltype(&::WinHttpSetTimeouts) SetTimeouts = nullptr;
    decltype(&::WinHttpSendRequest) SendRequest = nullptr;
    decltype(&::WinHttpReceiveResponse) ReceiveResponse = nullptr;
    decltype(&::WinHttpQueryHeaders) QueryHeaders = nullptr;
    decltype(&::WinHttpQueryDataAvailable) QueryDataAvailable = nullptr;
    decltype(&::WinHttpReadData) ReadData = nullptr;
    decltype(&::WinHttpCloseHandle) CloseHandle = nullptr;
};

// Null when the library or one function is missing; that outcome is kept too and not tried again.
// The initialisation of a static is thread-safe, and callbacks use the result unchecked, since a
// request can exist only after loading succeeded.
const WinHttp* winHttp() {
    static const WinHttp* loaded = []() -> const WinHttp* {
        static WinHttp api;
        SystemLibrary dll(L"winhttp.dll");
        dll.bind(api.Open, "WinHttpOpen");
        dll.bind(api.SetStatusCallback, "WinHttpSetStatusCallback");
        dll.bind(api.Connect, "WinHttpConnect");
        dll.bind(api.OpenRequest, "WinHttpOpenRequest");
        dll.bind(api.SetOption, "WinHttpSetOption");
        dll.bind(api.SetTimeouts, "WinHttpSetTimeouts");
        dll.bind(api.SendRequest, "WinHttpSendRequest");
        dll.bind(api.ReceiveResponse, "WinHttpReceiveResponse");
        dll.bind(api.QueryHeaders, "WinHttpQueryHeaders");
        dll.bind(api.QueryDataAvailable, "WinHttpQueryDataAvailable");
        dll.bind(api.ReadData, "WinHttpReadData");
        dll.bind(api.CloseHandle, "WinHttpCloseHandle");
        return dll.complete() ? &api : nullptr;
    }();
    return loaded;
}

// Winsock too, loaded when the first datagram link opens (and started
// then): the one library of the link's left that the window itself never
// needs.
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
        WSADATA data;
        // The order matters: startup may be null unless complete() holds. A failed start of
        // Winsock counts like a missing library.
        return dll.complete() && startup(MAKEWORD(2, 2), &data) == 0 ? &api : nullptr;
    }();
    return loaded;
}

// One request's state on WinHTTP's threads, until its handle closes.
struct Pending {
    // The window's handle is copied in here, so WinHTTP's threads need not call window()
    // themselves.
    HWND notify;
    int transport;
    // The transport's generation when the request began; Http::finished compares it to drop
    // replies to cancelled or replaced requests.
    int generation;
    size_t maxBytes;
    // WinHTTP reads the request body from here and writes the answer into buffer while the calls
    // are pending, so both must live until the handle has closed.
    std::string body;
    std::string buffer;
    DWORD status = 0;
    bool posted = false;
};

// What the window hears of a request that ended.
struct Finished {
    int transport;
    int generation;
    HttpReply reply;
};

// Reports a request's end to the window, once: the first outcome counts and later ones are
// dropped. An answer over the limit is marked answered, but its status and body are not filled in,
// so the caller can tell it from silence.
void post(Pending& p, bool answered, bool refused, bool tooLong = false) {
    if (p.posted)
        return;
    p.posted = true;
    auto* f = new Finished{p.transport, p.generation, HttpReply()};
    f->reply.answered = answered || tooLong;
    f->reply.refused = refused;
    if (answered && !tooLong) {
        f->reply.status = static_cast<int>(p.status);
        f->reply.body = std::move(p.buffer);
    }
    // Ownership passes to the window with a successful post; if the post fails, nobody else will
    // free the record.
    if (!PostMessageW(p.notify, HttpDone, 0, reinterpret_cast<LPARAM>(f)))
        delete f;
}

// Drives one request as a chain in which each completion starts the next step: sent, headers, then
// data available and read in turns until 0 bytes are left. A step that cannot start ends the chain
// with post(). The handle is not closed here; the window does that when it hears of the end.
void CALLBACK httpCallback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                           DWORD length) {
    auto* p = reinterpret_cast<Pending*>(context);
    // The session and connection handles report here too, with the context 0 they were given.
    if (!p)
        return;
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        if (!winHttp()->ReceiveResponse(handle, nullptr))
            post(*p, false, false);
        break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: {
        DWORD code = 0, size = sizeof code;
        winHttp()->QueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                WINHTTP_HEADER_NAME_BY_INDEX, &code, &size,
                                WINHTTP_NO_HEADER_INDEX);
        p->status = code;
        if (!winHttp()->QueryDataAvailable(handle, nullptr))
            post(*p, false, false);
        break;
    }
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: {
        const DWORD n = *static_cast<DWORD*>(info);
        if (n == 0)
            return post(*p, true, false); // the whole answer is in
        // Checked before the buffer grows: with a limit of 1000 and 900 bytes held, 200 more end
        // the request without being read.
        if (p->buffer.size() + n > p->maxBytes)
            return post(*p, false, false, true); // longer than any answer we ask for
        const size_t at = p->buffer.size();
        // Room for the announced bytes is made at the end and read into directly. The buffer must
        // not be resized again before READ_COMPLETE, as WinHTTP holds a pointer into it.
        p->buffer.resize(at + n);
        if (!winHttp()->ReadData(handle, &p->buffer[at], n, nullptr))
            post(*p, false, false);
        break;
    }
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: {
        // The read's bytes are at the buffer's end; keep only what came.
        const char* data = static_cast<const char*>(info);
        // info is the address given to ReadData, so its distance from the start is the size before
        // this read. Example: 300 bytes held and 200 announced make the buffer 500; if 150 arrive,
        // at is 300 and the buffer shrinks to 450.
        const size_t at = static_cast<size_t>(data - p->buffer.data());
        p->buffer.resize(at + length);
        if (length == 0)
            return post(*p, true, false);
        if (!winHttp()->QueryDataAvailable(handle, nullptr))
            post(*p, false, false);
        break;
    }
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
        const auto* result = static_cast<WINHTTP_ASYNC_RESULT*>(info);
        // Refused means that no connection could be made; other errors, a timeout among them, are
        // reported as a plain lack of answer.
        post(*p, false, result->dwError == ERROR_WINHTTP_CANNOT_CONNECT);
        break;
    }
    // The last notification for a handle, so nothing uses the record afterwards. This frees it for
    // finished and cancelled requests alike.
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        delete p;
        break;
    default:
        break;
    }
}

class Http : public HttpTransport {
public:
    Http(const std::string& host, int port, size_t maxBytes,
         std::function<void(const HttpReply&)> onReply)
        : m_id(g_nextId++), m_maxBytes(maxBytes), m_onReply(std::move(onReply)) {
        // Only the configured host: no proxy, and no redirect followed (below).
        const WinHttp* http = winHttp();
        m_session =
            !http ? nullptr
                  : http->Open(L"glidwerk", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
        if (m_session) {
            // Set before any connection is opened, because handles made from the session inherit
            // its callback. The HANDLES flag is needed as well: it brings HANDLE_CLOSING, which
            // frees each Pending.
            winHttp()->SetStatusCallback(
                m_session, httpCallback,
                WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES, 0);
            m_connect = winHttp()->Connect(m_session, wide(host).c_str(),
                                           static_cast<INTERNET_PORT>(port), 0);
        }
        g_https[m_id] = this;
    }
    // The request is closed first, then the connection and the session it was made from. A reply
    // already posted finds no entry under this id and is just freed.
    ~Http() override {
        cancel();
        g_https.erase(m_id);
        if (m_connect)
            winHttp()->CloseHandle(m_connect);
        if (m_session)
            winHttp()->CloseHandle(m_session);
    }

    // Starts a POST when there is a body, else a GET, and gives up any request still running: one
    // at a time per transport. The outcome comes later by message, even when the request cannot
    // start, so onReply is not called from inside this call.
    void request(const std::string& path, const std::string* body) override {
        cancel();
        ++m_generation;
        HINTERNET r = m_connect
                          ? winHttp()->OpenRequest(m_connect, body ? L"POST" : L"GET",
                                                   wide(path).c_str(), nullptr, WINHTTP_NO_REFERER,
                                                   WINHTTP_DEFAULT_ACCEPT_TYPES, 0)
                          : nullptr;
        if (!r)
            return fail();
        DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
        winHttp()->SetOption(r, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
        // In milliseconds: 1000 each to resolve, connect and send, 2000 to receive.
        winHttp()->SetTimeouts(r, 1000, 1000, 1000, 2000);
        auto* p = new Pending{window(), m_id, m_generation, m_maxBytes, body ? *body : "", {}};
        const wchar_t* headers = body ? L"Content-Type: application/json\r\n" : nullptr;
        const DWORD size = static_cast<DWORD>(p->body.size());
        m_active = r;
        // A header length of -1 lets WinHTTP measure the null-terminated text. The body goes along
        // whole, so its size is both the part sent now and the total. The last argument comes back
        // as the callback's context.
        if (!winHttp()->SendRequest(r, headers, headers ? static_cast<DWORD>(-1) : 0,
                                    size ? &p->body[0] : WINHTTP_NO_REQUEST_DATA, size, size,
                                    reinterpret_cast<DWORD_PTR>(p))) {
            m_active = nullptr;
            winHttp()->CloseHandle(r); // no callback had its context: it goes here
            delete p;
            fail();
        }
    }

    void cancel() override {
        if (!m_active)
            return;
        // Example: a request of generation 4 is running; cancel() makes it 5 and a following
        // request() 6, so a reply marked 4 that is already in the queue no longer matches.
        ++m_generation; // whatever it still says is not heard
        winHttp()->CloseHandle(m_active);
        m_active = nullptr;
    }

    // The window's message for this transport.
    void finished(const Finished& f) {
        // Needed because the reply may have been queued before a cancel() or a newer request.
        if (f.generation != m_generation || !m_active)
            return;
        winHttp()->CloseHandle(m_active);
        // Cleared before the reply is told: a request() made inside onReply sets m_active anew,
        // and clearing it afterwards would lose that handle.
        m_active = nullptr;
        m_onReply(f.reply); // may ask the next request at once
    }

private:
    // A request that could not even start: no answer, told on the next message.
    void fail() {
        auto* f = new Finished{m_id, m_generation, HttpReply()};
        m_active = nullptr;
        m_failing = true;
        // The 1 in wParam leads to failed() instead of finished(), which would drop the message
        // because no handle is active.
        if (!PostMessageW(window(), HttpDone, 1, reinterpret_cast<LPARAM>(f)))
            delete f;
    }

public:
    void failed(const Finished& f) {
        if (f.generation == m_generation && m_failing) {
            m_failing = false;
            m_onReply(f.reply);
        }
    }

private:
    int m_id;
    size_t m_maxBytes;
    std::function<void(const HttpReply&)> m_onReply;
    HINTERNET m_session = nullptr, m_connect = nullptr, m_active = nullptr;
    int m_generation = 0;
    bool m_failing = false;
};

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

class Udp : public DatagramTransport {
public:
    // A numeric address opens the socket at once; a name opens it later, when LookedUp arrives.
    // Without Winsock the link exists but stays silent.
    Udp(const std::string& host, int port, size_t maxBytes,
        std::function<void(const std::string&)> onDatagram)
        : m_maxBytes(maxBytes), m_onDatagram(std::move(onDatagram)) {
        m_id = g_nextId++;
        g_byId()[m_id] = this;
        const Winsock* ws = winsock();
        if (!ws)
            return;
        addrinfo hints{}, *found = nullptr;
        hints.ai_socktype = SOCK_DGRAM;
        // These flags forbid a name lookup, so the call cannot wait on the network; for a host
        // name it simply fails and the thread below takes over. The family is left open, so
        // numeric IPv6 addresses work here.
        hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        const std::string service = std::to_string(port);
        // Replaced by its number because AI_NUMERICHOST would reject the name and send it through
        // the lookup thread.
        const std::string name = host == "localhost" ? "127.0.0.1" : host;
        if (ws->getAddrInfo(name.c_str(), service.c_str(), &hints, &found) == 0) {
            open(found->ai_addr, static_cast<int>(found->ai_addrlen));
            ws->freeAddrInfo(found);
            return;
        }
        // A name: looked up away from the window, which hears of it by message.
        auto* l = new Lookup{m_id, host, port};
        // The capture calls window() here, on the constructing thread; called inside the new
        // thread it could create the window there, where no message loop runs. The thread is
        // detached and uses only the Lookup, the static function table and that handle.
        std::thread([l, ws, hwnd = window()] {
            addrinfo hints{}, *found = nullptr;
            hints.ai_family = AF_INET;
            hints.ai_socktype = SOCK_DGRAM;
            if (ws->getAddrInfo(l->host.c_str(), std::to_string(l->port).c_str(), &hints, &found) ==
                0) {
                // The address is copied out before the list is freed; only the first result is
                // used.
                std::memcpy(&l->address, found->ai_addr, found->ai_addrlen);
                l->length = static_cast<int>(found->ai_addrlen);
                ws->freeAddrInfo(found);
            }
            if (!PostMessageW(hwnd, LookedUp, 0, reinterpret_cast<LPARAM>(l)))
                delete l;
        }).detach();
    }
    ~Udp() override {
        g_byId().erase(m_id);
        if (m_socket != INVALID_SOCKET) {
            // Unlisted before it is closed, so an event still in the queue for this socket finds
            // no link.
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

    // Links by id from construction on, since a Lookup must find one that has no socket yet.
    // g_udps lists open sockets only.
    static std::map<int, Udp*>& g_byId() {
        static std::map<int, Udp*> m;
        return m;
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
    case HttpDone: {
        // Taken over before the search, so the record is freed even when its transport is gone.
        std::unique_ptr<Finished> f(reinterpret_cast<Finished*>(lParam));
        const auto it = g_https.find(f->transport);
        if (it != g_https.end()) {
            if (wParam)
                it->second->failed(*f);
            else
                it->second->finished(*f);
        }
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
        const auto it = Udp::g_byId().find(l->transport);
        // A failed lookup ends here with length 0: the link stays without a socket.
        if (it != Udp::g_byId().end() && l->length > 0)
            it->second->open(reinterpret_cast<const sockaddr*>(&l->address), l->length);
        return 0;
    }
    case WM_TIMER: {
        const auto it = g_timers.find(wParam);
        // KillTimer does not remove a WM_TIMER already in the queue, so a tick may come after its
        // timer has gone.
        if (it != g_timers.end())
            (*it->second)();
        return 0;
    }
    default:
        // Also handles the messages of the window's own creation, which would fail if they were
        // answered with 0.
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

// Does not return null: when WinHTTP is missing or no connection handle could be made, each
// request is answered through onReply as failed.
std::unique_ptr<HttpTransport> openHttp(const std::string& host, int port, size_t maxBytes,
                                        std::function<void(const HttpReply&)> onReply) {
    return std::make_unique<Http>(host, port, maxBytes, std::move(onReply));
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
