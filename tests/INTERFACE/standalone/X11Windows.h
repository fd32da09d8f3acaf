#pragma once

#include <vector>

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
    // The window's pixels as 0xAARRGGBB (alpha always ff), row by row; empty when it cannot be read.
    std::vector<unsigned int> grab (unsigned long window, int& width, int& height);

private:
    void* display = nullptr;
};
