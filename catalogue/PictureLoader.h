#pragma once

#include <QSet>
#include <QString>

namespace scrubbix {

class ErrorReport;
class ImageList;

// Loads the game's pictures from their files. A file that cannot be loaded is
// reported once while it keeps failing, and its item keeps the last good picture,
// so the game goes on instead of asking again every tick or blink. The next good
// load of that file arms its report again.
class PictureLoader {
public:
    PictureLoader(ImageList& images, ErrorReport& errors) : images_(images), errors_(errors) {}
    bool load(const QString& item, const QString& path); // false when the file could not be loaded

private:
    ImageList& images_;
    ErrorReport& errors_;
    QSet<QString> failing_; // full paths, reported already
};

} // namespace scrubbix
