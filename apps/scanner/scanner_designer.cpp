// The Scanner application's record and designer.
#include "apps/scanner/scanner_designer.h"

#include "apps/scanner/scanner_helper.h"
#include "apps/scanner/scanner_settings.h"

namespace qv::apps::scanner {

ScannerApplication::ScannerApplication() {
  Code = 4;
  Folder = u"/qvscanner";
  Name = u"Scanner";
}

// The settings go in before FillFilePaths, which is called on them. The helper can come earlier
// because its constructor only keeps the designer pointer and starts the device search.
ScannerFormDesigner::ScannerFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  UseStandaloneDataRoot(u"/qvscanner");
  helper_ = std::make_unique<ScannerFormDesignerHelper>(this);
  SetApplicationInfo(std::make_unique<ScannerApplication>());
  SetSettings(std::make_unique<ScannerFormDesignerSettings>(this));
  Settings().FillFilePaths();
}

ScannerFormDesigner::~ScannerFormDesigner() {
  // Frees the helper, which waits for a running device search, while the base designer is still
  // whole.
  helper_.reset();
}

ScannerFormDesignerSettings& ScannerFormDesigner::ScannerSettings() const {
  return static_cast<ScannerFormDesignerSettings&>(Settings());
}

}  // namespace qv::apps::scanner
