#pragma once

// What the benchmarks of a signed-in window share: a generated site in a simulator process of its
// own, signed in, and readings of a process from /proc.

#include "support/sim_fixture.h"
#include "support/sim_process.h"

#include "sim/generated_sites.h"

#include <QFile>
#include <QStringList>

#include <cstdio>

/// Starts `simulator` on a generated site of `cameras` (with `arguments` besides) and stores the
/// sign-in of its account, as a user signed in before; false, said on stderr, when it did not
/// start.
inline bool startSignedInSite(testsupport::SimProcess &simulator, int cameras, const char *who,
    const QStringList &arguments = {})
{
    if (!simulator.start(
            QStringList{QStringLiteral("--cameras"), QString::number(cameras)} + arguments)) {
        std::fprintf(stderr, "%s: the simulator did not start\n", who);
        return false;
    }
    const sim::Scenario scenario = sim::largeSiteScenario(cameras);
    simfixture::useSite(simulator.supportSite(), scenario);
    simfixture::storeSignIn(scenario.accounts.first());
    return true;
}

/// Proportional set size of a process, in MiB.
inline double pssMiB(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A /proc file has no size: read it whole.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}
