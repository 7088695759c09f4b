#pragma once

namespace zov {

class AlertDialog;

// Puts an alert before the user in SDL's message box, its buttons left to
// right with the first one the default; answers the pressed button's index,
// -1 when the box was closed without one, AlertDialog::kNotShown when SDL could
// not open it. Main thread. The program entry installs it as the window presenter.
int PresentAlertWithSdl(const AlertDialog& dialog);

} // namespace zov
