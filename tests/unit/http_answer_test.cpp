// An HTTP answer read as it comes, whole or a byte at a time: by its
// length, in chunks or to the close; cut, malformed or longer than the
// limit (headers counted) it ends there, never reading on.
#include "base/httpclient.h"

#include <gtest/gtest.h>

namespace {

using State = http::Answer::State;

// A Broken row also states what the answer holds at its end: a body cut before its length keeps
// the bytes that came, while a chunk cut after 3 of its 16 bytes ("10" is hex) adds nothing.
struct Case {
    const char* what;
    std::string bytes;
    bool closed; // the peer closes after the bytes
    State state;
    int status;
    std::string body;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

// It must stay above Cases: objects at namespace scope are initialised in the order of their
// definition.
const std::string Ok = "HTTP/1.1 200 OK\r\n";

const Case Cases[] = {
    {"by its length", Ok + "Content-Length: 5\r\n\r\nhallo", false, State::Done, 200, "hallo"},
    {"in chunks, extensions and trailers",
     Ok + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nhal\r\n2\r\nlo\r\n0\r\nT: 1\r\n\r\n", false,
     State::Done, 200, "hallo"},
    {"to the close", Ok + "\r\nhallo", true, State::Done, 200, "hallo"},
    {"no body for 204", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Done, 204, ""},
    {"an error status", "HTTP/1.1 500 Oops\r\nContent-Length: 2\r\n\r\nno", false, State::Done, 500,
     "no"},
    {"cut before its length", Ok + "Content-Length: 400\r\n\r\n{\"pa", true, State::Broken, 200,
     "{\"pa"},
    {"cut in a chunk", Ok + "Transfer-Encoding: chunked\r\n\r\n10\r\nabc", true, State::Broken, 200,
     ""},
    {"a chunk of no hex size", Ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", false,
     State::Broken, 200, ""},
    {"a chunk without its end", Ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabXY", false,
     State::Broken, 200, ""},
    {"no status line", "<html>\r\n\r\n", false, State::Broken, 0, ""},
    {"a header without a colon", Ok + "kaputt\r\n\r\n", false, State::Broken, 200, ""},
    {"a length of no number", Ok + "Content-Length: viel\r\n\r\n", false, State::Broken, 200, ""},
    {"closed before any byte", "", true, State::Broken, 0, ""},
    {"a body longer than the limit", Ok + "Content-Length: 300\r\n\r\n" + std::string(300, 'x'),
     false, State::TooLong, 200, ""},
    {"one endless header line", Ok + "X: " + std::string(300, 'a'), false, State::TooLong, 0, ""},
    {"endless header lines",
     Ok +
         [] {
             // Ten lines of 8 bytes and thirty of 9 make 350, past the limit of 256, and no empty
             // line follows, so the limit has to act before the headers are complete.
             std::string lines;
             for (int i = 0; i < 40; ++i)
                 lines += "X-" + std::to_string(i) + ": v\r\n";
             return lines;
         }(),
     false, State::TooLong, 0, ""},
};

class Answers : public ::testing::TestWithParam<Case> {};

TEST_P(Answers, EndWhereTheyMust) {
    const Case& c = GetParam();
    // Both ways must give the same result, so nothing may depend on where a piece of input ends,
    // not even between CR and LF.
    for (const bool bytewise : {false, true}) {
        SCOPED_TRACE(bytewise ? "a byte at a time" : "whole");
        http::Answer answer(256);
        // More stands before the first byte too, so the row without bytes skips feed() and meets
        // end() alone.
        State state = State::More;
        if (bytewise) {
            for (size_t i = 0; i < c.bytes.size() && state == State::More; ++i)
                state = answer.feed(std::string_view(c.bytes).substr(i, 1));
        } else if (!c.bytes.empty()) {
            state = answer.feed(c.bytes);
        }
        // The close matters only while more is awaited: it completes a body without a length and
        // breaks one cut short.
        if (state == State::More && c.closed)
            state = answer.end();
        EXPECT_EQ(state, c.state);
        if (c.state != State::TooLong) {
            EXPECT_EQ(answer.status(), c.status);
            EXPECT_EQ(answer.body(), c.body);
        }
        // Nothing more is read once it has ended.
        if (state != State::More) {
            EXPECT_EQ(answer.feed("HTTP/1.1 200 OK\r\n"), state);
        }
    }
}

// googletest takes only letters, digits and underscores in a test name, and no name twice: "no
// body for 204" becomes "nobodyfor204", so two rows must differ in more than blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Http, Answers, ::testing::ValuesIn(Cases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
});

TEST(HttpRequest, AsksForOneAnswerOnItsOwnConnection) {
    const std::string body = R"({"value":"true"})";
    // A body makes it a POST with its type and its length in bytes, 16 here.
    EXPECT_EQ(http::request("127.0.0.1", 5500, "/json/sim/freeze/master", &body),
              "POST /json/sim/freeze/master HTTP/1.1\r\nHost: 127.0.0.1:5500\r\nConnection: "
              "close\r\nAccept: application/json\r\nContent-Type: application/json\r\n"
              "Content-Length: 16\r\n\r\n" +
                  body);
    // A null body makes it a GET without those two headers, and an IPv6 address is put in brackets
    // to keep its colons apart from the port's.
    EXPECT_EQ(http::request("::1", 8080, "/json/x", nullptr),
              "GET /json/x HTTP/1.1\r\nHost: [::1]:8080\r\nConnection: close\r\nAccept: "
              "application/json\r\n\r\n");
}

} // namespace
