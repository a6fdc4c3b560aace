// The bitmap loader over any file: a picture or a null image, and a decoded
// picture goes through the colour key as the game draws it.
#include "platform/Bitmap.h"
#include "platform/ImageList.h"

#include <cstdint>
#include <cstdlib>

using namespace scrubbix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage picture = DecodeBitmap(bytes);
    if (picture.isNull())
        return 0;
    ImageList images;
    images.add(QStringLiteral("Punkt"), picture, true, qRgb(140, 66, 24));
    images.refresh(QStringLiteral("Punkt"));
    const ImageList::Item& item = images.find(QStringLiteral("Punkt"));
    if (item.drawable.size() != picture.size())
        std::abort();
    return 0;
}
