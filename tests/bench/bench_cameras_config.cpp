// Cameras configuration: answer body to typed cameras, against a bare QXmlStreamReader pass over
// the same document, at 1,000 / 10,000 / 100,000 items.
//
// At 100,000 items glibc hands the big buffers back to the system after each iteration, so every
// run pays first-touch page faults again and the cost per item looks higher. The steady state,
// with the memory kept: set MALLOC_MMAP_THRESHOLD_=4000000000, MALLOC_TRIM_THRESHOLD_=4000000000
// and MALLOC_TOP_PAD_=1000000000 in the environment and pass --benchmark_min_time=6.
#include "data/cameras_repository/cameras_repository.h"
#include "support/test_session.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace {

QString document(int count)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<cameras>\n");
    for (int i = 0; i < count; ++i) {
        xml += QStringLiteral(
            "  <item>\n    <title>Camera %1</title>\n    <CamType>Korvel</CamType>\n"
            "    <link>https://site.test/c/%1</link>\n    <camera_lan>10.0.%2.%3</camera_lan>\n"
            "    <camera_wan>cam%1.site.test</camera_wan>\n    <mac>00:40:8c:1a:%2:%3</mac>\n"
            "    <web_port>80</web_port>\n    <commande_port>4001</commande_port>\n"
            "    <rtsp_port> 554 </rtsp_port>\n    <camera>%4</camera>\n"
            "    <relais>Poussoir</relais>\n  </item>\n")
                   .arg(i)
                   .arg(i / 256 % 256)
                   .arg(i % 256)
                   .arg(i % 4 + 1);
    }
    return xml + QStringLiteral("</cameras>\n");
}

QByteArray answer(const QString &xml)
{
    const nlohmann::ordered_json body
        = {{"success", true}, {"data", {{"camerasConfig", xml.toStdString()}}}};
    return QByteArray::fromStdString(body.dump());
}

void answerToCameras(benchmark::State &state)
{
    const QByteArray body = answer(document(int(state.range(0))));
    for (auto _ : state) {
        CameraList cameras = CamerasRepository::camerasFromAnswer(body);
        benchmark::DoNotOptimize(cameras.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void bareReaderPass(benchmark::State &state)
{
    const QString xml = document(int(state.range(0)));
    for (auto _ : state) {
        QXmlStreamReader reader(xml);
        qsizetype characters = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::Characters)
                characters += reader.text().size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(answerToCameras)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(bareReaderPass)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    requireTestSession(argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
