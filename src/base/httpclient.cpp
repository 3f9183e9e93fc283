#include "base/httpclient.h"

#include <algorithm>
#include <cctype>

namespace http {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A decimal or hexadecimal count of at most 15 digits; nothing for anything else.
std::optional<size_t> count(std::string_view digits, int base) {
    if (digits.empty() || digits.size() > 15)
        return std::nullopt;
    size_t value = 0;
    for (char c : digits) {
        int d = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        if (d < 0)
            return std::nullopt;
        value = value * static_cast<size_t>(base) + static_cast<size_t>(d);
    }
    return value;
}

} // namespace

std::string request(const std::string& host, int port, const std::string& path,
                    const std::string* postBody) {
    const bool v6 = host.find(':') != std::string::npos;
    std::string r = (postBody ? "POST " : "GET ") + path +
                    " HTTP/1.1\r\nHost: " + (v6 ? "[" + host + "]" : host) + ":" +
                    std::to_string(port) + "\r\nConnection: close\r\nAccept: application/json\r\n";
    if (postBody)
        r += "Content-Type: application/json\r\nContent-Length: " +
             std::to_string(postBody->size()) + "\r\n";
    r += "\r\n";
    if (postBody)
        r += *postBody;
    return r;
}

Answer::State Answer::feed(std::string_view bytes) {
    if (m_state != State::More)
        return m_state;
    if (m_raw.size() + bytes.size() > m_limit)
        return m_state = State::TooLong;
    m_raw.append(bytes);
    if (!headed()) {
        m_state = parseHead();
        if (m_state != State::More || !headed())
            return m_state;
    }
    return m_state = judge();
}

Answer::State Answer::end() {
    if (m_state != State::More)
        return m_state;
    // Only an answer that names no length ends with the connection.
    return m_state = headed() && !m_chunked && !m_length ? State::Done : State::Broken;
}

Answer::State Answer::parseHead() {
    const size_t end = m_raw.find("\r\n\r\n");
    if (end == std::string::npos)
        return State::More;
    const std::string_view head(m_raw.data(), end);
    const size_t first = head.find("\r\n");
    const std::string_view statusLine = head.substr(0, first);
    // "HTTP/1.1 200 OK"
    if (statusLine.substr(0, 5) != "HTTP/" || statusLine.size() < 12 || statusLine[8] != ' ')
        return State::Broken;
    const std::optional<size_t> code = count(statusLine.substr(9, 3), 10);
    if (!code || (statusLine.size() > 12 && statusLine[12] != ' '))
        return State::Broken;
    m_status = static_cast<int>(*code);
    for (size_t at = first; at != std::string::npos && at < head.size();) {
        const size_t next = head.find("\r\n", at + 2);
        const std::string_view line =
            head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        at = next;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return State::Broken;
        const std::string name = lower(trimmed(line.substr(0, colon)));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (name == "transfer-encoding") {
            m_chunked = lower(value).find("chunked") != std::string::npos;
        } else if (name == "content-length") {
            m_length = count(value, 10);
            if (!m_length)
                return State::Broken;
        }
    }
    m_noBody = m_status / 100 == 1 || m_status == 204 || m_status == 304;
    m_bodyAt = end + 4;
    return State::More;
}

Answer::State Answer::judge() {
    if (m_noBody)
        return State::Done;
    const size_t have = m_raw.size() - m_bodyAt;
    if (m_chunked)
        return dechunk(nullptr);
    if (m_length)
        return have >= *m_length ? State::Done : State::More;
    return State::More; // to the close
}

Answer::State Answer::dechunk(std::string* out) const {
    size_t at = m_bodyAt;
    for (;;) {
        const size_t eol = m_raw.find("\r\n", at);
        if (eol == std::string::npos)
            return State::More;
        std::string_view sizeField(m_raw.data() + at, eol - at);
        sizeField = trimmed(sizeField.substr(0, sizeField.find(';')));
        const std::optional<size_t> size = count(sizeField, 16);
        if (!size)
            return State::Broken;
        at = eol + 2;
        if (*size == 0) {
            // Trailers, if any, up to an empty line.
            for (;;) {
                const size_t line = m_raw.find("\r\n", at);
                if (line == std::string::npos)
                    return State::More;
                if (line == at)
                    return State::Done;
                at = line + 2;
            }
        }
        if (m_raw.size() < at + *size + 2)
            return State::More;
        if (m_raw.compare(at + *size, 2, "\r\n") != 0)
            return State::Broken;
        if (out)
            out->append(m_raw, at, *size);
        at += *size + 2;
    }
}

std::string Answer::body() const {
    if (!headed())
        return {};
    if (!m_chunked) {
        std::string b = m_raw.substr(m_bodyAt);
        if (m_length && b.size() > *m_length)
            b.resize(*m_length);
        return b;
    }
    std::string b;
    dechunk(&b);
    return b;
}

} // namespace http

namespace {

class StreamHttp : public HttpTransport {
public:
    StreamHttp(Platform& platform, std::string host, int port, size_t maxBytes,
               std::function<void(const HttpReply&)> onReply)
        : m_platform(platform), m_host(std::move(host)), m_port(port), m_maxBytes(maxBytes),
          m_onReply(std::move(onReply)) {}
    ~StreamHttp() override { cancel(); }

    void request(const std::string& path, const std::string* body) override {
        cancel();
        const int generation = ++m_generation;
        m_answer = http::Answer(m_maxBytes);
        m_request = http::request(m_host, m_port, path, body);
        StreamEvents events;
        events.connected = [this, generation] {
            if (generation == m_generation && m_stream)
                m_stream->send(m_request);
        };
        events.received = [this, generation](std::string_view bytes) {
            if (generation == m_generation)
                settle(m_answer.feed(bytes), false);
        };
        events.closed = [this, generation](bool refused) {
            if (generation == m_generation)
                settle(m_answer.end(), refused);
        };
        // No socket: no answer, which the link takes as silence.
        m_stream = m_platform.openStream(m_host, m_port, std::move(events));
    }

    void cancel() override {
        ++m_generation;
        retire();
    }

private:
    // The connection closed and kept until the next one replaces it: this
    // may run inside one of its own events.
    void retire() {
        if (m_stream) {
            m_stream->close();
            m_retired = std::move(m_stream);
        }
    }

    void settle(http::Answer::State state, bool refused) {
        using State = http::Answer::State;
        if (state == State::More)
            return;
        ++m_generation; // nothing more of this one is heard
        retire();
        HttpReply r;
        if (state == State::TooLong) {
            r.answered = true; // status 0: longer than any answer we ask for
        } else if (m_answer.headed()) {
            // A cut or broken body still gives its status; the link finds
            // the body unreadable.
            r.answered = true;
            r.status = m_answer.status();
            r.body = m_answer.body();
        } else {
            r.refused = refused;
        }
        m_onReply(r); // may ask the next request at once
    }

    Platform& m_platform;
    std::string m_host;
    int m_port;
    size_t m_maxBytes;
    std::function<void(const HttpReply&)> m_onReply;
    std::unique_ptr<StreamTransport> m_stream;
    std::unique_ptr<StreamTransport> m_retired;
    http::Answer m_answer{0};
    std::string m_request;
    int m_generation = 0;
};

} // namespace

std::unique_ptr<HttpTransport> httpOverStreams(Platform& platform, const std::string& host,
                                               int port, size_t maxBytes,
                                               std::function<void(const HttpReply&)> onReply) {
    return std::make_unique<StreamHttp>(platform, host, port, maxBytes, std::move(onReply));
}
