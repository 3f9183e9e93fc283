/*
 * Builds and reads X-Plane's UDP packets and runs a live link on them. The constructor opens the
 * socket and subscribes; each readable datagram then stores its values with their arrival time,
 * and tick makes a round of them once the required ones are fresh and something new has come. Both
 * share the value and time arrays, whose index is a dataref's place in Datarefs and also the index
 * sent with its subscription.
 */
#include "link/xplane.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace simlink {

namespace xplane {

namespace {

void putInt(std::string& out, int32_t v) {
    // Unsigned, so that shifting a negative number is well defined. The lowest byte goes first: 2
    // becomes 02 00 00 00.
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

uint32_t getWord(const std::string& in, size_t at) {
    uint32_t u = 0;
    // From the highest byte down, so that the first byte ends lowest. Without the cast a byte from
    // 0x80 up would be sign-extended over the others. The caller ensures four bytes from at on.
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(in[at + i]);
    return u;
}

} // namespace

std::string subscription(int frequency, int index, const char* dataref) {
    std::string out("RREF", 5); // the label and its NUL
    putInt(out, frequency);
    putInt(out, index);
    std::string name(dataref);
    name.resize(DatarefBytes, '\0');
    return out + name;
}

std::string command(const char* name) {
    return std::string("CMND", 5) + name;
}

std::optional<std::vector<Entry>> answer(const std::string& packet) {
    constexpr size_t Header = 5, Pair = 8;
    // The shortest answer is one pair, 5 + 8 = 13 bytes; all eight datarefs make 5 + 64 = 69. The
    // fifth byte is not compared.
    if (packet.size() < Header + Pair || (packet.size() - Header) % Pair != 0 ||
        packet.compare(0, 4, "RREF") != 0)
        return std::nullopt;
    std::vector<Entry> out;
    for (size_t at = Header; at < packet.size(); at += Pair) {
        const uint32_t bits = getWord(packet, at + 4);
        float value;
        static_assert(sizeof value == sizeof bits);
        // Takes over the bit pattern, 0x3F800000 as 1.0, where a cast would convert the number.
        std::memcpy(&value, &bits, sizeof value);
        out.push_back({static_cast<int32_t>(getWord(packet, at)), value});
    }
    return out;
}

namespace {

class XPlaneLink final : public Link {
public:
    XPlaneLink(const SourceRow& row, Endpoint endpoint, Platform& platform, OnRound onRound,
               OnState onState)
        : Link(row, std::move(endpoint), platform, std::move(onRound), std::move(onState)) {
        m_udp =
            this->platform().openDatagram(this->endpoint().host, this->endpoint().port, MaxAnswer,
                                          [this](const std::string& p) { onDatagram(p); });
        if (m_udp)
            subscribe(Frequency);
        else
            setState(State::Lost); // no socket, or a host that cannot be looked up
        startTicking();
    }

    ~XPlaneLink() override {
        stopTicking();
        subscribe(0); // a frequency of 0 ends each subscription
    }

    void pause() override {
        if (m_udp)
            m_udp->send(command(PauseCommand));
    }

    void tick() override {
        if (!m_udp)
            return;
        // While the silence lasts, the time of the last subscription holds the requests to one per
        // SilenceMs.
        if (silent()) {
            setState(State::Lost);
            // X-Plane forgets the subscriptions when it restarts: ask again.
            if (now() - m_subscribedAt >= SilenceMs)
                subscribe(Frequency);
            return;
        }
        const auto required = m_valueAt.begin() + Required;
        // Only the first three values count here. The oldest time shows whether all have come (-1
        // is never) and are recent enough, the newest whether there is anything since the last
        // round: times of 1000, 1000 and 1500 after a round at 1000 make a new one.
        const int64_t oldest = *std::min_element(m_valueAt.begin(), required);
        const int64_t newest = *std::max_element(m_valueAt.begin(), required);
        if (oldest < 0 || now() - oldest > RequestMs + RoundMs || newest <= m_usedAt)
            return;
        m_usedAt = newest;
        Values v;
        v.altitude = m_value[0];
        v.groundSpeed = m_value[1] * KnotsPerMetrePerSecond;
        v.verticalSpeed = m_value[2];
        // A stale optional value is left out of the round instead of holding it up.
        auto fresh = [&](size_t i) -> std::optional<double> {
            if (m_valueAt[i] < 0 || now() - m_valueAt[i] > RequestMs + RoundMs)
                return std::nullopt;
            return m_value[i];
        };
        v.windFrom = fresh(3);
        v.windSpeed = fresh(4);
        v.track = fresh(5);
        v.latitude = fresh(6);
        v.longitude = fresh(7);
        windRead();
        deliver(v);
    }

private:
    void subscribe(int frequency) {
        if (!m_udp)
            return;
        for (int i = 0; i < static_cast<int>(std::size(Datarefs)); ++i)
            m_udp->send(subscription(frequency, i, Datarefs[i]));
        m_subscribedAt = now();
    }

    void onDatagram(const std::string& packet) {
        heard();
        const std::optional<std::vector<Entry>> entries = answer(packet);
        if (!entries)
            return setState(State::Garbled);
        // The index comes from the packet, so it is checked before it reaches the arrays. For an
        // index given twice the later entry stays.
        for (const Entry& e : *entries)
            if (e.index >= 0 && e.index < static_cast<int32_t>(m_value.size())) {
                m_value[static_cast<size_t>(e.index)] = e.value;
                m_valueAt[static_cast<size_t>(e.index)] = lastHeard();
            }
    }

    std::unique_ptr<DatagramTransport> m_udp;
    // The latest value of each dataref and when it came.
    std::array<float, std::size(Datarefs)> m_value{};
    // A dataref added to the list needs its own -1 here: missing entries would be filled with 0,
    // which passes for a time of arrival.
    std::array<int64_t, std::size(Datarefs)> m_valueAt{{-1, -1, -1, -1, -1, -1, -1, -1}};
    int64_t m_usedAt = -1;      // the newest value time of the last round
    int64_t m_subscribedAt = 0; // subscriptions are sent again while silent
};

} // namespace

std::unique_ptr<Link> make(const SourceRow& row, Endpoint endpoint, Platform& platform,
                           Link::OnRound onRound, Link::OnState onState) {
    return std::make_unique<XPlaneLink>(row, std::move(endpoint), platform, std::move(onRound),
                                        std::move(onState));
}

} // namespace xplane

} // namespace simlink
