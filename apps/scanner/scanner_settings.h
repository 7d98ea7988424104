// The Scanner's settings: the image format and JPEG quality of saved pages, whether a
// saved file is opened, and the folder the save dialogs start in.
#pragma once

#include "shell/base_settings.h"

namespace qv::apps::scanner {

using core::String;

class ScannerFormDesignerSettings : public shell::BaseSettings {
 public:
  explicit ScannerFormDesignerSettings(shell::BaseFormDesigner* designer = nullptr);

  // Keys "DefaultImageFormat", "CompressionQuality", "OpenFileAfterSave", "SavingFolder"
  // of section "app", beside the base "language".
  String DefaultImageFormat = u".jpeg";
  int32_t CompressionQuality = 60;
  bool OpenFileAfterSave = true;
  String SavingFolder;

  // Values out of their range in the file (a format that is no image format, a quality
  // outside 1 to 100) read as their defaults.
  void Load() override;

 protected:
  void WriteKeys(core::IniFile& ini) const override;
};

}  // namespace qv::apps::scanner
