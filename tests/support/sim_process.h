#pragma once

// The simulator in a process of its own, for the benchmarks: a camera is another machine, so what
// it receives and when must not depend on the client's event loop, nor its CPU on ours.

#include "support/tree_paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace testsupport {

class SimProcess
{
public:
    ~SimProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    /// Starts `orvanto-sim` with `arguments` (a scenario) on free support and control ports, and
    /// waits until its support site answers.
    bool start(const QStringList &arguments)
    {
        m_supportPort = freePort();
        m_controlPort = freePort();
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.start(builtFile("src/sim/orvanto-sim"),
            arguments
                + QStringList{QStringLiteral("--support-port"), QString::number(m_supportPort),
                    QStringLiteral("--control-port"), QString::number(m_controlPort)});
        const auto answers = [](quint16 port) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            return socket.waitForConnected(100);
        };
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000 && m_process.state() != QProcess::NotRunning) {
            if (answers(m_supportPort) && answers(m_controlPort))
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
        return false;
    }

    qint64 processId() const { return m_process.processId(); }

    QUrl supportSite() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_supportPort));
    }

    /// The events of `kind` so far, in order; empty when the simulator did not answer.
    QList<QJsonObject> events(const QString &kind)
    {
        const QByteArray body = request("GET", QStringLiteral("/events?kind=%1").arg(kind));
        QList<QJsonObject> events;
        for (const QJsonValue &event : QJsonDocument::fromJson(body).array())
            events << event.toObject();
        return events;
    }

    void clearEvents() { request("DELETE", QStringLiteral("/events")); }

private:
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }

    QByteArray request(const QByteArray &verb, const QString &pathAndQuery)
    {
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_controlPort).arg(pathAndQuery)));
        std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, verb));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        return reply->readAll();
    }

    QProcess m_process;
    QNetworkAccessManager m_network;
    quint16 m_supportPort = 0;
    quint16 m_controlPort = 0;
};

} // namespace testsupport
