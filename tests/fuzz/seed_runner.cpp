// Runs every fuzz target once over each of its seeds, as a plain regression test in the normal
// build; scripts/fuzz.sh builds the same targets with libFuzzer and the sanitizers to search.
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstring>

#define FUZZ_TARGET(name)                                                                          \
    extern "C" int name##_run(const uint8_t *data, size_t size);                                   \
    extern "C" int name##_init(int *argc, char ***argv);
#include "fuzz_targets.inc"
#undef FUZZ_TARGET

namespace {
struct Target
{
    const char *name;
    int (*run)(const uint8_t *, size_t);
    int (*init)(int *, char ***);
};

const Target kTargets[] = {
#define FUZZ_TARGET(name) {#name, name##_run, name##_init},
#include "fuzz_targets.inc"
#undef FUZZ_TARGET
};
} // namespace

// Usage: fuzz_seed_runner CORPUS_ROOT [TARGET...]. A crash or a failed property ends the process
// after the seed's path was printed; a target without seeds fails too.
int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_ROOT [TARGET...]\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    int failed = 0;
    for (const Target &target : kTargets) {
        bool chosen = argc == 2;
        for (int i = 2; i < argc; ++i)
            chosen = chosen || std::strcmp(argv[i], target.name) == 0;
        if (!chosen)
            continue;
        target.init(&argc, &argv);
        const QDir seeds(root.filePath(QString::fromLatin1(target.name)));
        const QStringList files = seeds.entryList(QDir::Files, QDir::Name);
        if (files.isEmpty()) {
            std::fprintf(stderr, "%s: no seeds in %s\n", target.name, qPrintable(seeds.path()));
            failed = 1;
            continue;
        }
        for (const QString &name : files) {
            QFile file(seeds.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: cannot read %s\n", target.name, qPrintable(name));
                failed = 1;
                continue;
            }
            const QByteArray input = file.readAll();
            std::fprintf(stderr, "%s %s\n", target.name, qPrintable(name));
            target.run(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
        }
        std::printf("%-26s %4lld seeds\n", target.name, static_cast<long long>(files.size()));
    }
    return failed;
}
