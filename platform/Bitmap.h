#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace scrubbix {

// The widest and highest picture read from disk. No picture of the game is
// larger than the surface; a larger one is never drawn whole anyway.
constexpr int PictureSideCap = 2048;

// A Windows bitmap from its file's bytes, its rows stored bottom-up or top-down;
// a null image when it is none or larger than PictureSideCap on a side.
QImage DecodeBitmap(const QByteArray& data);

struct FileStamp;

// Reads and decodes a bitmap file of at most PictureFileCap bytes, a null image
// when it is no bitmap; throws "Cannot open file <path>" when it cannot be read.
// Memory that runs out on the way is the picture's own failure, reported as
// for a broken file.
QImage ReadBitmapFile(const QString& path, FileStamp* stamp);

// The error text of a file that is no bitmap.
QString BitmapNotValid(const QString& path);

} // namespace scrubbix
