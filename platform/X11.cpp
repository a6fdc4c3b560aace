#include "platform/X11.h"

#include <QByteArray>
#include <QtGlobal>

namespace scrubbix {

void ChooseX11ImageTransfer() {
    // Each frame sends only the few boxes that changed. Through Qt's shared
    // memory image every send first waits for the X server to let go of the
    // last one (a round trip before each paint, as the new box overlaps the
    // one just sent), and that costs more than copying a few kilobytes down
    // the socket. Shared memory wins for whole-window sends, which the game
    // makes only when the table changes.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    else if (qgetenv("QT_XCB_NO_MITSHM") == "0")
        qunsetenv("QT_XCB_NO_MITSHM");
}

} // namespace scrubbix
