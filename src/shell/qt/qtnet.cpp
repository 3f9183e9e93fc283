/*
 * Puts Qt sockets and a timer behind the program's transport interfaces, handed out by the three
 * functions at the end. Socket signals are turned into calls of the caller's functions: a stream
 * reports connecting, bytes and its end, a datagram link passes on what its peer sends. The signal
 * handlers capture the object itself, so its destructor has to stop them. A datagram link to a
 * host name queues its first sends until the name is looked up.
 */
#include "shell/qt/qtnet.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace qtnet {

namespace {

// The socket holds at most this much unread: a peer that sends faster than
// the link reads is held back by the connection itself.
constexpr qint64 ReadAhead = 16384;

// Of the events only connected may be left empty; received and closed are called without a test. A
// null m_socket means the stream has ended.
class Stream : public StreamTransport {
public:
    Stream(const std::string& host, int port, StreamEvents events) : m_events(std::move(events)) {
        m_socket = new QTcpSocket();
        // Only the configured host: no proxy.
        m_socket->setProxy(QNetworkProxy::NoProxy);
        m_socket->setReadBufferSize(ReadAhead);
        QTcpSocket* socket = m_socket;
        QObject::connect(socket, &QTcpSocket::connected, socket, [this] {
            if (m_events.connected)
                m_events.connected();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this] { take(); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { ended(false); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                         [this](QAbstractSocket::SocketError e) {
                             // Other errors, such as an unknown host or a timeout, end the stream
                             // with refused false.
                             ended(e == QAbstractSocket::ConnectionRefusedError);
                         });
        socket->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
    }
    ~Stream() override { close(); }

    void send(const std::string& bytes) override {
        if (m_socket)
            m_socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    void close() override {
        if (!m_socket)
            return;
        QTcpSocket* socket = m_socket;
        m_socket = nullptr;
        // The signals are cut first, since abort() can emit disconnected at once and would lead
        // back into ended().
        socket->disconnect();
        socket->abort();
        socket->deleteLater(); // it may be inside one of its own signals
    }

private:
    // What came, a piece at a time; the events may close this stream.
    void take() {
        char buffer[ReadAhead];
        // m_socket is tested again on each turn, because received may have called close().
        while (m_socket && m_socket->bytesAvailable() > 0) {
            const qint64 n = m_socket->read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_events.received(std::string_view(buffer, static_cast<size_t>(n)));
        }
    }

    // One broken connection can raise both errorOccurred and disconnected; the first to arrive
    // clears m_socket, so closed is reported once. If received closes the stream during the last
    // take(), closed is not reported at all.
    void ended(bool refused) {
        if (!m_socket)
            return;
        take(); // what came before the close
        if (!m_socket)
            return;
        close();
        m_events.closed(refused);
    }

    QPointer<QTcpSocket> m_socket;
    StreamEvents m_events;
};

class Udp : public DatagramTransport {
public:
    Udp(const std::string& host, int port, size_t maxBytes,
        std::function<void(const std::string&)> onDatagram)
        : m_port(static_cast<quint16>(port)), m_maxBytes(maxBytes),
          m_onDatagram(std::move(onDatagram)) {
        const QString name = QString::fromStdString(host);
        const bool loopback = host == "localhost" || QHostAddress(name).isLoopback();
        // A host name is no address literal, so v6 is false and the socket is bound for IPv4;
        // "::1" gives the IPv6 loopback.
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
                // Cleared before the queue is sent: if no address was found, send() then drops the
                // bytes instead of adding to m_waiting while it is being walked.
                m_lookup = -1;
                // The first IPv4 address is taken, as the socket was bound for IPv4.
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
        // The lookup's callback uses this object, so a pending one is cancelled.
        if (m_lookup >= 0)
            QHostInfo::abortHostLookup(m_lookup);
    }

    void send(const std::string& bytes) override {
        if (m_peer.isNull()) {
            // While the lookup runs, 16 datagrams are kept and later ones dropped; after a failed
            // lookup all are dropped.
            if (m_lookup >= 0 && m_waiting.size() < 16)
                m_waiting.push_back(bytes);
            return;
        }
        m_socket.writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()), m_peer, m_port);
    }

private:
    void receive() {
        while (m_socket.hasPendingDatagrams()) {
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
    // Null until the address is known.
    QHostAddress m_peer;
    quint16 m_port;
    size_t m_maxBytes;
    std::function<void(const std::string&)> m_onDatagram;
    // The running lookup's id, or -1 when there is none.
    int m_lookup = -1;
    std::vector<std::string> m_waiting; // sent before the name was looked up
};

// Ticks repeatedly, first after one full interval, until it is destroyed; tick must not be empty.
class Timer : public Ticker {
public:
    Timer(int milliseconds, std::function<void()> tick) : m_tick(std::move(tick)) {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { m_tick(); });
        m_timer.start(milliseconds);
    }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

} // namespace

std::unique_ptr<StreamTransport> openStream(const std::string& host, int port,
                                            StreamEvents events) {
    return std::make_unique<Stream>(host, port, std::move(events));
}

std::unique_ptr<DatagramTransport>
openDatagram(const std::string& host, int port, size_t maxBytes,
             std::function<void(const std::string&)> onDatagram) {
    return std::make_unique<Udp>(host, port, maxBytes, std::move(onDatagram));
}

std::unique_ptr<Ticker> startTicker(int milliseconds, std::function<void()> tick) {
    return std::make_unique<Timer>(milliseconds, std::move(tick));
}

} // namespace qtnet
