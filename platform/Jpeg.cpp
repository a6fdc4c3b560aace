/*
 * Turns picture data into a QImage. LoadResourcePicture reads the whole file and picks the decoder
 * by the name's ending, handing .jpg data to DecodeJpeg. There a fatal libjpeg error goes through
 * onError, which jumps back into DecodeJpeg, and the result is a null image.
 */
#include "platform/Jpeg.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <new>

namespace scrubbix {
namespace {

// base must stay the first member: onError casts libjpeg's pointer to it back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr, int) {}

} // namespace

QImage DecodeJpeg(const QByteArray& data) {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    // Everything that must survive a longjmp is created before setjmp.
    QImage image;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return QImage();
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Set after the header is read, which picks a default here, and before decompression starts,
    // which fixes the output format.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    if (image.isNull()) {
        // No memory for the pixels: the rows would be written nowhere.
        jpeg_destroy_decompress(&info);
        throw std::bad_alloc();
    }
    while (info.output_scanline < info.output_height) {
        // Qt pads each row to four bytes, so scanLine finds its start: at width 5 rows lie 16
        // bytes apart, not 15.
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage LoadResourcePicture(const QString& resourcePath) {
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray data = file.readAll();
    if (resourcePath.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        return DecodeJpeg(data);
    QImage image;
    image.loadFromData(data);
    return image;
}

} // namespace scrubbix
