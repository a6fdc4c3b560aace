#include "platform/X11.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QtGlobal>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <poll.h>
#include <xcb/xcb.h>
#endif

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

#if QT_CONFIG(xcb)
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, quint16(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The game's own connection to the X server and a window the owners answer
// to. Both stay for the program's life: an owner that answers late (stopped,
// then continued) finds the window still there; some end on an answer to a
// window that is gone.
class Asker {
public:
    explicit Asker(Display* display) {
        int screenNumber = 0;
        c_ = xcb_connect(DisplayString(display), &screenNumber);
        if (xcb_connection_has_error(c_))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = Atom(c_, "CLIPBOARD");
        targets_ = Atom(c_, "TARGETS");
        property_ = Atom(c_, "SCRUBBIX_PASTE");
    }
    ~Asker() { xcb_disconnect(c_); }
    Asker(const Asker&) = delete;
    Asker& operator=(const Asker&) = delete;

    bool usable() const { return window_ != XCB_NONE && !xcb_connection_has_error(c_); }

    bool answers(QClipboard::Mode mode, const QDeadlineTimer& deadline) {
        const xcb_atom_t selection = mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : clipboard_;
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr);
        const bool owned = owner && owner->owner != XCB_NONE;
        std::free(owner);
        if (!owned)
            return true; // Qt finds no owner either, at once
        while (xcb_generic_event_t* late = xcb_poll_for_event(c_))
            std::free(late); // answers to earlier questions
        xcb_convert_selection(c_, window_, selection, targets_, property_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                const bool answer = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
                std::free(event);
                if (answer)
                    return true;
            }
            if (xcb_connection_has_error(c_) || deadline.hasExpired())
                return false;
            ::poll(&fd, 1, int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE, targets_ = XCB_ATOM_NONE, property_ = XCB_ATOM_NONE;
};

} // namespace
#endif

bool ClipboardOwnerAnswers(QClipboard::Mode mode, int timeoutMs) {
#if QT_CONFIG(xcb)
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return true;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    static Asker asker(display);                             // on the event thread only, like the clipboard
    return !asker.usable() || asker.answers(mode, deadline); // without an own connection, Qt's wait applies
#else
    Q_UNUSED(mode);
    Q_UNUSED(timeoutMs);
    return true;
#endif
}

} // namespace scrubbix
