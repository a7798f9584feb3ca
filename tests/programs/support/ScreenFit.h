// Whether a window fits a small screen at a larger font: its frame on the
// screen, and each enabled control where the user can reach it.
#pragma once

#include <QSize>

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace varkel::programtest {

// The screen of a laptop: 1366x768 pixels.
inline constexpr QSize kSmallScreen{1366, 768};
// A desktop's screen, with room for every window at its own size, at a
// larger font (one and a half times the usual) too: where the program tests
// run unless they name another.
inline constexpr QSize kDesktopScreen{2560, 1440};

// Call before QApplication exists: Qt's offscreen platform with one screen
// of `screen` pixels at the usual 96 DPI (the font DPI a test sets in
// QT_FONT_DPI then scales every window as a desktop does).
void UseScreen(QSize screen);
void UseSmallScreen();

// Shows `window` as its program does and returns what does not fit, in
// device pixels: its frame when it passes an edge of the screen, and each
// enabled control the user cannot reach: not wholly inside the window's
// visible area, even after each scroll area around it has scrolled to it.
// Empty when everything fits.
std::vector<std::string> ScreenFitFaults(QWidget* window);

// Shows `window` as its program does and returns each scroll bar shown
// around the window's content (by the kit's ScreenFitArea); empty when the
// content is shown whole.
std::vector<std::string> ScrollBarFaults(QWidget* window);

// Shows `window` as its program does and returns, in device pixels, each
// enabled control `which` takes that the user cannot see whole without
// scrolling: not wholly inside the window's visible area on the screen, or
// a button narrower than its caption. Empty when each is in view.
std::vector<std::string> InViewFaults(QWidget* window, const std::function<bool(const QWidget*)>& which);

} // namespace varkel::programtest
