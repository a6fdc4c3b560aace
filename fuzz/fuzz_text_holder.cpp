// The text holder over any bytes a text file may hold: Windows-1252 decoding,
// the line ends, and the text written back.
#include "platform/Cp1252.h"
#include "platform/TextHolder.h"

#include <cstdint>
#include <cstdlib>

using namespace scrubbix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = cp1252::decode(bytes);
    // Every byte survives a read and a write.
    if (text.size() != bytes.size() || cp1252::encode(text) != bytes)
        std::abort();

    TextHolder holder;
    holder.setText(text);
    const QString written = holder.text();
    // What is written back reads as the same lines and is written back the same.
    TextHolder again;
    again.setText(written);
    if (again.lines() != holder.lines() || again.text() != written)
        std::abort();
    for (const QString& line : holder.lines())
        if (line.contains(u'\r') || line.contains(u'\n'))
            std::abort();
    // Storing into any line keeps the number of lines.
    const int n = holder.count();
    holder.setLine(int(size % 7) - 1, QStringLiteral("x"));
    holder.setLine(n, QStringLiteral("y"));
    if (holder.count() != n)
        std::abort();
    return 0;
}
