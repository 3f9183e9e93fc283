// FlightGear's web server as the transport tests meet it: a property read
// answered as FlightGear writes it, in its own framing (chunked, the
// connection kept), for the round of three reads the link makes.
#pragma once

#include <cstdio>
#include <string>

namespace flightgear_answers {

inline std::string property(const std::string& path, const std::string& value) {
    return R"({"path":")" + path + R"(","name":"x","value":)" + value +
           R"(,"type":"double","index":0,"nChildren":0})";
}

// The whole HTTP answer to a request (or its target) of the link's round.
inline std::string answer(const std::string& request) {
    std::string body;
    if (request.find("/json/velocities?d=1") != std::string::npos)
        body = R"({"path":"/velocities","children":[)" +
               property("/velocities/groundspeed-kt", "250.4") + "," +
               property("/velocities/vertical-speed-fps", "-16.6") + "]}";
    else if (request.find("/json/autopilot/route-manager?d=1") != std::string::npos)
        body = R"({"path":"/autopilot/route-manager","children":[)" +
               property("/autopilot/route-manager/active", "true") + "," +
               property("/autopilot/route-manager/distance-remaining-nm", "41.26") + "]}";
    else
        body = property("/instrumentation/altimeter/indicated-altitude-ft", "8004.2");
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
           "Connection: keep-alive\r\n\r\n" +
           std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
}

} // namespace flightgear_answers
