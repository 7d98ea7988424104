// The Protect Document and Unprotect Document dialogs' logic, without Qt: a password typed
// twice starts enforcing the protection; the password (checked against the stored hash)
// ends it. Neither shows a stored password or hash.
#pragma once

#include "core/strings.h"

namespace qv::wp {
class DocumentModel;
}

namespace qv::apps::docs {

class ProtectDocumentDialog {
 public:
  explicit ProtectDocumentDialog(wp::DocumentModel& model) : model_(model) {}

  core::String Password;
  core::String Confirmation;

  // OK: false with the message when the two entries differ (the window stays open);
  // otherwise enforces the protection (an empty password protects without one).
  bool Accept(core::String& message);

 private:
  wp::DocumentModel& model_;
};

class UnprotectDocumentDialog {
 public:
  explicit UnprotectDocumentDialog(wp::DocumentModel& model) : model_(model) {}

  core::String Password;

  // OK: false with the message for a wrong password (nothing changes); otherwise the
  // protection ends.
  bool Accept(core::String& message);

 private:
  wp::DocumentModel& model_;
};

inline constexpr const char16_t* kPasswordsDiffer =
    u"The password confirmation does not match. Type the same password twice.";
inline constexpr const char16_t* kWrongPassword = u"The password is incorrect.";

}  // namespace qv::apps::docs
