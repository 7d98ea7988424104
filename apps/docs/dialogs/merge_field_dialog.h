// The Insert Merge Field dialog's logic, without Qt: the data source's fields by the names
// they are shown with, and Insert, which runs Insert Merge Field with the chosen field's
// name at the selection (one undo step each).
#pragma once

#include <vector>

#include "core/strings.h"

namespace qv::wp {
class IRichTextControl;
}  // namespace qv::wp

namespace qv::apps::docs {

class MergeFieldDialog {
 public:
  // A field of the data: the name its MERGEFIELD names and the text the list shows.
  struct Entry {
    core::String Name;
    core::String DisplayName;
  };

  explicit MergeFieldDialog(wp::IRichTextControl& control);

  // In the data source's order; none while no data is ready.
  const std::vector<Entry>& Fields() const { return fields_; }
  // Inserts a merge field for the listed field at the list's index. False with the message
  // when nothing is chosen or the field cannot be inserted there (a protected or read-only
  // selection), and the document is left as it was.
  bool Insert(int32_t index, core::String& message);

  static constexpr char16_t kNoData[] = u"The document has no data source with fields to insert.";
  static constexpr char16_t kNoChoice[] = u"Choose a field to insert.";
  static constexpr char16_t kCannotInsert[] = u"A merge field cannot be inserted here.";

 private:
  wp::IRichTextControl& control_;
  std::vector<Entry> fields_;
};

}  // namespace qv::apps::docs
