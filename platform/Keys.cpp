/*
 * Translates Qt key numbers into virtual key codes: a switch covers the named keys, and digits and
 * letters pass through unchanged.
 */
#include "platform/Keys.h"

#include <Qt>

namespace scrubbix {

int VirtualKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkReturn;
    case Qt::Key_Escape: return VkEscape;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_Down: return VkDown;
    case Qt::Key_Backspace: return VkBackspace;
    case Qt::Key_Tab: return VkTab;
    case Qt::Key_Space: return VkSpace;
    default: break;
    }
    // Qt numbers these keys by character code: Key_7 is 55 already.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    return 0;
}

} // namespace scrubbix
