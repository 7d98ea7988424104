// The four steps of the list conversion: definitions, overrides of style-linked
// definitions, lists for list styles, then ordinary overrides.
#include "wordprocessor/formats/rtf/import/rtf_list_converter.h"

#include <cstdint>

#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_list_records.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace {

// Converts RTF list definitions and overrides into model lists in four dependent steps.
// Definitions become abstract lists first, since numbering lists refer to them by index. Two maps
// carry the results onward: one from a definition's id to the style it introduced, the other from
// an id to the abstract list's index. Overrides then become numbering lists, those of style-linked
// definitions before the rest, and their indexes go into the importer's map for later \ls lookups.
// Nine is the number of levels a numbering list is created with, and levels beyond it in the input
// are ignored.
constexpr int32_t kModelListLevels = 9;

// A known list type is enough; otherwise one level with a nonzero template code makes the list
// hybrid. A list of Unknown type with no levels is not.
bool IsHybridRtfList(const RtfNumberingList& list) {
  if (list.NumberingListType != RtfNumberingListType::Unknown) return true;
  for (const auto& level : list.Levels)
    if (level->GetListLevelProperties().TemplateCode() != 0) return true;
  return false;
}

}  // namespace

// The maps are filled but not cleared, so a converter serves one conversion. The style-linked
// overrides must come before the lists for styles, because that step passes over styles that
// already have a numbering list.
void RtfListConverter::Convert(
    const std::vector<std::unique_ptr<RtfNumberingList>>& lists,
    const std::vector<std::unique_ptr<RtfNumberingListOverride>>& overrides) {
  ConvertRtfListsToAbstractLists(lists);
  AbstractNumberingListCollection& abstracts = importer_->DocumentModel()->AbstractNumberingLists();
  // Lists that were in the model before the import are indexed too, and emplace keeps the first of
  // equal ids: with id 5 at indexes 0 and 3, overrides naming 5 resolve to 0.
  for (int32_t i = 0; i < abstracts.Count(); ++i)
    abstractListById_.emplace(abstracts.GetItem(i)->GetId(), i);
  ConvertStyleLinkedOverrides(overrides);
  CreateNumberingListsForListStyles();
  ConvertOverrides(overrides);
}

void RtfListConverter::ConvertRtfListsToAbstractLists(
    const std::vector<std::unique_ptr<RtfNumberingList>>& lists) {
  wp::DocumentModel& model = *importer_->DocumentModel();
  // Each definition adds exactly one abstract list at the end, so lists[i] sits at first + i: with
  // two lists already in the model, lists[1] is item 3.
  const int32_t first = model.AbstractNumberingLists().Count();
  for (const auto& list : lists) CreateAbstractList(*list);
  // A \liststyleid names the definition that carries the style, before or after it.
  for (size_t i = 0; i < lists.size(); ++i) {
    if (lists[i]->ParentStyleID == 0) continue;
    const int32_t style = GetStyleIndexByListId(lists[i]->ParentStyleID);
    if (style >= 0)
      model.AbstractNumberingLists()
          .GetItem(first + static_cast<int32_t>(i))
          ->SetNumberingStyleReferenceIndex(style);
  }
}

void RtfListConverter::CreateAbstractList(const RtfNumberingList& source) {
  wp::DocumentModel& model = *importer_->DocumentModel();
  auto created = std::make_unique<AbstractNumberingList>(&model);
  // The reference is still used after the unique_ptr has been moved into the model: the move hands
  // over ownership, but the object stays where it is.
  AbstractNumberingList& list = *created;
  const size_t count = std::min(source.Levels.size(), static_cast<size_t>(kModelListLevels));
  for (size_t i = 0; i < count; ++i) {
    RtfListLevel& from = *source.Levels[i];
    auto& to = static_cast<ListLevel&>(*list.OwnLevels().GetItem(static_cast<int32_t>(i)));
    to.GetParagraphProperties().CopyFrom(from.GetParagraphProperties());
    to.GetCharacterProperties().CopyFrom(from.GetCharacterProperties());
    to.SetParagraphStyleIndex(from.ParagraphStyleIndex());
    CopyListLevelProperties(from, to.GetListLevelProperties(), true, true);
  }
  if (IsHybridRtfList(source)) NumberingListHelper::SetHybridListType(list);
  // A \listsimple list has one level; a list of no levels (a style's) keeps all.
  if (count > 0) list.SetDefinedLevelCount(static_cast<int32_t>(count));
  list.SetId(source.ID);
  model.AddAbstractNumberingListUsingHistory(std::move(created));

  if (source.StyleName.empty()) return;
  NumberingListStyleCollection& styles = model.NumberingListStyles();
  // When the name already exists, the definition gets no style link here and no cross-table entry,
  // so a \liststyleid naming only this id finds no style.
  if (styles.GetStyleIndexByName(source.StyleName) >= 0) return;
  const int32_t styleIndex =
      styles.Add(std::make_unique<NumberingListStyle>(&model, source.StyleName));
  list.SetStyleLinkIndex(styleIndex);
  // A second definition with the same id keeps the first one's style.
  styleCrossTable_.emplace(source.ID, styleIndex);
}

// The flags govern the start and the format only. The legacy values are copied whenever the source
// is legacy, and a source that is not legacy never clears the flag in the target. The display
// format string is built from the source level, not copied from its properties.
void RtfListConverter::CopyListLevelProperties(RtfListLevel& source, ListLevelProperties& target,
                                               bool copyStart, bool copyFormat) {
  const ListLevelProperties& from = source.GetListLevelProperties();
  if (copyStart) target.SetStart(from.Start());
  if (copyFormat) {
    target.SetFormat(from.Format());
    target.SetAlignment(from.Alignment());
    target.SetSuppressBulletResize(from.SuppressBulletResize());
    target.SetSuppressRestart(from.SuppressRestart());
    target.SetSeparator(from.Separator());
    target.SetConvertPreviousLevelNumberingToDecimal(from.ConvertPreviousLevelNumberingToDecimal());
    target.SetDisplayFormatString(source.CreateDisplayFormatString());
    target.SetTemplateCode(from.TemplateCode());
  }
  if (from.Legacy()) {
    target.SetLegacy(true);
    target.SetLegacySpace(from.LegacySpace());
    target.SetLegacyIndent(from.LegacyIndent());
  }
}

int32_t RtfListConverter::FindAbstractListById(int32_t id) const {
  auto it = abstractListById_.find(id);
  return it == abstractListById_.end() ? -1 : it->second;
}

int32_t RtfListConverter::GetStyleIndexByListId(int32_t listId) const {
  auto it = styleCrossTable_.find(listId);
  return it == styleCrossTable_.end() ? -1 : it->second;
}

int32_t RtfListConverter::AddNumberingList(std::unique_ptr<NumberingList> list) {
  wp::DocumentModel& model = *importer_->DocumentModel();
  model.AddNumberingListUsingHistory(std::move(list));
  // The new list is taken to be the last one, so the index must be read right after adding.
  return model.NumberingLists().Count() - 1;
}

// Handles only overrides whose definition introduced a style; their own level changes are not
// applied. If several name the same definition, each gets a numbering list and the style ends up
// with the last one.
void RtfListConverter::ConvertStyleLinkedOverrides(
    const std::vector<std::unique_ptr<RtfNumberingListOverride>>& overrides) {
  wp::DocumentModel& model = *importer_->DocumentModel();
  for (const auto& entry : overrides) {
    const int32_t abstractIndex = FindAbstractListById(entry->ListId);
    if (abstractIndex < 0) continue;
    const int32_t styleIndex =
        model.AbstractNumberingLists().GetItem(abstractIndex)->StyleLinkIndex();
    if (styleIndex < 0) continue;
    const int32_t index =
        AddNumberingList(std::make_unique<NumberingList>(&model, kModelListLevels, abstractIndex));
    // The id follows from the position, which is known only once the list is added: index 0 gets
    // id 1.
    model.NumberingLists().GetItem(index)->SetId(index + 1);
    importer_->ListOverrideIndexToNumberingListIndexMap()[entry->ID] = index;
    model.NumberingListStyles().GetItem(styleIndex)->SetNumberingListIndex(index);
  }
}

// Serves the styles that no override has given a numbering list. These lists get no entry in the
// importer's map, as no override number stands for them.
void RtfListConverter::CreateNumberingListsForListStyles() {
  wp::DocumentModel& model = *importer_->DocumentModel();
  AbstractNumberingListCollection& abstracts = model.AbstractNumberingLists();
  std::unordered_map<int32_t, int32_t> byStyleLink;
  // Definitions without a style share a negative key, which the lookup below never asks for
  // because s starts at 0.
  for (int32_t i = 0; i < abstracts.Count(); ++i)
    byStyleLink.emplace(abstracts.GetItem(i)->StyleLinkIndex(), i);
  NumberingListStyleCollection& styles = model.NumberingListStyles();
  for (int32_t s = 0; s < styles.Count(); ++s) {
    NumberingListStyle* style = styles.GetItem(s);
    if (style->NumberingListIndex() >= 0) continue;
    auto found = byStyleLink.find(s);
    if (found == byStyleLink.end()) continue;
    style->SetNumberingListIndex(
        AddNumberingList(std::make_unique<NumberingList>(&model, kModelListLevels, found->second)));
  }
}

void RtfListConverter::ConvertOverrides(
    const std::vector<std::unique_ptr<RtfNumberingListOverride>>& overrides) {
  wp::DocumentModel& model = *importer_->DocumentModel();
  for (const auto& entry : overrides) {
    const int32_t abstractIndex = FindAbstractListById(entry->ListId);
    if (abstractIndex < 0) continue;
    // Definitions with a style link were handled in the earlier step; converting them again would
    // add a second list and redirect the map entry.
    if (model.AbstractNumberingLists().GetItem(abstractIndex)->StyleLinkIndex() >= 0) continue;
    auto list = std::make_unique<NumberingList>(&model, kModelListLevels, abstractIndex);
    ConvertRtfOverrideToNumbering(*list, *entry);
    const int32_t index = AddNumberingList(std::move(list));
    importer_->ListOverrideIndexToNumberingListIndexMap()[entry->ID] = index;
    model.NumberingLists().GetItem(index)->SetId(index + 1);
  }
}

// Matches override levels to list levels by position. A format override with a level replaces the
// whole level, a start override alone adjusts the existing one, and an entry with neither leaves
// the definition's level in force.
void RtfListConverter::ConvertRtfOverrideToNumbering(NumberingList& list,
                                                     const RtfNumberingListOverride& entry) {
  wp::DocumentModel* model = importer_->DocumentModel();
  const size_t count = std::min(entry.Levels.size(), static_cast<size_t>(kModelListLevels));
  for (size_t i = 0; i < count; ++i) {
    const RtfListOverrideLevel& overrideLevel = *entry.Levels[i];
    const auto index = static_cast<int32_t>(i);
    if (overrideLevel.OverrideFormat && overrideLevel.Level) {
      RtfListLevel& from = *overrideLevel.Level;
      auto level = std::make_unique<OverrideListLevel>(model);
      ListLevelProperties& properties = level->GetListLevelProperties();
      properties.BeginInit();
      // The definition's values go in first, so whatever the override does not copy is kept. With
      // a definition starting at 3 and an override level starting at 1, the result starts at 1 if
      // OverrideStartAt is set and at 3 if not.
      properties.CopyFrom(list.Levels().GetItem(index)->GetListLevelProperties());
      level->GetCharacterProperties().CopyFrom(from.GetCharacterProperties());
      level->GetParagraphProperties().CopyFrom(from.GetParagraphProperties());
      CopyListLevelProperties(from, properties, overrideLevel.OverrideStartAt, true);
      properties.EndInit();
      if (overrideLevel.OverrideStartAt) level->SetOverrideStart(true);
      // The list takes the level over here, so level and properties must not be used afterwards;
      // EndInit therefore comes first.
      list.SetLevel(index, std::move(level));
    } else if (overrideLevel.OverrideStartAt) {
      // Only the start counts (a format override without a level has nothing to copy): the
      // group's own \levelstartat, else that of a level read in the group, which is where
      // some writers put it. A start never given (or below 0) leaves the definition's.
      int32_t start = overrideLevel.StartAt;
      // INT32_MIN marks a start that was not given. Then a level starting at 5 yields 5, and
      // without a level the value stays negative and the entry is skipped. Another negative start,
      // such as -2, is skipped without looking at the level.
      if (start == INT32_MIN && overrideLevel.Level)
        start = overrideLevel.Level->GetListLevelProperties().Start();
      if (start < 0) continue;
      // Only a level that still refers to the definition can take a new start this way; for
      // another kind the cast gives null and nothing changes.
      if (auto* reference =
              dynamic_cast<NumberingListReferenceLevel*>(list.Levels().GetItem(index))) {
        reference->SetOverrideStart(true);
        reference->SetNewStart(start);
      }
    }
  }
}

}  // namespace qv::wp
