// Web Browser settings in "settings.ini".
#include "apps/webbrowser/webbrowser_settings.h"

namespace qv::apps::webbrowser {

namespace webbrowser_settings_detail {
// Loads and stores the home page and blocked domains in the "app" section, after the base class
// has loaded its own part. Load trims the values, while WriteKeys writes the fields as they stand.
constexpr char16_t kSection[] = u"app";
// Position i here, in Load's defaults and in BlockedDomains belongs together, so a further domain
// needs an entry in all three.
constexpr const char16_t* kDomainKeys[] = {u"BlockedDomain1", u"BlockedDomain2"};
}  // namespace webbrowser_settings_detail

WebBrowserFormDesignerSettings::WebBrowserFormDesignerSettings(shell::BaseFormDesigner* designer)
    : BaseSettings(designer) {}

void WebBrowserFormDesignerSettings::Load() {
  using namespace webbrowser_settings_detail;
  BaseSettings::Load();
  // Without a settings file path the fields keep their present values.
  if (SettingsFilePath().empty()) return;
  const core::IniFile ini = OpenSettingsForRead();
  HomePage = core::Trim(ini.ReadString(kSection, u"HomePage", kDefaultHomePage));
  // A key holding only spaces is trimmed to nothing, so the default is applied again.
  if (HomePage.empty()) HomePage = kDefaultHomePage;
  const char16_t* defaults[] = {kDefaultBlockedDomain1, kDefaultBlockedDomain2};
  for (size_t i = 0; i < BlockedDomains.size(); ++i)
    BlockedDomains[i] =
        core::AsciiLower(core::Trim(ini.ReadString(kSection, kDomainKeys[i], defaults[i])));
}

void WebBrowserFormDesignerSettings::WriteKeys(core::IniFile& ini) const {
  using namespace webbrowser_settings_detail;
  ini.WriteString(kSection, u"HomePage", HomePage);
  for (size_t i = 0; i < BlockedDomains.size(); ++i)
    ini.WriteString(kSection, kDomainKeys[i], BlockedDomains[i]);
}

}  // namespace qv::apps::webbrowser
