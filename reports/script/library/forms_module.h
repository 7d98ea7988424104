// The forms module of the script library: the modal results, cursors, border styles, virtual
// keys, alignments and the enumerations of forms and controls, then the forms classes.
// The classes, over widgets, are reports/dialogs' (installed by the hosts); without them
// the module names the classes others derive from (TControl to TForm) without members.
#pragma once

namespace qv::script {
class Script;
}

namespace qv::script::library {

using FormsClassesAdder = void (*)(Script& script);
// The adder of the forms classes; null for the plain names.
void SetFormsClassesAdder(FormsClassesAdder adder);

// Adds the forms module to the module list.
void RegisterFormsClasses();

}  // namespace qv::script::library
