// The export bases: settings dialogs by class, opening the written file, the picture
// scale; the filters' registration of their texts.
#include "reports/export/common/filter_bases.h"

#include <limits>
#include <map>
#include <mutex>

#include "core/file_utils.h"
#include "platform/ui/services/shell_open.h"
#include "reports/export/common/filter_registration.h"
#include "reports/foundation/resources.h"

namespace qv::report {

namespace {

struct ExportDialogRegistry {
  std::mutex Lock;
  std::map<String, ExportDialogFactory> Factories;
};

ExportDialogRegistry& ExportDialogs() {
  static ExportDialogRegistry registry;
  return registry;
}

}  // namespace

ExportDialogFactory RegisterExportDialog(const String& dialogClass, ExportDialogFactory factory) {
  ExportDialogRegistry& r = ExportDialogs();
  std::lock_guard lock(r.Lock);
  ExportDialogFactory previous;
  if (auto it = r.Factories.find(dialogClass); it != r.Factories.end()) {
    previous = std::move(it->second);
    r.Factories.erase(it);
  }
  if (factory) r.Factories.emplace(dialogClass, std::move(factory));
  return previous;
}

int BaseDialogExportFilter::ShowModal() {
  if (Stream) return 1;
  const String dialogClass =
      CustomExportDialogClass.empty() ? ExportDialogClass() : CustomExportDialogClass;
  ExportDialogFactory make;
  {
    ExportDialogRegistry& r = ExportDialogs();
    std::lock_guard lock(r.Lock);
    if (auto it = r.Factories.find(dialogClass); it != r.Factories.end()) make = it->second;
  }
  std::unique_ptr<ExportSettingsDialog> dialog = make ? make() : nullptr;
  if (!dialog) return 1;
  dialog->ReadOptions(*this);
  const int result = dialog->ShowModal();
  if (result == 1) dialog->WriteOptions(*this);
  return result;
}

String BaseDialogExportFilter::FileToOpen(const String& fileName) {
  if (core::FileExists(fileName)) return fileName;
  const String ext = core::ExtractFileExt(fileName);
  return fileName.substr(0, fileName.size() - ext.size()) + u".1" + ext;
}

void BaseDialogExportFilter::AfterFinish() {
  if (!OpenAfterExport || Stream || Failed() || FileName().empty()) return;
  // A shell that cannot open the file is no error of the export.
  platform::ui::ShellOpen(FileToOpen(FileName()));
}

void BaseImageSettingsExportFilter::SetPictureScale(int32_t value) {
  if (value > 1 && value != std::numeric_limits<int32_t>::max()) pictureScale_ = value;
}

void RegisterExportMessages(std::once_flag& once,
                            std::initializer_list<core::ResourceStringEntry> texts) {
  std::call_once(once, [texts] { foundation::ReportMessages().Register(texts); });
}

void RegisterExportMessages(std::once_flag& once,
                            std::span<const core::ResourceStringEntry> texts) {
  std::call_once(once,
                 [texts] { foundation::ReportMessages().Register(texts.data(), texts.size()); });
}

}  // namespace qv::report
