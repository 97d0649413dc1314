#pragma once

namespace tunelot {

// Makes screen readers see the program's own widgets for what they are (the gauge as a
// progress bar, the About box's address as a link, the notices of an Announcer as
// notifications) and every menu item that can be checked as a setting. Call once the
// application object exists; further calls change nothing.
void UseOwnAccessibleInterfaces();

}  // namespace tunelot
