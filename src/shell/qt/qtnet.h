// The live link's transports on Qt's network module and timers: TCP with
// QTcpSocket (HTTP is spoken over it by the base floor), UDP with
// QUdpSocket, a QTimer as the ticker. All
// of them run on the window's event loop and never block it.
#pragma once

#include "base/platform.h"

namespace qtnet {

std::unique_ptr<StreamTransport> openStream(const std::string& host, int port, StreamEvents events);
std::unique_ptr<DatagramTransport> openDatagram(const std::string& host, int port, size_t maxBytes,
                                                std::function<void(const std::string&)> onDatagram);
std::unique_ptr<Ticker> startTicker(int milliseconds, std::function<void()> tick);

} // namespace qtnet
