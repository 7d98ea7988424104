// The open-file, save-file and folder dialogs. Filters are given in the form "caption
// (*.x)|*.x|caption|*.y;*.z" (pairs of a caption and its patterns, joined by '|'). Dialogs go
// through a replaceable presenter, so tests answer them without a human and without a display.
#pragma once

#include <functional>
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

struct OpenDialogAnswer {
  String FileName;  // empty when cancelled
  int FilterIndex = 1;
};

struct SaveDialogRequest {
  String Title;
  String Filter;        // the '|' form above
  int FilterIndex = 1;  // the entry selected first, counted from 1
  String DefaultExt;    // with its dot; given to a chosen name that has no extension
  String InitialDir;
  String FileName;  // proposed
  // The name the file will really be written under, from the name as chosen and the
  // chosen filter entry (counted from 1): the caller settles the extension here (DefaultExt
  // is then the caller's to apply), before the question whether to replace an existing
  // file is asked. Empty = the name as chosen, with DefaultExt when it has no extension.
  std::function<String(const String& name, int filterIndex)> SettleName;
};

struct SaveDialogAnswer {
  String FileName;  // empty when cancelled
  int FilterIndex = 1;
};

class FileDialogPresenter {
 public:
  virtual ~FileDialogPresenter() = default;
  // Shows the dialog; returns the chosen file, or an empty text when cancelled.
  virtual String PresentOpen(const OpenDialogRequest& request) = 0;
  // The chosen file and the filter entry it was chosen under; a presenter that cannot tell
  // answers the entry selected first.
  virtual OpenDialogAnswer PresentOpenWithFilter(const OpenDialogRequest& request) {
    return {PresentOpen(request), request.FilterIndex};
  }
  // Shows the save dialog without its own overwrite question.
  virtual SaveDialogAnswer PresentSave(const SaveDialogRequest&) { return {}; }
  // Shows the folder dialog; the chosen folder, or an empty text when cancelled.
  virtual String PresentFolder(const String& /*title*/, const String& /*initialDir*/) { return {}; }
};

// Installs a presenter (not owned); null restores the toolkit's dialog. Returns the
// previous one.
FileDialogPresenter* SetFileDialogPresenter(FileDialogPresenter* presenter);
// The toolkit's dialogs, installed by the application object (null when it ends); while
// none is installed every dialog is cancelled. Returns the previous one.
FileDialogPresenter* SetToolkitFileDialogPresenter(FileDialogPresenter* presenter);

// Shows the open dialog modally; false when the user cancelled. `filterIndex` receives the
// chosen filter entry, counted from 1.
bool ExecuteOpenDialog(const OpenDialogRequest& request, String& fileName,
                       int* filterIndex = nullptr);
// Shows the save dialog modally. The chosen name passes SettleName (or gets DefaultExt
// when it has no extension); when a file of the settled name exists, the user is
// asked whether to replace it, and No shows the dialog again. false when the user
// cancelled; otherwise `fileName` is the settled name.
bool ExecuteSaveDialog(const SaveDialogRequest& request, String& fileName,
                       int* filterIndex = nullptr);
// Shows the folder dialog modally; false when the user cancelled.
bool ExecuteFolderDialog(StringView title, StringView initialDir, String& folder);

}  // namespace qv::platform::ui
