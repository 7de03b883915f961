#pragma once

// Runs the real orvanto-cli against an in-process simulator: the child gets a data and config
// directory of its own, the session's D-Bus (so the vault), and the simulator's support site.

#include "data/store/key_value_store.h"
#include "support/run_task.h"
#include "support/tree_paths.h"

#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

struct CliResult
{
    bool finished = false;
    /// Ended by a signal.
    bool crashed = false;
    int exitCode = -1;
    QString out;
    QString err;

    QStringList outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

class CliRunner
{
public:
    static QString program() { return testsupport::builtFile("src/cli/orvanto-cli"); }

    void setSupportSite(const QUrl &url) { m_supportSite = url; }

    /// Variables the children get on top of the runner's own, until set again.
    void setExtraVariables(const QHash<QString, QString> &variables) { m_extra = variables; }

    /// Starts the child with its own directories and the simulator's site; finish() waits for it.
    /// `setUp` runs in the child before the program starts.
    std::unique_ptr<QProcess> start(
        const QStringList &arguments, std::function<void()> setUp = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &key : env.keys()) {
            if (key.startsWith(QLatin1String("ORVANTO_")))
                env.remove(key);
        }
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("ORVANTO_SUPPORT_SITE"), m_supportSite.toString());
        for (auto it = m_extra.cbegin(); it != m_extra.cend(); ++it)
            env.insert(it.key(), it.value());
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        if (setUp)
            process->setChildProcessModifier(setUp);
        process->start(program(), arguments);
        return process;
    }

    /// Waits in an event loop, since the simulator answering the child lives in this process;
    /// kills the child after `timeoutMs`.
    static CliResult finish(QProcess &process, int timeoutMs = 30000)
    {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        CliResult result;
        result.finished = process.state() == QProcess::NotRunning
            && process.exitStatus() == QProcess::NormalExit
            && process.error() != QProcess::FailedToStart;
        result.crashed = process.state() == QProcess::NotRunning
            && process.exitStatus() == QProcess::CrashExit;
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    CliResult run(
        const QStringList &arguments, const QByteArray &input = {}, int timeoutMs = 30000) const
    {
        const std::unique_ptr<QProcess> process = start(arguments);
        process->write(input);
        process->closeWriteChannel();
        return finish(*process, timeoutMs);
    }

    /// What the child's store holds under `key` (file or vault), read afresh.
    std::optional<QString> storedEntry(const QString &key) const
    {
        KeyValueStore store(storePath(), SecretStore(QStringLiteral("orvanto-plus")));
        return runTask(store.read(key));
    }

    /// The child's store file.
    QString storePath() const
    {
        return m_dir.filePath(QStringLiteral("data/orvanto-plus/store.json"));
    }

private:
    QTemporaryDir m_dir;
    QUrl m_supportSite;
    QHash<QString, QString> m_extra;
};

inline QString describe(const CliResult &result)
{
    return QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3")
        .arg(result.exitCode)
        .arg(result.out, result.err);
}
