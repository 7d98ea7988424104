// The open-file, save-file and folder dialogs over QFileDialog.
#include "platform/ui/file_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "core/file_utils.h"
#include "platform/ui/application.h"
#include "platform/ui/message_dialog.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

// Turns filter texts into dialog entries and runs the open, save and folder dialogs through
// whichever presenter is installed, falling back to the Qt one. The Execute functions work on a
// copy of the request, fill in a missing title and treat an empty file name as a cancel. Filter
// indexes count from 1 over the entries that the parser keeps. Saving has an extra loop: the name
// is settled first, then checked for an existing file, and a refusal shows the dialog again.
std::vector<FileFilter> ParseFileDialogFilter(StringView filter) {
  std::vector<String> parts;
  size_t start = 0;
  // The bound includes size(), so an empty text or one ending in a bar still yields a last, empty
  // part.
  while (start <= filter.size()) {
    const size_t bar = filter.find(u'|', start);
    const size_t end = bar == StringView::npos ? filter.size() : bar;
    parts.emplace_back(filter.substr(start, end - start));
    if (bar == StringView::npos) break;
    start = bar + 1;
  }
  std::vector<FileFilter> out;
  // Parts are taken in pairs. "Doc (*.docx)|*.docx|All" gives "Doc (*.docx)" with "*.docx", then
  // "All" with "*". A pair with both halves blank is dropped, and the entries after it move down
  // by one index.
  for (size_t i = 0; i < parts.size(); i += 2) {
    FileFilter f;
    f.Caption = core::Trim(parts[i]);
    f.Patterns = i + 1 < parts.size() ? core::Trim(parts[i + 1]) : String();
    if (f.Caption.empty() && f.Patterns.empty()) continue;
    if (f.Patterns.empty()) f.Patterns = u"*";
    out.push_back(std::move(f));
  }
  return out;
}

// Rewrites one entry, for example "Web (*.htm)" with "*.htm;*.html" becomes "Web (*.htm *.html)".
// Blank patterns between semicolons are skipped, and a caption made up of nothing but parentheses
// leaves the patterns alone.
String NativeNameFilter(const FileFilter& filter) {
  String caption = filter.Caption;
  // Qt reads the patterns from the last parentheses, so the caption's own go.
  if (!caption.empty() && caption.back() == u')') {
    const size_t open = caption.rfind(u'(');
    if (open != String::npos) caption = core::TrimRight(StringView(caption).substr(0, open));
  }
  String patterns;
  size_t start = 0;
  const StringView all = filter.Patterns;
  while (start <= all.size()) {
    const size_t semi = all.find(u';', start);
    const size_t end = semi == StringView::npos ? all.size() : semi;
    String p = core::Trim(all.substr(start, end - start));
    // As a glob "*.*" demands a dot, which would hide files without an extension.
    if (p == u"*.*") p = u"*";
    if (!p.empty()) {
      if (!patterns.empty()) patterns += u' ';
      patterns += p;
    }
    if (semi == StringView::npos) break;
    start = semi + 1;
  }
  if (patterns.empty()) patterns = u"*";
  if (caption.empty()) return patterns;
  return caption + u" (" + patterns + u")";
}

namespace {
class QtFileDialogPresenter : public FileDialogPresenter {
 public:
  String PresentOpen(const OpenDialogRequest& r) override {
    return PresentOpenWithFilter(r).FileName;
  }

  OpenDialogAnswer PresentOpenWithFilter(const OpenDialogRequest& r) override {
    OpenDialogAnswer answer;
    // Widgets cannot be created without a QApplication, so the call answers as if the user had
    // cancelled.
    if (!QApplication::instance()) return answer;
    QFileDialog dialog(QApplication::activeWindow(), ToQString(r.Title), ToQString(r.InitialDir));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList filters;
    for (const FileFilter& f : ParseFileDialogFilter(r.Filter))
      filters << ToQString(NativeNameFilter(f));
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      // An index outside 1 to the number of entries selects the first entry, so the subtraction
      // below stays inside the list.
      const int index = r.FilterIndex >= 1 && r.FilterIndex <= filters.size() ? r.FilterIndex : 1;
      dialog.selectNameFilter(filters[index - 1]);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.FileName = FromQString(dialog.selectedFiles().first());
    // indexOf gives -1 for an unknown filter, which becomes 0 and is raised to 1. Entries with
    // identical text report the index of the first.
    answer.FilterIndex =
        std::max(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return answer;
  }

  SaveDialogAnswer PresentSave(const SaveDialogRequest& r) override {
    SaveDialogAnswer answer;
    if (!QApplication::instance()) return answer;
    QFileDialog dialog(QApplication::activeWindow(), ToQString(r.Title), ToQString(r.InitialDir));
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // ExecuteSaveDialog asks about replacing a file itself, because the name may still change
    // after this dialog closes.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QStringList filters;
    for (const FileFilter& f : ParseFileDialogFilter(r.Filter))
      filters << ToQString(NativeNameFilter(f));
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      const int index = r.FilterIndex >= 1 && r.FilterIndex <= filters.size() ? r.FilterIndex : 1;
      dialog.selectNameFilter(filters[index - 1]);
    }
    if (!r.FileName.empty()) dialog.selectFile(ToQString(r.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.FileName = FromQString(dialog.selectedFiles().first());
    answer.FilterIndex =
        std::max(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return answer;
  }

  String PresentFolder(const String& title, const String& initialDir) override {
    if (!QApplication::instance()) return String();
    return FromQString(QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                         ToQString(title), ToQString(initialDir)));
  }
};

// Holds no widgets and builds its dialogs per call, so it can be constructed before the
// QApplication exists.
QtFileDialogPresenter gQtFileDialogPresenter;
FileDialogPresenter* gFileDialogPresenter = nullptr;
}  // namespace

FileDialogPresenter* SetFileDialogPresenter(FileDialogPresenter* presenter) {
  FileDialogPresenter* old = gFileDialogPresenter;
  gFileDialogPresenter = presenter;
  return old;
}

// On a cancel fileName is emptied while *filterIndex keeps its value; ExecuteSaveDialog instead
// leaves both untouched.
bool ExecuteOpenDialog(const OpenDialogRequest& request, String& fileName, int* filterIndex) {
  OpenDialogRequest r = request;
  if (r.Title.empty()) r.Title = ApplicationTitle();
  FileDialogPresenter* p = gFileDialogPresenter ? gFileDialogPresenter : &gQtFileDialogPresenter;
  const OpenDialogAnswer answer = p->PresentOpenWithFilter(r);
  fileName = answer.FileName;
  if (filterIndex && !fileName.empty()) *filterIndex = answer.FilterIndex;
  return !fileName.empty();
}

bool ExecuteSaveDialog(const SaveDialogRequest& request, String& fileName, int* filterIndex) {
  SaveDialogRequest r = request;
  if (r.Title.empty()) r.Title = ApplicationTitle();
  FileDialogPresenter* p = gFileDialogPresenter ? gFileDialogPresenter : &gQtFileDialogPresenter;
  for (;;) {
    const SaveDialogAnswer answer = p->PresentSave(r);
    if (answer.FileName.empty()) return false;
    String name = answer.FileName;
    // SettleName, when set, replaces the default extension rule altogether and may return an empty
    // name to give up. Otherwise DefaultExt is appended exactly as given, so it has to bring its
    // own dot: "report" with ".docx" becomes "report.docx".
    if (r.SettleName)
      name = r.SettleName(name, answer.FilterIndex);
    else if (core::ExtractFileExt(name).empty() && !r.DefaultExt.empty())
      name += r.DefaultExt;
    if (name.empty()) return false;
    // The question concerns the file that will really be written.
    if (core::FileExists(name) &&
        MessageDlg(core::ExtractFileName(name) + u" already exists.\nDo you want to replace it?",
                   MsgDlgType::Warning, {MsgDlgBtn::Yes, MsgDlgBtn::No}) != ModalResult::Yes) {
      // The next round opens with the settled name and the filter last chosen, so the user can
      // amend them rather than start over.
      r.FileName = name;
      r.FilterIndex = answer.FilterIndex;
      continue;
    }
    fileName = name;
    if (filterIndex) *filterIndex = answer.FilterIndex;
    return true;
  }
}

bool ExecuteFolderDialog(StringView title, StringView initialDir, String& folder) {
  FileDialogPresenter* p = gFileDialogPresenter ? gFileDialogPresenter : &gQtFileDialogPresenter;
  folder = p->PresentFolder(title.empty() ? ApplicationTitle() : String(title), String(initialDir));
  return !folder.empty();
}

}  // namespace qv::platform::ui
