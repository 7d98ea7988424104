// The options an export asks for before it writes: the format names them as data, page by
// page (check boxes, edits, combo boxes and notes); the dialog that shows them is registered
// by the dialogs library (olap/dialogs), so the exports themselves link no widgets.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "core/strings.h"

namespace qv::olap {

struct ExportOption {
  enum class Kind : uint8_t { CheckBox, Edit, ComboBox, Label };
  Kind Type = Kind::CheckBox;
  // A check box's caption, an edit's or a combo box's label, a note's text.
  core::String Caption;
  bool Checked = false;
  core::String Text;
  std::vector<core::String> Items;  // a combo box's items
  int32_t ItemIndex = 0;            // its chosen item
  bool Enabled = true;
};

struct ExportOptionsPage {
  core::String Caption;
  std::deque<ExportOption> Options;  // one below the other, in this order
};

class ExportOptions {
 public:
  explicit ExportOptions(core::StringView caption) : Caption(caption) {}

  core::String Caption;  // the dialog's
  std::deque<ExportOptionsPage> Pages;

  ExportOptionsPage& AddPage(core::StringView caption);
  ExportOption& AddCheckBox(ExportOptionsPage& page, core::StringView caption, bool checked);
  ExportOption& AddEdit(ExportOptionsPage& page, core::StringView label, core::StringView text);
  ExportOption& AddComboBox(ExportOptionsPage& page, core::StringView label,
                            std::vector<core::String> items, int32_t index);
  ExportOption& AddLabel(ExportOptionsPage& page, core::StringView text);

  // The first option of the kind with this caption or label; null for none.
  const ExportOption* Find(ExportOption::Kind kind, core::StringView caption) const;
  // The values as confirmed: false, empty or 0 for an option not there.
  bool Checked(core::StringView caption) const;
  core::String Text(core::StringView label) const;
  int32_t ItemIndex(core::StringView label) const;
};

// Shows the options and lets the user change them: true on OK, with the options as the
// user left them; false when cancelled.
using ExportOptionsShower = std::function<bool(ExportOptions& options)>;
// Registers the shower (the dialogs library's options dialog); empty removes it. Returns the
// previous one.
ExportOptionsShower SetExportOptionsShower(ExportOptionsShower shower);
// Through the registered shower; without one the export is cancelled, as there is no one to
// ask.
bool ShowExportOptions(ExportOptions& options);

}  // namespace qv::olap
