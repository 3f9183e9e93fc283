#pragma once

// HTTP/1.1 to a simulator over the platform's TCP connections: one request
// on one connection at a time, which the answer, a cancel or the next
// request closes. The whole answer (status line, headers and body) is held
// to one limit, so a broken or hostile peer costs no more memory than that
// and is cut off there, however it frames what it sends.

#include "base/platform.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace http {

// The request's bytes; the connection is closed after the answer.
std::string request(const std::string& host, int port, const std::string& path,
                    const std::string* postBody);

// An answer read as it comes: by its length, in chunks, or to the close.
class Answer {
public:
    explicit Answer(size_t limit) : m_limit(limit) {}

    enum class State { More, Done, Broken, TooLong };
    State feed(std::string_view bytes);
    // The peer closed: an answer without a length ends here.
    State end();

    bool headed() const { return m_bodyAt != std::string::npos; }
    int status() const { return m_status; }
    // The body as far as it came, chunks joined.
    std::string body() const;

private:
    State parseHead();
    State judge();
    // The chunked body decoded; nothing while it is not whole, Broken
    // where the framing is wrong.
    State dechunk(std::string* out) const;

    size_t m_limit;
    std::string m_raw;
    size_t m_bodyAt = std::string::npos;
    int m_status = 0;
    bool m_chunked = false;
    bool m_noBody = false;
    std::optional<size_t> m_length;
    State m_state = State::More;
};

} // namespace http

// The platform's HTTP transport built on its TCP connections.
std::unique_ptr<HttpTransport> httpOverStreams(Platform& platform, const std::string& host,
                                               int port, size_t maxBytes,
                                               std::function<void(const HttpReply&)> onReply);
