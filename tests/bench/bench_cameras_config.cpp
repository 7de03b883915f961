// Cameras configuration: answer body to typed cameras, against a floor doing the same work with
// bare tools (the JSON envelope, the UTF-8 decoding of its text, one QXmlStreamReader pass that
// counts the items), at 1,000 / 10,000 / 100,000 items. Ours and the floor alternate.
//
// "As run": glibc as the client meets it. At 100,000 items it hands the big buffers back to the
// system after each run, so every run pays first-touch page faults again. "Steady state": the
// memory kept between runs (mallopt), so only the work itself counts.
//
// With any --benchmark_* argument, Google Benchmark runs the two instead.
#include "bench_result.h"
#include "data/cameras_repository/cameras_repository.h"
#include "support/statistics.h"
#include "support/test_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <vector>

using testsupport::median;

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

/// The floor: the same answer through bare tools; returns the items seen.
qsizetype bareAnswerPass(const QByteArray &body)
{
    const auto answer = nlohmann::json::parse(body);
    const QString xml = QString::fromStdString(
        answer.at("data").at("camerasConfig").get_ref<const std::string &>());
    QXmlStreamReader reader(xml);
    qsizetype items = 0;
    qsizetype characters = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("item"))
            ++items;
        else if (token == QXmlStreamReader::Characters)
            characters += reader.text().size();
    }
    benchmark::DoNotOptimize(characters);
    return items;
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

void bareAnswer(benchmark::State &state)
{
    const QByteArray body = answer(document(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(bareAnswerPass(body));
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
BENCHMARK(bareAnswer)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

namespace {

struct Row
{
    double ours = 0; // ms, median
    double floor = 0;
};

/// Alternates ours and the floor `runs` times on one answer; medians in ms. Fails when either
/// side did not see every item.
Row measureSize(const QByteArray &body, int count, int runs)
{
    std::vector<double> ours;
    std::vector<double> floor;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        const qsizetype cameras = qsizetype(CamerasRepository::camerasFromAnswer(body).size());
        ours.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.start();
        const qsizetype items = bareAnswerPass(body);
        floor.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (cameras != count || items != count) {
            std::fprintf(stderr, "bench_cameras_config: %lld cameras and %lld items of %d\n",
                static_cast<long long>(cameras), static_cast<long long>(items), count);
            std::exit(1);
        }
    }
    return {median(ours), median(floor)};
}

int runInterleaved()
{
    const int sizes[] = {1000, 10000, 100000};
    const int runs[] = {41, 11, 3};
    std::vector<QByteArray> bodies;
    for (const int size : sizes)
        bodies.push_back(answer(document(size)));

    for (const bool steady : {false, true}) {
        if (steady) {
            // Keep the freed memory in the process: no first-touch faults between runs.
            mallopt(M_MMAP_MAX, 0);
            mallopt(M_TRIM_THRESHOLD, 1 << 30);
            for (std::size_t i = 0; i < bodies.size(); ++i)
                measureSize(bodies[i], sizes[i], 1);
        }
        const char *mode = steady ? "steady state" : "as run";
        std::printf("\ncameras configuration, %s: answer to typed cameras, medians (ms)\n", mode);
        std::printf("%8s  %5s  %10s  %10s  %6s  %14s  %14s\n", "items", "runs", "ours", "floor",
            "ratio", "ours ns/item", "floor ns/item");
        std::vector<Row> rows;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Row row = measureSize(bodies[i], sizes[i], runs[i]);
            rows.push_back(row);
            std::printf("%8d  %5d  %10.2f  %10.2f  %6.2f  %14.0f  %14.0f\n", sizes[i], runs[i],
                row.ours, row.floor, row.ours / row.floor, row.ours * 1e6 / sizes[i],
                row.floor * 1e6 / sizes[i]);
            const std::string note = std::to_string(sizes[i]) + " cameras and items seen each run, "
                + std::to_string(runs[i]) + " runs each";
            printResult("Cameras configuration " + std::to_string(sizes[i]) + " items, " + mode,
                row.ours, row.floor, "ms", "ratio<=1.30", note);
        }
        const auto growth = [&](auto field) {
            return (rows.back().*field / sizes[2]) / (rows.front().*field / sizes[0]);
        };
        printResult(std::string("Cameras configuration cost per item, 100000 over 1000, ") + mode,
            growth(&Row::ours), growth(&Row::floor), "x", "ours<=1.30", "1.00 is linear");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    requireTestSession(argv);
    QCoreApplication app(argc, argv);
    bool google = false;
    for (int i = 1; i < argc; ++i)
        google = google || QByteArray(argv[i]).startsWith("--benchmark_");
    if (!google)
        return runInterleaved();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
