// The dialog controls for scripts: every control class under TrpDialogControl with the
// members the published properties do not give (list indexes, check marks, pages), the
// lookup combo box's key and text, and the check box, list box and combo box objects.
#pragma once

namespace qv::report::bindings {

// Adds the dialog controls' module to the module list.
void RegisterReportDialogClasses();

}  // namespace qv::report::bindings
