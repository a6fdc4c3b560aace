/*
 * Builds whole files in memory and puts bytes on disk. The three encoders share nothing but the
 * little-endian append helpers: each takes pixels or samples and returns the finished file as a
 * byte array, header first. The caller hands that array to writeFile, which returns only if the
 * file opened and took every byte; otherwise it ends the program with a message on stderr.
 */
#include "Writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace artgen {
namespace {

// Least significant byte first, whatever the machine's own order, as both BMP and RIFF demand:
// 2835 (0x0B13) goes out as 13 0B. Bits above the sixteenth are dropped.
void appendU16(QByteArray& out, unsigned value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void appendU32(QByteArray& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "scrubbix-artgen: %s\n", qPrintable(message));
    std::exit(1);
}

} // namespace

QByteArray encodeBmp24(const QImage& source) {
    // RGB32 makes every pixel one QRgb, which the cast of the scan lines below relies on.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Rounds up to a multiple of four: 5 pixels are 15 bytes, 15 + 3 = 18, and clearing the low
    // two bits gives 16, one byte of padding.
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t pixelBytes = std::uint32_t(rowBytes) * std::uint32_t(height);
    const std::uint32_t headerBytes = 14 + 40;

    QByteArray out;
    out.reserve(int(headerBytes + pixelBytes));
    // BITMAPFILEHEADER
    out.append("BM", 2);
    appendU32(out, headerBytes + pixelBytes);
    appendU16(out, 0);
    appendU16(out, 0);
    // Offset of the pixels from the start of the file, 54, so it must match the bytes appended
    // before them.
    appendU32(out, headerBytes);
    // BITMAPINFOHEADER
    appendU32(out, 40);
    appendU32(out, std::uint32_t(width));
    appendU32(out, std::uint32_t(height)); // positive: bottom-up
    appendU16(out, 1);                     // planes
    appendU16(out, 24);                    // bits per pixel
    appendU32(out, 0);                     // BI_RGB
    appendU32(out, pixelBytes);
    appendU32(out, 2835); // 72 dpi
    appendU32(out, 2835);
    appendU32(out, 0);
    appendU32(out, 0);

    for (int y = height - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
        }
        for (int pad = width * 3; pad < rowBytes; ++pad)
            out.append('\0');
    }
    return out;
}

QByteArray encodeJpeg(const QImage& source, int quality) {
    // Three bytes per pixel in the order R, G, B, matching the component count and colour space
    // declared below.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress. The standard one exits the
    // process on a fatal error, so no call below returns a failure to check.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);

    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs the input colour space and overwrites the other settings, so quality, sampling and
    // coding are set after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The defaults halve the colour resolution both ways; factors of 1 for each component keep it
    // full.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    info.optimize_coding = TRUE;

    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPLE*>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);

    // jpeg_mem_dest allocated the buffer with malloc and jpeg_destroy_compress leaves it to the
    // caller: copy it, then free it.
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

QByteArray encodeWav(const std::vector<float>& samples, int sampleRate) {
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    QByteArray out;
    out.append("RIFF", 4);
    // RIFF counts what follows this field: the 44 header bytes less the first 8, plus the samples.
    appendU32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    appendU32(out, 16);
    appendU16(out, 1); // PCM
    appendU16(out, 1); // mono
    appendU32(out, std::uint32_t(sampleRate));
    appendU32(out, std::uint32_t(sampleRate) * 2);
    appendU16(out, 2);
    appendU16(out, 16);
    out.append("data", 4);
    appendU32(out, dataBytes);
    for (float s : samples) {
        // Clamping first makes loud samples saturate instead of wrapping round: 1.5 becomes 32767
        // and -1.5 becomes -32767.
        const long value = std::lround(std::clamp(double(s), -1.0, 1.0) * 32767.0);
        appendU16(out, unsigned(std::uint16_t(std::int16_t(value))));
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size())
        fail(QStringLiteral("short write to %1").arg(path));
}

} // namespace artgen
