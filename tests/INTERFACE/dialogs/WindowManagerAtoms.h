#pragma once

// Makes the window-manager atoms JUCE's windows look up on a bare X server (X11Atoms.cpp).
void makeWindowManagerAtoms();
