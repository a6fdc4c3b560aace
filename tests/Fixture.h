#pragma once

#include "Doubles.h"
#include "help/FormHelp.h"
#include "platform/Paths.h"
#include "shell/Form1.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace scrubbix::testing {

// Copies the delivered data folders into a fresh program folder.
inline void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), to + u'/' + name);
    for (const QString& name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        CopyTree(source.filePath(name), to + u'/' + name);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A pointer move without a button, handed to the control's own window as the
// window system hands it: Qt finds the control under it and applies its rules.
// (0, 0) is no point to QTest: it means the centre.
inline void MoveOver(QWidget* control, QPoint at) {
    QWidget* top = control->window();
    const QPoint inWindow = control->mapTo(top, at);
    ASSERT_FALSE(inWindow.isNull());
    QTest::mouseMove(top->windowHandle(), inWindow);
}

// A program folder in a temporary directory with the delivered data files and
// the recording doubles; the windows are made on demand.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appDir = dir.path() + u'/';
        CopyTree(QStringLiteral(SCRUBBIX_SOURCE_DIR "/data"), dir.path());
    }

    Services services() {
        return Services{&sound, &errors, &random,
                        &clock, &url,    DecideDataLocations(appDir + QStringLiteral("scrubbix"))};
    }

    // The program's start-up order: main window, then the hidden help window.
    TForm1& start() {
        form = std::make_unique<TForm1>(services());
        help = std::make_unique<TFormHelp>(services());
        form->setHelpWindow(help.get());
        return *form;
    }

    QString file(const QString& relative) const { return DataPath(appDir, relative); }
    void writeFile(const QString& relative, const QByteArray& bytes) { WriteBytes(file(relative), bytes); }
    QByteArray readFile(const QString& relative) const { return ReadBytes(file(relative)); }

    QTemporaryDir dir;
    QString appDir;
    RecordingSound sound;
    RecordingErrors errors;
    ScriptedRandom random;
    FixedClock clock;
    RecordingUrl url;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TFormHelp> help;
};

} // namespace scrubbix::testing
