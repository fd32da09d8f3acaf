#pragma once

// A little of Xlib, kept apart from JUCE's names: finds top-level windows by title and
// sends them the window manager's close request.
class X11Windows
{
public:
    X11Windows();
    ~X11Windows();

    bool isOpen() const noexcept { return display != nullptr; }
    unsigned long findWindowNamed (const char* name);
    bool isViewable (unsigned long window);
    void askToClose (unsigned long window);

private:
    void* display = nullptr;
};
