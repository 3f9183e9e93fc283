/*
 * Runs HTTP requests, UDP exchanges and a repeating timer on Qt behind plain interfaces that pass
 * standard C++ types. A caller keeps the object a factory returns, and results come back through
 * the callback given at creation, driven by Qt's event loop, so sending never waits for an answer.
 * HTTP keeps one request in flight and gathers its body under a size limit; UDP talks to one peer
 * and drops datagrams from elsewhere. Destroying an object ends its callbacks.
 */
#include "shell/qt/qtnet.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>

namespace qtnet {

namespace {

class Http : public HttpTransport {
public:
    Http(const std::string& host, int port, size_t maxBytes,
         std::function<void(const HttpReply&)> onReply)
        : m_maxBytes(maxBytes), m_onReply(std::move(onReply)) {
        m_base.setScheme(QStringLiteral("http"));
        m_base.setHost(QString::fromStdString(host));
        m_base.setPort(port);
        // Only the configured host: no proxy, no redirect followed.
        m_manager.setProxy(QNetworkProxy::NoProxy);
        m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    ~Http() override { cancel(); }

    // A null body makes a GET; a non-null one, even empty, makes a POST labelled as JSON. A
    // request still in flight is dropped without a reply to the caller.
    void request(const std::string& path, const std::string* body) override {
        cancel();
        QUrl url = m_base;
        // Split by hand because setPath would encode the question mark as part of the path:
        // "/a?b=1" gives path "/a" and query "b=1". Without one, substr takes the whole string.
        const size_t query = path.find('?');
        url.setPath(QString::fromStdString(path.substr(0, query)));
        if (query != std::string::npos)
            url.setQuery(QString::fromStdString(path.substr(query + 1)));
        QNetworkRequest request(url);
        request.setTransferTimeout(2000); // the link gives up after 1 s; this frees the socket
        if (body)
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/json"));
        m_reply = body ? m_manager.post(request, QByteArray::fromStdString(*body))
                       : m_manager.get(request);
        m_body.clear();
        m_tooLong = false;
        QNetworkReply* reply = m_reply;
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] { take(reply); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { finish(reply); });
    }

    void cancel() override {
        if (!m_reply)
            return;
        // The member is cleared and the signals are cut before abort, which emits finished itself;
        // otherwise a cancelled request would be reported. deleteLater allows a call from inside
        // one of the reply's own signals.
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }

private:
    // Reads what came, never more than the limit: a longer answer is cut off.
    void take(QNetworkReply* reply) {
        // One byte over the limit is enough to detect an overlong body. With a limit of 1000 and
        // 990 bytes held, room is 11, so the body can reach 1001 and no more. The body is within
        // the limit on entry, so the unsigned subtraction cannot wrap.
        const qint64 room = static_cast<qint64>(m_maxBytes - m_body.size()) + 1;
        m_body += reply->read(room).toStdString();
        if (m_body.size() > m_maxBytes) {
            m_tooLong = true;
            reply->disconnect(); // finish below, once
            reply->abort();
            finish(reply);
        }
    }

    void finish(QNetworkReply* reply) {
        if (reply != m_reply)
            return;
        m_reply = nullptr;
        HttpReply r;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!m_tooLong) {
            take(reply);
            if (m_tooLong)
                return; // take() has finished it
        }
        if (m_tooLong) {
            r.answered = true; // status 0: longer than any answer we ask for
        } else if (status.isValid()) {
            r.answered = true;
            r.status = status.toInt();
            r.body = std::move(m_body);
        } else {
            // No status means no HTTP answer arrived. This flag tells a refused connection from a
            // timeout or another network error.
            r.refused = reply->error() == QNetworkReply::ConnectionRefusedError;
        }
        reply->disconnect();
        reply->deleteLater();
        m_onReply(r); // may ask the next request at once
    }

    QNetworkAccessManager m_manager;
    QUrl m_base;
    size_t m_maxBytes;
    std::function<void(const HttpReply&)> m_onReply;
    QPointer<QNetworkReply> m_reply;
    std::string m_body;
    bool m_tooLong = false;
};

class Udp : public DatagramTransport {
public:
    Udp(const std::string& host, int port, size_t maxBytes,
        std::function<void(const std::string&)> onDatagram)
        : m_port(static_cast<quint16>(port)), m_maxBytes(maxBytes),
          m_onDatagram(std::move(onDatagram)) {
        const QString name = QString::fromStdString(host);
        // QHostAddress parses only literal addresses, so a host name gives a null address here:
        // not loopback, not IPv6, hence bound to IPv4.
        const bool loopback = host == "localhost" || QHostAddress(name).isLoopback();
        const bool v6 = QHostAddress(name).protocol() == QAbstractSocket::IPv6Protocol;
        // An ephemeral port; on the loopback interface alone for a simulator on this computer.
        m_socket.bind(loopback ? (v6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost)
                               : (v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4),
                      0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] { receive(); });
        if (host == "localhost")
            m_peer = QHostAddress::LocalHost;
        else if (!m_peer.setAddress(name))
            m_lookup = QHostInfo::lookupHost(name, &m_socket, [this](const QHostInfo& info) {
                // Reset before the queue is flushed: if no address was found, send then drops each
                // datagram instead of appending to the vector being looped over.
                m_lookup = -1;
                // Only an IPv4 result will do, as the socket was bound to IPv4 for a name.
                for (const QHostAddress& a : info.addresses())
                    if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                        m_peer = a;
                        break;
                    }
                for (const std::string& bytes : m_waiting)
                    send(bytes);
                m_waiting.clear();
            });
    }
    ~Udp() override {
        // The lookup's callback uses this object, so a pending one must not outlive it.
        if (m_lookup >= 0)
            QHostInfo::abortHostLookup(m_lookup);
    }

    void send(const std::string& bytes) override {
        // Up to 16 datagrams wait for the lookup; later ones, and those sent after a failed
        // lookup, are dropped silently.
        if (m_peer.isNull()) {
            if (m_lookup >= 0 && m_waiting.size() < 16)
                m_waiting.push_back(bytes);
            return;
        }
        m_socket.writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()), m_peer, m_port);
    }

private:
    void receive() {
        while (m_socket.hasPendingDatagrams()) {
            // Reading comes before the sender check so that a rejected datagram still leaves the
            // queue. The extra byte lets the callback notice an oversized one: with a limit of
            // 1000, a 1500-byte datagram arrives as 1001 bytes.
            const QNetworkDatagram d =
                m_socket.receiveDatagram(static_cast<qint64>(m_maxBytes) + 1);
            // Only the simulator's answers count.
            if (!d.isValid() || d.senderPort() != m_port ||
                !d.senderAddress().isEqual(m_peer, QHostAddress::ConvertV4MappedToIPv4))
                continue;
            m_onDatagram(d.data().toStdString());
        }
    }

    QUdpSocket m_socket;
    QHostAddress m_peer;
    quint16 m_port;
    size_t m_maxBytes;
    std::function<void(const std::string&)> m_onDatagram;
    // Id of the running lookup, or -1 when none is pending.
    int m_lookup = -1;
    std::vector<std::string> m_waiting; // sent before the name was looked up
};

class Timer : public Ticker {
public:
    Timer(int milliseconds, std::function<void()> tick) : m_tick(std::move(tick)) {
        // The timer repeats, with the first tick one full interval after the start.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { m_tick(); });
        m_timer.start(milliseconds);
    }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

} // namespace

std::unique_ptr<HttpTransport> openHttp(const std::string& host, int port, size_t maxBytes,
                                        std::function<void(const HttpReply&)> onReply) {
    return std::make_unique<Http>(host, port, maxBytes, std::move(onReply));
}

// The port is both where datagrams go and the source port an answer must carry.
std::unique_ptr<DatagramTransport>
openDatagram(const std::string& host, int port, size_t maxBytes,
             std::function<void(const std::string&)> onDatagram) {
    return std::make_unique<Udp>(host, port, maxBytes, std::move(onDatagram));
}

std::unique_ptr<Ticker> startTicker(int milliseconds, std::function<void()> tick) {
    return std::make_unique<Timer>(milliseconds, std::move(tick));
}

} // namespace qtnet
