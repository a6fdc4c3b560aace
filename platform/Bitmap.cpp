#include "platform/Bitmap.h"

#include "platform/Error.h"
#include "platform/Files.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdlib>
#include <limits>
#include <new>

namespace scrubbix {

QImage DecodeBitmap(const QByteArray& data) {
    if (!data.startsWith("BM"))
        return QImage();
    QByteArray bytes = data; // shared, not copied
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "BMP");
    // A few bytes of header can ask for a picture of hundreds of megabytes.
    // The header's height is negative for rows stored top-down, and Qt's reader
    // reports it as it stands.
    const QSize size = reader.size();
    const int height = size.height() == std::numeric_limits<int>::min() ? 0 : std::abs(size.height());
    if (size.width() <= 0 || height <= 0 || size.width() > PictureSideCap || height > PictureSideCap)
        return QImage();
    return reader.read();
}

QString BitmapNotValid(const QString& path) { return QStringLiteral("Bitmap image is not valid: %1").arg(path); }

QImage ReadBitmapFile(const QString& path, FileStamp* stamp) {
    try {
        return DecodeBitmap(ReadFileCapped(path, PictureFileCap, stamp));
    } catch (const std::bad_alloc&) {
        throw GameError(BitmapNotValid(path));
    }
}

} // namespace scrubbix
