// The builder of the hosts' ribbon tables.
#include "platform/ui/ribbon_table.h"

#include <utility>

#include "platform/ui/action.h"
#include "platform/ui/controls.h"
#include "platform/ui/ribbon.h"

namespace qv::platform::ui {

// Walks the rows once, finding or making the tab and group of each by caption, then places the
// control and sets up its action. Lookups cover just what this call has made, so a tab already in
// the ribbon is not reused.
std::vector<RibbonTab*> BuildRibbon(Ribbon& ribbon, std::span<const RibbonRow> rows) {
  std::vector<RibbonTab*> tabs;
  // The groups made so far, by tab and caption.
  std::vector<std::pair<RibbonTab*, RibbonGroup*>> groups;
  const auto tabOf = [&](StringView caption) -> RibbonTab& {
    for (RibbonTab* tab : tabs)
      if (tab->Caption() == caption) return *tab;
    tabs.push_back(&ribbon.AddTab(caption));
    return *tabs.back();
  };
  const auto groupOf = [&](RibbonTab& tab, StringView caption) -> RibbonGroup& {
    // The tab is compared too, since two tabs may have groups with the same caption.
    for (const auto& [owner, group] : groups)
      if (owner == &tab && group->Caption() == caption) return *group;
    groups.emplace_back(&tab, &tab.AddGroup(caption));
    return *groups.back().second;
  };
  for (const RibbonRow& row : rows) {
    RibbonGroup& group = groupOf(tabOf(row.Tab), row.Group);
    // A row without a control still makes its tab and group, which can fix their order or leave a
    // group empty.
    if (!row.Control) continue;
    if (row.Item == RibbonItem::Control) {
      group.Add(*row.Control);
      continue;
    }
    // Unchecked cast: rows other than Control must hold a Button.
    auto& button = static_cast<Button&>(*row.Control);
    if (row.Item == RibbonItem::Large) {
      group.Add(button);
    } else {
      if (row.NewColumn) group.EndColumn();
      group.AddSmall(button, row.Item == RibbonItem::Picture);
    }
    if (!row.Command) continue;
    Action& action = *row.Command;
    if (row.Caption) action.SetCaption(row.Caption);
    if (row.Hint) action.SetHint(row.Hint);
    if (row.Run) action.OnExecute = row.Run;
    action.Bind(button);
    if (row.CommandName) action.SetCommand(row.CommandName);
  }
  return tabs;
}

}  // namespace qv::platform::ui
