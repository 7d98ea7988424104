// The report messages of the foundation, registered when the table is first used.
#include "reports/foundation/resources.h"

namespace qv::report::foundation {

core::ResourceStringRepository& ReportMessages() {
  static core::ResourceStringRepository repository;
  static const bool registered = [] {
    repository.Register({
        {u"mbError", u"Error"},
        {u"mbConfirm", u"Confirm"},
        {u"mbInfo", u"Information"},
    });
    return true;
  }();
  (void)registered;
  return repository;
}

}  // namespace qv::report::foundation
