// The open-file, save-file and folder dialogs over the presenter installed; the toolkit's
// dialogs are platform/ui's (toolkit_dialogs.cpp).
#include "platform/ui/services/file_dialog.h"

#include "core/file_utils.h"
#include "platform/ui/services/application_services.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/modal_result.h"

namespace qv::platform::ui {

std::vector<FileFilter> ParseFileDialogFilter(StringView filter) {
  std::vector<String> parts;
  size_t start = 0;
  while (start <= filter.size()) {
    const size_t bar = filter.find(u'|', start);
    const size_t end = bar == StringView::npos ? filter.size() : bar;
    parts.emplace_back(filter.substr(start, end - start));
    if (bar == StringView::npos) break;
    start = bar + 1;
  }
  std::vector<FileFilter> out;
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
// Cancels every dialog (no application object).
class NoToolkitFileDialogPresenter : public FileDialogPresenter {
 public:
  String PresentOpen(const OpenDialogRequest&) override { return {}; }
};

NoToolkitFileDialogPresenter gNoToolkitFilePresenter;
FileDialogPresenter* gToolkitFilePresenter = nullptr;
FileDialogPresenter* gFilePresenter = nullptr;

FileDialogPresenter* ActiveFileDialogPresenter() {
  if (gFilePresenter) return gFilePresenter;
  return gToolkitFilePresenter ? gToolkitFilePresenter : &gNoToolkitFilePresenter;
}
}  // namespace

FileDialogPresenter* SetToolkitFileDialogPresenter(FileDialogPresenter* presenter) {
  FileDialogPresenter* old = gToolkitFilePresenter;
  gToolkitFilePresenter = presenter;
  return old;
}

FileDialogPresenter* SetFileDialogPresenter(FileDialogPresenter* presenter) {
  FileDialogPresenter* old = gFilePresenter;
  gFilePresenter = presenter;
  return old;
}

bool ExecuteOpenDialog(const OpenDialogRequest& request, String& fileName, int* filterIndex) {
  OpenDialogRequest r = request;
  if (r.Title.empty()) r.Title = ApplicationTitle();
  FileDialogPresenter* p = ActiveFileDialogPresenter();
  const OpenDialogAnswer answer = p->PresentOpenWithFilter(r);
  fileName = answer.FileName;
  if (filterIndex && !fileName.empty()) *filterIndex = answer.FilterIndex;
  return !fileName.empty();
}

bool ExecuteSaveDialog(const SaveDialogRequest& request, String& fileName, int* filterIndex) {
  SaveDialogRequest r = request;
  if (r.Title.empty()) r.Title = ApplicationTitle();
  FileDialogPresenter* p = ActiveFileDialogPresenter();
  for (;;) {
    const SaveDialogAnswer answer = p->PresentSave(r);
    if (answer.FileName.empty()) return false;
    String name = answer.FileName;
    if (r.SettleName)
      name = r.SettleName(name, answer.FilterIndex);
    else if (core::ExtractFileExt(name).empty() && !r.DefaultExt.empty())
      name += r.DefaultExt;
    if (name.empty()) return false;
    // The question concerns the file that will really be written.
    if (core::FileExists(name) &&
        MessageDlg(core::ExtractFileName(name) + u" already exists.\nDo you want to replace it?",
                   MsgDlgType::Warning, {MsgDlgBtn::Yes, MsgDlgBtn::No}) != ModalResult::Yes) {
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
  FileDialogPresenter* p = ActiveFileDialogPresenter();
  folder = p->PresentFolder(title.empty() ? ApplicationTitle() : String(title), String(initialDir));
  return !folder.empty();
}

}  // namespace qv::platform::ui
