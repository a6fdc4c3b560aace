// The line holder of the text files: line ends, missing lines, Windows-1252, failures.
#include "Fixture.h"
#include "platform/Cp1252.h"
#include "platform/Error.h"
#include "platform/TextHolder.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace scrubbix;
using namespace scrubbix::testing;

namespace {

// These tests run a text holder through files in a temporary directory and through its in-memory
// text, comparing lines and raw bytes. Loading splits at CR LF, lone CR or lone LF, and saving
// joins the lines with CR LF. Whether the last line had a line end survives the round trip, so
// "a\nb" comes back as "a\r\nb". Failed loads and saves must throw GameError.
struct LineCase {
    const char* name;
    QByteArray file;
    QStringList lines;
    QByteArray writtenBack;
};

TEST(TextHolder, ReadsEveryLineEndAndWritesBackWithCrLf) {
    const LineCase cases[] = {
        {"CR LF with final line end", "a\r\nb\r\n", {"a", "b"}, "a\r\nb\r\n"},
        {"no final line end", "a\r\nb", {"a", "b"}, "a\r\nb"},
        {"lone CR", "a\rb\r", {"a", "b"}, "a\r\nb\r\n"},
        {"lone LF", "a\nb", {"a", "b"}, "a\r\nb"},
        {"mixed, empty line kept", "1\n\r\nx\r", {"1", "", "x"}, "1\r\n\r\nx\r\n"},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}, "a\r\n\r\nb"},
        {"single digit without line end", "2", {"2"}, "2"},
        {"empty file", "", {}, ""},
        {"only a line end", "\r\n", {""}, "\r\n"},
    };
    QTemporaryDir dir;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("f.sbx");
        WriteBytes(path, c.file);
        // A fresh holder for each case, so that no lines of the case before can hide a failed
        // load.
        TextHolder holder;
        holder.loadFromFile(path);
        EXPECT_EQ(holder.lines(), c.lines);
        holder.saveToFile(path);
        EXPECT_EQ(ReadBytes(path), c.writtenBack);
    }
}

TEST(TextHolder, MissingLinesReadEmptyAndStoringIntoThemChangesNothing) {
    TextHolder holder;
    holder.setText("x\r\ny\r\n");
    // Two lines have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(holder.line(2), QString());
    EXPECT_EQ(holder.line(-1), QString());
    holder.setLine(5, "z");
    holder.setLine(1, "w");
    EXPECT_EQ(holder.text(), "x\r\nw\r\n");
}

TEST(TextHolder, KeepsWindows1252BytesThroughReadAndWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.sbx");
    QByteArray all;
    // CR and LF would split the line. The counter is an int because a byte could never reach 256
    // and end the loop.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    // An octal escape takes at most three digits; a hex escape would swallow the C that follows as
    // a further digit.
    WriteBytes(path, "ZUR\334CK\r\n" + all); // \334 = 0xDC, "Ü" in Windows-1252
    TextHolder holder;
    holder.loadFromFile(path);
    EXPECT_EQ(holder.line(0), QString::fromUtf8("ZURÜCK"));
    EXPECT_EQ(holder.line(1).at(0x80 - 3), QChar(0x20AC)); // byte 0x80, the euro sign (bytes 1..255 less CR and LF)
    holder.saveToFile(path);
    EXPECT_EQ(ReadBytes(path), "ZUR\334CK\r\n" + all);
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("ZURÜCK")), QByteArray("ZUR\334CK"));
    EXPECT_FALSE(cp1252::canEncode(QChar(0x0101)));
}

TEST(TextHolder, ReportsFilesThatCannotBeReadOrWritten) {
    QTemporaryDir dir;
    TextHolder holder({"1"});
    // The directory "none" does not exist, so creating the file fails as well as opening it.
    const QString missing = dir.filePath("none/x.sbx");
    try {
        holder.loadFromFile(missing);
        // Reached only if nothing was thrown; FAIL leaves the test here.
        FAIL();
    } catch (const GameError& e) {
        EXPECT_EQ(e.text(), "Cannot open file " + missing);
    }
    try {
        holder.saveToFile(missing);
        FAIL();
    } catch (const GameError& e) {
        EXPECT_EQ(e.text(), "Cannot create file " + missing);
    }
    // A directory in place of the file binds root too.
    const QString taken = dir.filePath("taken.sbx");
    QDir().mkpath(taken);
    EXPECT_THROW(holder.loadFromFile(taken), GameError);
    EXPECT_THROW(holder.saveToFile(taken), GameError);
    // The failed save must leave the directory in place.
    EXPECT_TRUE(QFileInfo(taken).isDir());
}

} // namespace
