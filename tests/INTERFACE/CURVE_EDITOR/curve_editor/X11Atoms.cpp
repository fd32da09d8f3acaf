// Kept apart from the framework's headers, whose names clash with Xlib's.
#include <X11/Xlib.h>
#include <initializer_list>

// A bare X server has no window-manager atoms until a client makes them; JUCE's windows
// only look them up (and pass 0 to the server when they are missing).
void makeWindowManagerAtoms()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    if (Display* d = XOpenDisplay (nullptr))
    {
        for (const char* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_DIALOG",
                                  "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE" })
            XInternAtom (d, name, False);
        XFlush (d);
        XCloseDisplay (d);
    }
}
