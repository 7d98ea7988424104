// The Range Editing Permissions dialog's logic, without Qt: the groups and the users of
// the document's permissions, each checked when it may edit the whole selection (blank
// when only part of it), users added by name, and OK granting or withdrawing the selection
// for each entry the user changed, as one undo step.
#pragma once

#include <optional>
#include <vector>

#include "core/strings.h"

namespace qv::wp {
class DocumentModel;
}

namespace qv::apps::docs {

using core::String;

class RangePermissionsDialog {
 public:
  struct Entry {
    String Name;
    bool IsGroup = false;
    // What the entry showed when the dialog opened (none: part of the selection).
    std::optional<bool> Shown;
    std::optional<bool> Checked;
  };

  explicit RangePermissionsDialog(wp::DocumentModel& model);

  // The groups first, then the users in the order their permissions come.
  const std::vector<Entry>& Entries() const { return entries_; }
  void SetChecked(size_t index, bool checked);
  // A new user, checked; false with the message for an empty or known name.
  bool AddUser(const String& name, String& message);
  bool Changed() const;

  // OK: applies the changed entries to the selection in one history transaction.
  void Accept();

 private:
  wp::DocumentModel& model_;
  std::vector<Entry> entries_;
};

inline constexpr const char16_t* kEnterUserName = u"Enter a user name.";
inline constexpr const char16_t* kUserListed = u"The user is listed already.";

}  // namespace qv::apps::docs
