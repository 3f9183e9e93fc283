// The live link's transports on Windows: Winsock TCP and UDP sockets that
// report through WSAAsyncSelect (HTTP is spoken over TCP by the base
// floor), and SetTimer.
// Everything arrives as a message to one hidden window of this thread, so
// the link runs on the window's own message loop and never blocks it.
#pragma once

#include "base/platform.h"

namespace win32net {

std::unique_ptr<StreamTransport> openStream(const std::string& host, int port, StreamEvents events);
std::unique_ptr<DatagramTransport> openDatagram(const std::string& host, int port, size_t maxBytes,
                                                std::function<void(const std::string&)> onDatagram);
std::unique_ptr<Ticker> startTicker(int milliseconds, std::function<void()> tick);

} // namespace win32net
