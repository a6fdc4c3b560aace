#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace artgen {

// 24-bit BI_RGB bitmap, bottom-up rows padded to four bytes.
QByteArray encodeBmp24(const QImage& image);

// Baseline JPEG through libjpeg, 4:4:4 so that thin coloured lines stay sharp.
QByteArray encodeJpeg(const QImage& image, int quality);

// 16-bit mono PCM; samples in [-1, 1].
QByteArray encodeWav(const std::vector<float>& samples, int sampleRate);

// Writes the file, creating its folder; stops the program on failure.
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace artgen
