// The Scanner application's record and designer.
#include "apps/scanner/scanner_designer.h"

#include "platform/ui/paths.h"
#include "shell/base_settings.h"

namespace qv::apps::scanner {

ScannerApplication::ScannerApplication() {
  Code = 4;
  Folder = u"/qvscanner";
  Name = u"Scanner";
}

ScannerFormDesigner::ScannerFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  SetApplicationInfo(std::make_unique<ScannerApplication>());
  // A window made without a connector keeps its data in the user's own folder.
  SetLocalAppDataRootPath(platform::ui::RoamingAppDataFolder() + u"/" + u"Terrow Soft" + u"/" +
                          ApplicationInfo().Folder);
  Settings().FillFilePaths();
}

}  // namespace qv::apps::scanner
