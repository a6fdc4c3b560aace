// What the help window's once-a-second language follow-up costs: one read of
// the language file into its holder, for the delivered file, for files at the
// text cap, and for a file far over it (refused before it is read). At one
// read a second, the time of one read in milliseconds over 10 is the share of
// a core in percent.
#include "platform/Error.h"
#include "platform/Files.h"
#include "platform/TextHolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace scrubbix;

namespace {

QString LanguageFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content, qint64 sparseSize = 0) {
    QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(content);
    if (sparseSize > 0)
        f.resize(sparseSize);
    return path;
}

QByteArray CapOfTextLines() {
    QByteArray text = "2\r\n";
    while (text.size() + 40 <= TextFileCap)
        text += "a line of text in the language file ...\n";
    return text;
}

// The files are made once and left alone for a while, as a language file is
// between two switches: only then can their stamps tell that they did not change.
struct Files {
    QTemporaryDir dir;
    QString delivered = LanguageFile(dir, "delivered", "1\r\n");
    QString textLines = LanguageFile(dir, "lines", CapOfTextLines());
    QString lineEnds = LanguageFile(dir, "line-ends", QByteArray(TextFileCap, '\n'));
    QString huge = LanguageFile(dir, "100MB", "2\r\n", 100 << 20);
    Files() { QThread::usleep(unsigned(SettledAfterNs / 1000) + 100000); }
};

const Files& SettledFiles() {
    static const Files files;
    return files;
}

void Follow(benchmark::State& state, const QString& path) {
    TextHolder holder;
    for (auto _ : state) {
        try {
            holder.loadFromFile(path);
        } catch (const GameError&) {
        }
        benchmark::DoNotOptimize(holder.line(0));
    }
}

void BM_LanguageFollowUp_Delivered(benchmark::State& state) { Follow(state, SettledFiles().delivered); }
BENCHMARK(BM_LanguageFollowUp_Delivered)->Unit(benchmark::kMicrosecond);

void BM_LanguageFollowUp_CapOfTextLines(benchmark::State& state) { Follow(state, SettledFiles().textLines); }
BENCHMARK(BM_LanguageFollowUp_CapOfTextLines)->Unit(benchmark::kMicrosecond);

void BM_LanguageFollowUp_CapOfLineEnds(benchmark::State& state) { Follow(state, SettledFiles().lineEnds); }
BENCHMARK(BM_LanguageFollowUp_CapOfLineEnds)->Unit(benchmark::kMicrosecond);

void BM_LanguageFollowUp_100MB(benchmark::State& state) { Follow(state, SettledFiles().huge); }
BENCHMARK(BM_LanguageFollowUp_100MB)->Unit(benchmark::kMicrosecond);

// A file read for the first time, or changed since: the whole file is read.
void BM_LanguageFirstRead_CapOfTextLines(benchmark::State& state) {
    const QString& path = SettledFiles().textLines;
    for (auto _ : state) {
        TextHolder holder;
        holder.loadFromFile(path);
        benchmark::DoNotOptimize(holder.line(0));
    }
}
BENCHMARK(BM_LanguageFirstRead_CapOfTextLines)->Unit(benchmark::kMicrosecond);

} // namespace
