#pragma once

#include <string>

// Qt ends the process with an abort when its window system cannot be reached.
// This looks first, where Qt would: the X display (-display, else DISPLAY) and
// the Wayland display (WAYLAND_DISPLAY). It returns why neither can be opened,
// naming what was tried, or an empty text when one can be, or when the
// platform is chosen explicitly (QT_QPA_PLATFORM, -platform) and is Qt's to
// report on.
std::string MissingDisplay(int argc, char **argv);
