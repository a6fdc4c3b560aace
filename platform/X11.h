#pragma once

namespace scrubbix {

// How frames reach an X server, decided before the application connects: by
// the socket, unless the player has set QT_XCB_NO_MITSHM (0 keeps Qt's shared
// memory, any other value is Qt's own).
void ChooseX11ImageTransfer();

} // namespace scrubbix
