#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

class QTcpServer;

namespace sim {

/// Makes servers[i] listen on addresses[i], all with one port; port 0 picks one free on all.
bool listenTogether(const QList<QTcpServer *> &servers, const QList<QHostAddress> &addresses,
    quint16 &port, QString *error);
/// A port that is free on every address right now (for listeners that bind it themselves).
quint16 freePortOn(const QList<QHostAddress> &addresses);

} // namespace sim
