// Checks of a window's look for tests: whether the pictures of a ribbon's buttons show in
// a picture of the window.
#pragma once

#include <cstdlib>
#include <vector>

#include "platform/ui/command_icons.h"
#include "platform/ui/controls.h"
#include "platform/ui/ribbon.h"

namespace qv::test {

// Whether `area` of `shot` holds a picture: a dozen pixels that differ plainly from the
// colour at `background`.
inline bool AreaHoldsPicture(const platform::ui::Snapshot& shot, const platform::ui::Rect& area,
                             uint32_t background) {
  int differing = 0;
  for (int y = std::max(0, area.Top); y < std::min(shot.Height, area.Top + area.Height); ++y)
    for (int x = std::max(0, area.Left); x < std::min(shot.Width, area.Left + area.Width); ++x) {
      const uint32_t c = shot.Pixel(x, y);
      int d = 0;
      for (int shift : {0, 8, 16})
        d += std::abs(static_cast<int>((c >> shift) & 0xFF) -
                      static_cast<int>((background >> shift) & 0xFF));
      if (d > 60 && ++differing >= 12) return true;
    }
  return false;
}

// The captions of the visible buttons of the ribbon's active tab whose picture is missing
// or blank in `shot`, a picture of `window`.
inline std::vector<core::String> BlankRibbonIcons(platform::ui::Ribbon& ribbon,
                                                  const platform::ui::Widget& window,
                                                  const platform::ui::Snapshot& shot) {
  std::vector<core::String> blank;
  platform::ui::RibbonTab& tab = ribbon.Tab(static_cast<size_t>(ribbon.ActiveTab()));
  for (size_t g = 0; g < tab.GroupCount(); ++g)
    for (platform::ui::Button* b : tab.Group(g).Buttons()) {
      if (!b->Visible()) continue;
      const platform::ui::Rect r = b->BoundsIn(window);
      const platform::ui::Rect image = b->ImageRect();
      // A little room around the picture for the style's own margins.
      const platform::ui::Rect area{r.Left + image.Left - 3, r.Top + image.Top - 3, image.Width + 6,
                                    image.Height + 6};
      if (image.Width == 0 || !AreaHoldsPicture(shot, area, shot.Pixel(r.Left + 1, r.Top + 1)))
        blank.push_back(b->Caption());
    }
  return blank;
}

// The captions of the ribbon's buttons, on every tab, that show letters of their caption
// for want of a picture: their command names no icon the installed themes hold.
inline std::vector<core::String> LetterBadgeRibbonButtons(platform::ui::Ribbon& ribbon) {
  std::vector<core::String> badges;
  for (size_t t = 0; t < ribbon.TabCount(); ++t) {
    platform::ui::RibbonTab& tab = ribbon.Tab(t);
    for (size_t g = 0; g < tab.GroupCount(); ++g)
      for (platform::ui::Button* b : tab.Group(g).Buttons())
        if (!b->IconName().empty() && !platform::ui::ThemeIconExists(b->IconName()))
          badges.push_back(b->Caption());
  }
  return badges;
}

}  // namespace qv::test
