/*
 * Binds a group of servers to one common port, or finds a port that such a group could use.
 */
#include "sim/loopback_ports.h"

#include <QTcpServer>

#include <memory>
#include <vector>

namespace sim {

bool listenTogether(const QList<QTcpServer *> &servers, const QList<QHostAddress> &addresses,
    quint16 &port, QString *error)
{
    Q_ASSERT(servers.size() == addresses.size());
    // With port 0 the first server lets the system choose, say 50123, and the others must then get
    // 50123 too. If one fails, all are closed and a new choice is tried, up to 50 times. A fixed
    // port gets one try. `port` is written only on success.
    const bool ephemeral = port == 0;
    for (int attempt = 0; attempt < (ephemeral ? 50 : 1); ++attempt) {
        quint16 candidate = port;
        bool ok = true;
        for (int i = 0; i < servers.size() && ok; ++i) {
            if (!servers[i]->listen(addresses[i], candidate)) {
                if (error)
                    *error = QStringLiteral("%1:%2: %3")
                                 .arg(addresses[i].toString())
                                 .arg(candidate)
                                 .arg(servers[i]->errorString());
                ok = false;
            } else if (candidate == 0) {
                candidate = servers[i]->serverPort();
            }
        }
        if (ok) {
            port = candidate;
            return true;
        }
        for (QTcpServer *s : servers)
            s->close();
    }
    return false;
}

quint16 freePortOn(const QList<QHostAddress> &addresses)
{
    std::vector<std::unique_ptr<QTcpServer>> owned;
    QList<QTcpServer *> servers;
    for (int i = 0; i < addresses.size(); ++i) {
        owned.push_back(std::make_unique<QTcpServer>());
        servers.append(owned.back().get());
    }
    // The temporary servers close on return, so another process may take the port before the
    // caller binds it. 0 means that none was found.
    quint16 port = 0;
    if (!listenTogether(servers, addresses, port, nullptr))
        return 0;
    return port;
}

} // namespace sim
