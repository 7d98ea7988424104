// Scanner settings in "settings.ini".
#include "apps/scanner/scanner_settings.h"

#include "apps/scanner/scanner_helper.h"

namespace qv::apps::scanner {

namespace {
constexpr char16_t kSection[] = u"app";
}

ScannerFormDesignerSettings::ScannerFormDesignerSettings(shell::BaseFormDesigner* designer)
    : BaseSettings(designer) {}

void ScannerFormDesignerSettings::Load() {
  BaseSettings::Load();
  if (SettingsFilePath().empty()) return;
  const core::IniFile ini = OpenSettingsForRead();
  DefaultImageFormat = ini.ReadString(kSection, u"DefaultImageFormat", u".jpeg");
  if (ScannerFormDesignerFileExensions().IndexOf(DefaultImageFormat) < 1)
    DefaultImageFormat = u".jpeg";
  CompressionQuality = ini.ReadInteger(kSection, u"CompressionQuality", 60);
  if (CompressionQuality < 1 || CompressionQuality > 100) CompressionQuality = 60;
  OpenFileAfterSave = ini.ReadBool(kSection, u"OpenFileAfterSave", true);
  SavingFolder = ini.ReadString(kSection, u"SavingFolder", u"");
}

void ScannerFormDesignerSettings::WriteKeys(core::IniFile& ini) const {
  ini.WriteString(kSection, u"DefaultImageFormat", DefaultImageFormat);
  ini.WriteInteger(kSection, u"CompressionQuality", CompressionQuality);
  ini.WriteBool(kSection, u"OpenFileAfterSave", OpenFileAfterSave);
  ini.WriteString(kSection, u"SavingFolder", SavingFolder);
}

}  // namespace qv::apps::scanner
