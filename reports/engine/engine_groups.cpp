// Groups of a data band: headers opened outermost first and footers closed innermost
// first when a condition value changes, the footers seeing the old group's last record,
// group line numbers and the drill-down switches.
#include <exception>

#include "core/exception.h"
#include "platform/components/string_list.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace {

// Gives null when the sub-band at this place is not a group header, and the callers then skip that
// level. The index must be below the count of sub-bands.
GroupHeader* GroupLevel(GroupHeader* group, size_t level) {
  return dynamic_cast<GroupHeader*>(group->SubBands()[level]);
}

}  // namespace

void Engine::ResetBandDuplicates(Band* band) {
  PreviewPages()->PostProcessor().ResetDuplicates(band->Name());
  for (Component* c : band->AllObjects())
    if (auto* memo = dynamic_cast<CustomMemoView*>(c)) memo->ResetSuppress();
}

// Finds the outermost level whose condition no longer equals its LastValue, then closes and
// reopens that level and those inside it. With three levels and a change at 1, footers 2 and 1 are
// closed, headers 1 and 2 are opened, and level 0 stays open.
void Engine::CheckGroups(DataBand* band, GroupHeader* group, long double& rowY,
                         int32_t& columnPosition) {
  UpdateDrillDown(band, group);
  const size_t levels = group->SubBands().size();
  size_t changed = levels;
  for (size_t i = 0; i < levels && changed == levels; ++i) {
    GroupHeader* level = GroupLevel(group, i);
    if (!level) continue;
    Report()->CurObject = level->Name();
    if (!core::VariantEquals(Report()->Calc(level->Condition), level->LastValue)) changed = i;
  }
  if (changed == levels) return;
  // Marks the row of columns as full, so that CheckDataBandColumns below moves CurY under the
  // deepest column instead of back to the row's top, and the footers do not print beside a
  // half-filled row.
  band->SetCurColumn(band->Columns);
  // The footers are evaluated on the old group's last record; a dataset that cannot step
  // back leaves them on the new group's first.
  DataSet* ds = band->GetDataSet();
  bool steppedBack = false;
  try {
    ds->Prior();
    steppedBack = true;
  } catch (const std::exception&) {
  }
  long double headerY = 0;
  int32_t headerPosition = 0;
  CheckDataBandColumns(band, columnPosition, headerY, rowY, headerPosition);
  ShowGroupFooters(group, static_cast<int32_t>(changed), band);
  // The step forward is taken if the step back worked, or a record would be lost. It comes before
  // the headers because they calculate their conditions on the new group's first record.
  if (steppedBack) ds->Next();
  ShowGroupHeaders(band, group, false, static_cast<int32_t>(changed));
  band->LineN = 1;
  ResetBandDuplicates(band);
}

void Engine::ShowGroupHeaders(DataBand* band, GroupHeader* group, bool first, int32_t from) {
  const size_t levels = group->SubBands().size();
  for (size_t i = static_cast<size_t>(from); i < levels; ++i) {
    GroupHeader* level = GroupLevel(group, i);
    if (!level) continue;
    if (first) {
      level->LineN = 1;
      level->LineThrough = 1;
      ResetBandDuplicates(level);
    } else {
      ++level->LineN;
      // The changed level counts on while those inside restart: with three levels and from = 1,
      // level 2 is set to 0 here and raised to 1 in its own turn. LineThrough is not reset.
      if (i + 1 < levels) group->SubBands()[i + 1]->LineN = 0;
      ++level->LineThrough;
    }
  }
  band->SetCurColumn(1);
  // Must follow the counting, as the drill-down names contain LineThrough, and precede ShowBand,
  // which needs the visibility set here.
  UpdateDrillDown(band, group);
  for (size_t i = static_cast<size_t>(from); i < levels; ++i) {
    GroupHeader* level = GroupLevel(group, i);
    if (!level) continue;
    CurLine = level->LineN;
    CurLineThrough = level->LineThrough;
    Report()->CurObject = level->Name();
    level->LastValue = Report()->Calc(level->Condition);
    // Opened before the header prints, so that the header belongs to the kept block.
    if (level->KeepTogether) StartKeep(level);
    PreviewPages()->PostProcessor().EnterGroup();
    ShowBand(level);
    AddBandOutline(level);
    AddToHeaderList(level);
  }
}

void Engine::ShowGroupFooters(GroupHeader* group, int32_t from, DataBand* band) {
  // Innermost first, because OutlineUp takes a band off just when it is the last one entered.
  for (int32_t i = static_cast<int32_t>(group->SubBands().size()) - 1; i >= from; --i) {
    GroupHeader* level = GroupLevel(group, static_cast<size_t>(i));
    if (!level) continue;
    Band* footer = level->FooterBand;
    auto* groupFooter = dynamic_cast<GroupFooter*>(footer);
    if (groupFooter && groupFooter->HideIfSingleDataRecord && band->LineN <= 2)
      ResetBandAggregates(footer, ProcessAtMode::GroupFinished);  // totals restart all the same
    else if (footer)
      ShowBand(footer);
    OutlineUp(level);
    RemoveFromHeaderList(level);
    if (level->KeepTogether) EndKeep(level);
  }
}

void Engine::UpdateDrillDown(DataBand* band, GroupHeader* group) {
  const size_t levels = group->SubBands().size();
  for (size_t i = 0; i < levels; ++i) {
    GroupHeader* level = GroupLevel(group, i);
    if (!level || !level->DrillDown) continue;
    String name;
    // With the entry ("Master", 2) in the tree and level "Grp" at LineThrough 3, the name is
    // "Master.2.Grp.3".
    for (const auto& [bandName, line] : bandNamesTree_)
      name += bandName + u"." + core::IntToStr(line) + u".";
    name += level->Name() + u"." + core::IntToStr(level->LineThrough);
    level->DrillName = name;
    // A listed name reverses the level's default: it opens a level that starts collapsed and
    // closes one that starts expanded.
    const bool expanded = (Report()->DrillState().IndexOf(name) >= 0) != level->ExpandDrillDown;
    if (level->Child() && !group->ShowChildIfDrillDown) level->Child()->SetVisible(expanded);
    for (size_t j = i + 1; j < levels; ++j) {
      Band* deeper = group->SubBands()[j];
      deeper->SetVisible(expanded);
      if (auto* header = dynamic_cast<GroupHeader*>(deeper); header && header->FooterBand)
        header->FooterBand->SetVisible(expanded);
    }
    band->SetVisible(expanded);
    if (!level->ShowFooterIfDrillDown && level->FooterBand) level->FooterBand->SetVisible(expanded);
    // A collapsed level has hidden all below it; going on could let an expanded inner level show
    // the data band again.
    if (!expanded) break;
  }
}

}  // namespace qv::report
