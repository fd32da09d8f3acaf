#pragma once

// Makes the window-manager atoms JUCE's windows look up on a bare X server. Defined in
// INTERFACE/CURVE_EDITOR/curve_editor/X11Atoms.cpp, which tests/CMakeLists.txt adds to each
// program that puts windows on the display.
void makeWindowManagerAtoms();
