// The report messages of the foundation, registered when the table is first used.
#include "reports/foundation/resources.h"

namespace qv::report::foundation {

// Fills one process-wide table of message texts on first use and hands the same object to each
// caller. Two function-local statics do the work: the first holds the table, and the second exists
// so that its initializer registers the default texts. The language runs each initializer once,
// even when several threads make the first call together. Later calls only return the reference,
// so texts replaced in between are not reset to the defaults.
core::ResourceStringRepository& ReportMessages() {
  // Has to be declared before registered, whose initializer writes into it; being static, it
  // outlives the call that returns a reference to it.
  static core::ResourceStringRepository repository;
  static const bool registered = [] {
    repository.Register({
        {u"mbError", u"Error"},
        {u"mbConfirm", u"Confirm"},
        {u"mbInfo", u"Information"},
        {u"prDupl", u"Duplicate name"},
        {u"clCantRen", u"Could not rename %s, it was introduced in the ancestor report"},
        {u"xrCantFindClass", u"Cannot find class"},
        {u"obReport", u"Report object"},
        {u"clRecSubNotAllow", u"Recursive link to subreport is not allowed"},
        {u"clDupName", u"Duplicate name"},
        {u"clCirRefNotAllow", u"Circular child reference is not allowed"},
        {u"clErrors", u"The following error(s) have occured:"},
        {u"clDecompressError", u"Stream decompress error"},
        {u"clErrorInExp", u"Error in Calc expression:"},
        {u"clDSNotExist", u"Dataset \"%s\" does not exist"},
        {u"prRunning", u"Preparing page %d"},
        {u"prRunningFirst", u"First pass: page %d"},
        {u"prExporting", u"Exporting page %d"},
        {u"prPrinting", u"Printing page %d"},
        {u"clExprError", u"Error in expression"},
        {u"clScrError", u"Script error at %s: %s"},
        {u"clUnknownVar", u"Unknown variable or datafield:"},
        {u"clParentCycle",
         u"The parent template \"%s\" is already part of this template's inheritance chain"},
        {u"clParentNotFound", u"The parent template \"%s\" was not found"},
        {u"clInheritError",
         u"Objects of this report have the same names as objects of the template."},
        {u"clDeleteDuplicates", u"Delete duplicates"},
        {u"clRenameDuplicates", u"Rename duplicates"},
        {u"prDefault", u"Default"},
        {u"prInvProp", u"Invalid property value"},
        {u"rpPassword", u"Password"},
        {u"rpEnterPassword", u"Enter the report's password:"},
        {u"rpInvalidPassword", u"Invalid password"},
        {u"clDSNotIncl", u"(dataset is not included in Report.DataSets)"},
        {u"163", u"File"},
        {u"dsComprRepFilter", u"Compressed report (*.zrt)|*.zrt"},
        {u"clComprPreparedRepFilter", u"Compressed prepared report (*.zrp)|*.zrp"},
    });
    // Only gives the static a value to hold; if Register throws, the static stays uninitialized
    // and the next call runs the lambda again.
    return true;
  }();
  (void)registered;
  return repository;
}

}  // namespace qv::report::foundation
