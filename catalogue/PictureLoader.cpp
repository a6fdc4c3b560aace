#include "catalogue/PictureLoader.h"

#include "platform/Error.h"
#include "platform/ImageList.h"
#include "platform/Services.h"

namespace scrubbix {

bool PictureLoader::load(const QString& item, const QString& path) {
    try {
        images_.loadBitmap(item, path);
    } catch (const GameError& e) {
        // Marked before the box opens: the game's timers must not ask again under it.
        const bool first = !failing_.contains(path);
        failing_.insert(path);
        if (first)
            errors_.show(e.text());
        return false;
    }
    failing_.remove(path);
    return true;
}

} // namespace scrubbix
