#pragma once

#include <QByteArray>
#include <QImage>

namespace scrubbix {

// Decodes a baseline JPEG with libjpeg into an RGB32 image; a null image on
// failure. Memory for the pixels that runs out throws std::bad_alloc.
QImage DecodeJpeg(const QByteArray& data);

// Loads a picture of the window definition from the resources: JPEG through
// libjpeg, anything else through Qt's readers.
QImage LoadResourcePicture(const QString& resourcePath);

} // namespace scrubbix
