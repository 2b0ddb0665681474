#pragma once

class QString;

namespace velmora {

// Message boxes are as narrow as their text, and a window manager cuts a title that does not fit beside its
// buttons ("Vel… ra2"). From this call on, every message box of the application is shown at least as wide as its
// title needs. Calling it again changes nothing.
void keepMessageBoxTitlesWhole();

// The width a message box needs for its whole title with the window manager's icon and buttons beside it.
int messageBoxTitleWidth(const QString &title);

} // namespace velmora
