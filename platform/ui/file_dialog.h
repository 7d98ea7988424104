// The open-file dialog. Filters are given in the form "caption (*.x)|*.x|caption|*.y;*.z"
// (pairs of a caption and its patterns, joined by '|'). Dialogs go through a replaceable
// presenter, so tests answer them without a human and without a display.
#pragma once

#include <vector>

#include "core/strings.h"

namespace qv::platform::ui {

using core::String;
using core::StringView;

struct FileFilter {
  String Caption;   // as given, e.g. "Doc Files (*.docx)"
  String Patterns;  // as given, e.g. "*.docx" or "*.htm;*.html"
};

// Splits a filter text into its entries; a caption without patterns gets "*".
std::vector<FileFilter> ParseFileDialogFilter(StringView filter);
// The toolkit's form of one entry: the caption without its own "(...)" part, then the
// patterns in parentheses separated by blanks, "*.*" meaning every file ("*").
String NativeNameFilter(const FileFilter& filter);

struct OpenDialogRequest {
  String Title;
  String Filter;        // the '|' form above
  int FilterIndex = 1;  // the entry selected first, counted from 1
  String InitialDir;
};

class FileDialogPresenter {
 public:
  virtual ~FileDialogPresenter() = default;
  // Shows the dialog; returns the chosen file, or an empty text when cancelled.
  virtual String PresentOpen(const OpenDialogRequest& request) = 0;
};

// Installs a presenter (not owned); null restores the toolkit's dialog. Returns the
// previous one.
FileDialogPresenter* SetFileDialogPresenter(FileDialogPresenter* presenter);

// Shows the open dialog modally; false when the user cancelled.
bool ExecuteOpenDialog(const OpenDialogRequest& request, String& fileName);

}  // namespace qv::platform::ui
