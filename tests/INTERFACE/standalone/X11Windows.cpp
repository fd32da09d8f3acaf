#include "X11Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstring>

namespace
{
    Window search (Display* display, Window parent, const char* name)
    {
        // The title may be stored as UTF8_STRING, which XFetchName does not return.
        XTextProperty title {};
        if (XGetWMName (display, parent, &title) != 0 && title.value != nullptr)
        {
            const bool match = title.nitems == std::strlen (name)
                               && std::memcmp (title.value, name, title.nitems) == 0;
            XFree (title.value);
            if (match)
                return parent;
        }

        Window root = 0, parentOfParent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count && found == 0; ++i)
                found = search (display, children[i], name);
            if (children != nullptr)
                XFree (children);
        }
        return found;
    }

    Display* asDisplay (void* d) { return static_cast<Display*> (d); }

    // Other test programs open and close windows on the same display while the tree is
    // walked: a window gone between the listing and the title request is skipped (the
    // request returns 0), where Xlib's own handler would end the process.
    XErrorHandler previousHandler = nullptr;

    int skipVanishedWindows (Display* d, XErrorEvent* error)
    {
        if (error->error_code == BadWindow)
            return 0;
        return previousHandler != nullptr ? previousHandler (d, error) : 0;
    }
}

X11Windows::X11Windows() : display (XOpenDisplay (nullptr))
{
    // JUCE only looks these atoms up; on a bare X server without a window manager they do
    // not exist yet, and windows then get no close protocol. Create them up front.
    if (display != nullptr)
    {
        XInternAtom (asDisplay (display), "WM_PROTOCOLS", False);
        XInternAtom (asDisplay (display), "WM_DELETE_WINDOW", False);
        XInternAtom (asDisplay (display), "WM_TAKE_FOCUS", False);
        XFlush (asDisplay (display));
    }
}

X11Windows::~X11Windows()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

unsigned long X11Windows::findWindowNamed (const char* name)
{
    auto* d = asDisplay (display);
    previousHandler = XSetErrorHandler (skipVanishedWindows);
    const Window found = search (d, DefaultRootWindow (d), name);
    XSync (d, False);
    XSetErrorHandler (previousHandler);
    return found;
}

bool X11Windows::isViewable (unsigned long window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (asDisplay (display), window, &attributes) != 0 && attributes.map_state == IsViewable;
}

void X11Windows::askToClose (unsigned long window)
{
    auto* d = asDisplay (display);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (d, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (d, window, False, NoEventMask, &event);
    XFlush (d);
}

std::vector<unsigned int> X11Windows::grab (unsigned long window, int& width, int& height)
{
    auto* d = asDisplay (display);
    XWindowAttributes attributes {};
    width = height = 0;
    if (XGetWindowAttributes (d, window, &attributes) == 0)
        return {};

    XImage* image = XGetImage (d, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    width = attributes.width;
    height = attributes.height;
    std::vector<unsigned int> pixels ((size_t) width * (size_t) height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[(size_t) y * (size_t) width + (size_t) x] = 0xff000000u | (unsigned int) (XGetPixel (image, x, y) & 0xffffffu);
    XDestroyImage (image);
    return pixels;
}
