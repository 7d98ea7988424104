// The ZVadeVavo application's record and designer.
#include "apps/cube/zvadevavo_designer.h"

#include "shell/base_settings.h"

namespace qv::apps::cube {

ZVadeVavoApplication::ZVadeVavoApplication() {
  Code = 8;
  Folder = u"/qvzvadevavo";
  Name = u"ZVadeVavo";
  // Ext1 and the pattern in FileDialogFilter spell the same extension, so change them together.
  Ext1 = u".mdc";
  FileDialogFilter = u"VadeVavo Files (*.mdc)|*.mdc";
}

ZVadeVavoFormDesigner::ZVadeVavoFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  // The record is installed first, so it is in place when the settings fill their paths.
  SetApplicationInfo(std::make_unique<ZVadeVavoApplication>());
  Settings().FillFilePaths();
}

}  // namespace qv::apps::cube
