// Kept apart from the framework's headers, whose names clash with Xlib's. Xlib's header for
// extensions gives the connection's own range of resource ids.
#include <X11/Xlibint.h>

namespace
{
    XErrorHandler previousHandler = nullptr;

    // A window made on another connection: another program's.
    bool isAnotherClients (Display* display, XID id)
    {
        return (id & ~display->resource_mask) != display->resource_base;
    }

    int handleError (Display* display, XErrorEvent* error)
    {
        if (error->error_code == BadWindow && isAnotherClients (display, error->resourceid))
            return 0;
        return previousHandler != nullptr ? previousHandler (display, error) : 0;
    }
}

// Test programs share one X display. The framework asks about the window that holds the focus
// (is it one of ours?), which may be another program's, closed a moment later: the request then
// fails with BadWindow, and Xlib's default handler would end the test program. (The standalone
// program, a framework application, has the framework's own handler; a host has its own.) Such
// errors about other programs' windows are let pass; any other stays fatal.
void skipOtherProgramsVanishedWindows()
{
    previousHandler = XSetErrorHandler (handleError);
}
