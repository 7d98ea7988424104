// The Web Browser's settings: the default home page and the two blocked domains.
#pragma once

#include <array>

#include "shell/base_settings.h"

namespace qv::apps::webbrowser {

using core::String;

class WebBrowserFormDesignerSettings : public shell::BaseSettings {
 public:
  explicit WebBrowserFormDesignerSettings(shell::BaseFormDesigner* designer = nullptr);

  static constexpr char16_t kDefaultHomePage[] = u"about:blank";
  static constexpr char16_t kDefaultBlockedDomain1[] = u"doubleclick.net";
  static constexpr char16_t kDefaultBlockedDomain2[] = u"googlesyndication.com";

  // Keys "HomePage", "BlockedDomain1" and "BlockedDomain2" of section "app", beside the
  // base "language". The home page opens when no start address is given and from
  // Search; a blank one reads as the default. Domains are kept trimmed and in lower
  // case; an empty domain blocks nothing.
  String HomePage = kDefaultHomePage;
  std::array<String, 2> BlockedDomains = {kDefaultBlockedDomain1, kDefaultBlockedDomain2};

  void Load() override;

 protected:
  void WriteKeys(core::IniFile& ini) const override;
};

}  // namespace qv::apps::webbrowser
