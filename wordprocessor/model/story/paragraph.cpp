// The full model's paragraph: numbering membership and list-number text; the main content
// type.
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/base/layout_boxes.h"

#include "core/exception.h"

#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/last_paragraph_history_items.h"
#include "wordprocessor/model/numbering/display_format.h"
#include "wordprocessor/model/numbering/number_converters.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

Paragraph::Paragraph(CustomPieceTable* pieceTable) : SimpleParagraph(pieceTable) {}

std::unique_ptr<SimpleParagraphBoxCollection> Paragraph::CreateBoxCollection() const {
  return std::make_unique<ParagraphBoxCollection>();
}

namespace paragraph_impl {

// A list membership changed: the list numbers of this and every later paragraph may change.
void ApplyNumberingChangeActions(Paragraph& paragraph) {
  using A = DocumentModelChangeAction;
  // The range starts at this paragraph's first run and is left open at INT32_MAX, not ended at its
  // last run, because a counter that moves here also moves the numbers of list items further down
  // the story.
  paragraph.PieceTable()->ApplyChangesCore(
      {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout, A::ResetSelectionLayout,
       A::ForceResetHorizontalRuler},
      paragraph.FirstRunIndex(), INT32_MAX);
}

}  // namespace paragraph_impl

// Narrows the base class's model with an unchecked cast, so this class must only be used in a
// story whose model is the full DocumentModel.
wp::DocumentModel* Paragraph::DocumentModel() const {
  return static_cast<wp::DocumentModel*>(SimpleParagraph::DocumentModel());
}

// Gives nullptr when the story is not a full PieceTable as well as when the cell manager has no
// cell for this index. Callers treat both the same way, as a paragraph outside any table.
CustomTableCell* Paragraph::GetCellCore() const {
  const wp::PieceTable* pieceTable = AsFullStory(PieceTable());
  if (!pieceTable) return nullptr;
  return pieceTable->GetTableCellsManager().GetCell(Index());
}

// Resolves list membership in two steps. An own index of 0 or more wins, and an own -2 is an
// explicit opt-out that blocks inheritance; any other negative value defers to the style. With a
// style on list 3, an own index of -1 yields 3, while -2 yields -2, which IsInList then reads as
// no list.
int32_t Paragraph::GetNumberingListIndex() const {
  const int32_t own = GetOwnNumberingListIndex();
  if (own >= 0 || own == -2) return own;
  ParagraphStyle* style = GetParagraphStyle();
  return style ? style->GetNumberingListIndex() : own;
}

// The level must come from the same source as the list index. Once the paragraph has its own list,
// the style's level is ignored; otherwise the style's level is used and the own level is just the
// fallback for a missing style.
int32_t Paragraph::GetListLevelIndex() const {
  if (GetOwnNumberingListIndex() >= 0) return GetOwnListLevelIndex();
  ParagraphStyle* style = GetParagraphStyle();
  return style ? style->GetListLevelIndex() : GetOwnListLevelIndex();
}

// IsInList has already range-checked both indexes, which is what makes the two unchecked GetItem
// calls valid. A level whose format is None also gives nullptr, so such a level adds no tabs,
// paragraph properties or number formatting through the methods built on this one.
AbstractListLevel* Paragraph::GetCurrentListLevel() const {
  if (!IsInList()) return nullptr;
  const ListLevelCollection& levels =
      DocumentModel()->NumberingLists().GetItem(GetNumberingListIndex())->Levels();
  return levels.GetItem(GetListLevelIndex());
}

ParagraphProperties* Paragraph::GetListLevelParagraphProperties() const {
  AbstractListLevel* level = GetCurrentListLevel();
  return level ? &level->GetParagraphProperties() : nullptr;
}

// Returns level properties just for a list set on the paragraph itself. A list inherited from the
// style gives nullptr, because it is already determined by the style index in the merge cache key.
ParagraphProperties* Paragraph::GetOwnListLevelParagraphProperties() const {
  return IsInNonStyleList() ? GetListLevelParagraphProperties() : nullptr;
}

// -1 stands for "no own list level" and is a regular key value in
// TryUseParentMergedCachedResultCore, so it has to stay distinct from real property indexes.
int32_t Paragraph::GetOwnListLevelParagraphPropertiesIndex() const {
  const ParagraphProperties* properties = GetOwnListLevelParagraphProperties();
  return properties ? properties->Index() : -1;
}

String Paragraph::GetListLevelSeparator() const {
  AbstractListLevel* level = GetCurrentListLevel();
  if (!level) return {};
  // A zero character means the level has no separator. It is turned into an empty string so that
  // no NUL character ends up in the text.
  const char16_t separator = level->GetListLevelProperties().Separator();
  return separator == 0 ? String() : String(1, separator);
}

int32_t Paragraph::GetTableStyleIndex() const {
  const auto* cell = dynamic_cast<const TableCell*>(GetCellCore());
  return cell ? cell->GetTable()->StyleIndex() : -1;
}

int32_t Paragraph::GetTableStyleCharacterPropertiesIndex() const {
  const auto* cell = dynamic_cast<const TableCell*>(GetCellCore());
  const TableStyle* style = cell ? cell->GetTable()->GetTableStyle() : nullptr;
  return style ? style->GetCharacterProperties().Index() : -1;
}

// Spacing before collapses to 0 when this paragraph asks for contextual spacing and the previous
// one has the same style index. Just this paragraph's flag counts here, not the neighbour's. For
// example, with style 4 on both and a spacing of 200 the result is 0; with style 5 on the previous
// one it stays 200.
int32_t Paragraph::ContextualSpacingBefore() const {
  // The index test comes first so that the first paragraph does not look up item -1.
  if (Index() > 0 && ContextualSpacing()) {
    const SimpleParagraph* previous = PieceTable()->Paragraphs().GetItem(Index() - 1);
    if (previous->ParagraphStyleIndex() == ParagraphStyleIndex()) return 0;
  }
  return SpacingBefore();
}

int32_t Paragraph::ContextualSpacingAfter() const {
  // Mirrors the test in ContextualSpacingBefore: IsLast keeps the lookup of Index() + 1 inside the
  // collection.
  if (!IsLast() && ContextualSpacing()) {
    const SimpleParagraph* next = PieceTable()->Paragraphs().GetItem(Index() + 1);
    if (next->ParagraphStyleIndex() == ParagraphStyleIndex()) return 0;
  }
  return SpacingAfter();
}

std::unique_ptr<TabFormattingInfo> Paragraph::GetTabs() const {
  return Tabs().Info().Merge(*GetParentTabs());
}

// Layers the tabs below the paragraph's own: list level first, then style. GetTabs puts the own
// tabs on top of this result, so the full order is paragraph, list level, style. An empty level
// collection is skipped and the style tabs are returned as they are.
std::unique_ptr<TabFormattingInfo> Paragraph::GetParentTabs() const {
  std::unique_ptr<TabFormattingInfo> styleTabs = GetParagraphStyle()->GetTabs();
  AbstractListLevel* level = GetCurrentListLevel();
  if (!level || level->Tabs().Info().Count() == 0) return styleTabs;
  return level->Tabs().Info().Merge(*styleTabs);
}

std::unique_ptr<TabFormattingInfo> Paragraph::GetListLevelTabs() const {
  AbstractListLevel* level = GetCurrentListLevel();
  return level ? CloneAs(level->Tabs().Info()) : nullptr;
}

// Builds the formatting of the list number itself: the level's character properties come first and
// the formatting of the paragraph's last run fills in what the level leaves open. Returns nullptr
// when there is no current level.
std::unique_ptr<MergedCharacterProperties> Paragraph::GetNumerationCharacterProperties() const {
  using O = RichTextUsedCharacterFormattingOption;
  AbstractListLevel* level = GetCurrentListLevel();
  if (!level) return nullptr;
  auto result = std::make_unique<MergedCharacterProperties>(level->GetCharacterProperties());
  std::unique_ptr<MergedCharacterProperties> mark =
      PieceTable()->Runs().GetItem(LastRunIndex())->GetMergedCharacterProperties();
  CharacterFormattingOptions& options = mark->Options();
  // Clearing the use flag, not the value, keeps the last run's underline out of the merge, so an
  // underlined paragraph end does not underline the number. An underline set on the level itself
  // still applies.
  options.SetValue(O::UseFontUnderlineType, false);
  // Bullets also ignore bold and italic from the last run; ordinary numbers do take them over.
  if (level->BulletLevel()) {
    options.SetValue(O::UseFontBold, false);
    options.SetValue(O::UseFontItalic, false);
  }
  result->Merge(*mark);
  return result;
}

int32_t Paragraph::GetNumerationFontCacheIndex() const {
  const std::unique_ptr<MergedCharacterProperties> properties = GetNumerationCharacterProperties();
  if (!properties) return -1;
  const CharacterFormattingInfo& info = properties->Info();
  const FontCacheStyle style =
      info.FontBold() ? (info.FontItalic() ? FontCacheStyle::BoldItalic : FontCacheStyle::Bold)
                      : (info.FontItalic() ? FontCacheStyle::Italic : FontCacheStyle::Regular);
  return DocumentModel()->GetFontCache()->CalcFontIndex(info.FontName(), info.DoubleFontSize(),
                                                        style, info.Script());
}

// The pointer refers to an item held by the model's font cache, so the caller must not delete it.
// It is nullptr when the paragraph has no current list level.
const FontInfo* Paragraph::GetNumerationFontInfo() const {
  const int32_t index = GetNumerationFontCacheIndex();
  return index < 0 ? nullptr : &DocumentModel()->GetFontCache()->GetItem(index);
}

void Paragraph::CreateNumberingList(wp::DocumentModel*, int32_t) const {
  throw core::NotImplementedException(u"Not implemented");
}

// Copies this paragraph's formatting to the copy manager's target position; run content is not
// handled here. Both a full target model and a full target story are required, otherwise an
// internal error is raised.
Paragraph* Paragraph::Copy(DocumentModelCopyManager& copyManager) {
  wp::DocumentModel* targetModel = copyManager.FullTargetModel();
  wp::PieceTable* target = copyManager.FullTargetPieceTable();
  if (!targetModel || !target) RaiseInternalError();
  const DocumentModelPosition& position = copyManager.TargetPosition();
  // When the target does not allow new paragraphs nothing is inserted, and the paragraph already
  // at the target index receives the formatting instead.
  if (targetModel->DocumentCapabilities()->ParagraphsAllowed())
    target->InsertParagraphInRange(position.ParagraphIndex, position.LogPosition);
  auto* result = static_cast<Paragraph*>(target->Paragraphs().GetItem(position.ParagraphIndex));
  CopyFrom(targetModel, *result, &copyManager);
  return result;
}

// Transfers each aspect separately, gated by the capabilities of the result's own model, so a
// restricted target keeps its current value for anything it disallows. A null copyManager is valid
// and selects the direct copy paths.
void Paragraph::CopyFrom(wp::DocumentModel* targetModel, Paragraph& result,
                         DocumentModelCopyManager* copyManager) {
  const DocumentCapabilitiesOptions& capabilities = *result.DocumentModel()->DocumentCapabilities();
  if (capabilities.ParagraphFormattingAllowed() && copyManager) {
    copyManager->CopyParagraphFormatting(GetParagraphProperties(), result.GetParagraphProperties());
  } else if (capabilities.ParagraphFormattingAllowed()) {
    // By value: the target's cache holds other indexes.
    const ParagraphFormattingBase& record = GetParagraphProperties().Info();
    result.GetParagraphProperties().CopyFrom(
        MergedParagraphProperties(*record.Info(), record.Options()));
  }
  if (capabilities.ParagraphTabsAllowed()) result.SetOwnTabs(*GetOwnTabs());
  // Style indexes belong to one model, so the style is first brought into the target and the index
  // found there is assigned. The copy manager does this only if it works on the same target model;
  // otherwise the style copies itself.
  if (capabilities.ParagraphStyleAllowed())
    result.SetParagraphStyleIndex(copyManager && copyManager->TargetModel() == targetModel
                                      ? copyManager->CopyParagraphStyle(*GetParagraphStyle())
                                      : GetParagraphStyle()->Copy(targetModel));
  // An own list or an explicit opt-out (-2) is copied as membership. A list that comes from the
  // style is not written to the paragraph, since the copied style stands for it; in that case just
  // the computed number text is stored, provided the target story keeps a map of precalculated
  // texts.
  if (IsInNonStyleList() || GetOwnNumberingListIndex() == -2) {
    CopyNumberingListProperties(result);
  } else if (NumberingListTexts* texts = static_cast<wp::PieceTable*>(result.PieceTable())
                                             ->PreCalculatedNumberingListTexts()) {
    if (GetOwnNumberingListIndex() == -1 && GetParagraphStyle()->GetNumberingListIndex() >= 0)
      (*texts)[&result] = GetNumberingListText();
  }
  if (HasFrameProperties() && capabilities.ParagraphFramesAllowed()) {
    // The frame object must exist before its properties can be filled. A source without a frame
    // leaves the target's frame untouched.
    if (!result.HasFrameProperties()) result.CreateFrameProperties();
    result.GetFrameProperties()->CopyFrom(MergedFrameProperties(*GetFrameProperties()));
  }
}

// Does nothing unless the target allows all three kinds of numbering; one disallowed kind is
// enough to skip the copy.
void Paragraph::CopyNumberingListProperties(Paragraph& target) {
  wp::DocumentModel* targetModel = target.DocumentModel();
  if (!targetModel->IsBulletedNumberingAllowed() || !targetModel->IsSimpleNumberingAllowed() ||
      !targetModel->IsMultilevelNumberingAllowed())
    return;
  auto* targetStory = static_cast<wp::PieceTable*>(target.PieceTable());
  // Existing own membership is removed before the new one is added. This happens before the index
  // translation, so if that finds no list the target ends up without an own list.
  if (target.IsInNonStyleList()) targetStory->RemoveNumberingFromParagraph(&target);
  // -2 is a marker and not a position in the list collection, so it is passed on as it is and must
  // not go through GetNumberingListIndex.
  if (GetOwnNumberingListIndex() == -2) {
    targetStory->AddNumberingListToParagraph(target, -2, GetOwnListLevelIndex());
    return;
  }
  // List indexes are local to a model: list 2 here may sit at index 5 in the target. The call
  // translates the source index into the target's numbering, and a negative result ends the copy.
  const int32_t listIndex =
      DocumentModel()->GetNumberingListIndex(targetModel, GetOwnNumberingListIndex(), INT32_MAX);
  if (listIndex < 0) return;
  targetStory->AddNumberingListToParagraph(target, listIndex, GetOwnListLevelIndex());
  // The text is computed from the source paragraph, with its counters, but stored under the target
  // paragraph, because the map is keyed by paragraph pointer.
  if (NumberingListTexts* texts = targetStory->PreCalculatedNumberingListTexts())
    (*texts)[&target] = GetNumberingListText();
}

bool Paragraph::ShouldExportNumbering() const {
  int32_t listIndex = GetNumberingListIndex();
  // An opted-out paragraph is judged by its style's list, unlike in IsInList, where -2 counts as
  // no list. With own index -2 and style list 3, the answer depends on the type of list 3.
  if (listIndex == -2) {
    ParagraphStyle* style = GetParagraphStyle();
    listIndex = style ? style->GetNumberingListIndex() : -1;
  }
  const NumberingListCollection& lists = DocumentModel()->NumberingLists();
  if (listIndex < 0 || listIndex >= lists.Count()) return false;
  const AbstractNumberingList* list = lists.GetItem(listIndex)->GetAbstractNumberingList();
  if (!list) return false;
  // The list's type selects which numbering capability decides. Multilevel leaves the switch and
  // is answered by the final return.
  switch (NumberingListHelper::GetListType(*list)) {
    case RichTextNumberingType::Simple:
      return DocumentModel()->IsSimpleNumberingAllowed();
    case RichTextNumberingType::Bullet:
      return DocumentModel()->IsBulletedNumberingAllowed();
    case RichTextNumberingType::MultiLevel:
      break;
  }
  return DocumentModel()->IsMultilevelNumberingAllowed();
}

std::unique_ptr<MergedParagraphProperties> Paragraph::GetParentMergedParagraphProperties() const {
  return GetParentMergedWithTableStyleParagraphProperties(false, nullptr);
}

// Merges everything that lies beneath the paragraph's own properties, from the most specific
// source to the least: list level and style, then cell, table, and document defaults. The order
// matters because a source merged earlier takes precedence over a later one.
std::unique_ptr<MergedParagraphProperties>
Paragraph::GetParentMergedWithTableStyleParagraphProperties(bool useSpecialTableStyle,
                                                            TableStyle* tableStyle) const {
  ParagraphStyle* style = GetParagraphStyle();
  const ParagraphProperties* level = GetListLevelParagraphProperties();
  std::unique_ptr<MergedParagraphProperties> merged;
  // Where the list comes from decides who wins. A list set on the paragraph outranks the style, so
  // the level's indents beat the style's; a list inherited through the style ranks below it, and
  // the level just fills gaps.
  if (level && IsInNonStyleList()) {
    merged = std::make_unique<MergedParagraphProperties>(*level);
    if (style) merged->Merge(*style->GetMergedParagraphProperties());
  } else {
    merged = style ? style->GetMergedParagraphProperties()
                   : std::make_unique<MergedParagraphProperties>();
    if (level) merged->Merge(*level);
  }
  if (const auto* cell = dynamic_cast<const TableCell*>(GetCellCore())) {
    merged->Merge(*cell->GetMergedParagraphProperties());
    // With useSpecialTableStyle set, the given table style replaces the table's own lookup. If
    // tableStyle is null in that mode, the table adds nothing, though the cell's properties have
    // still been merged.
    if (!useSpecialTableStyle)
      merged->Merge(*cell->GetTable()->GetMergedParagraphProperties(*cell));
    else if (tableStyle)
      merged->Merge(*cell->GetTable()->GetMergedParagraphProperties(*tableStyle, *cell));
  }
  // Defaults go last so that they fill just the options no earlier source has set.
  merged->Merge(DocumentModel()->DefaultParagraphProperties());
  return merged;
}

std::unique_ptr<MergedCharacterProperties> Paragraph::GetMergedCharacterProperties() const {
  return GetMergedCharacterProperties(false, nullptr);
}

// Follows the same layering as the paragraph version: style, cell, table, defaults. The list level
// takes no part, since its character properties format the number and not the text; see
// GetNumerationCharacterProperties.
std::unique_ptr<MergedCharacterProperties> Paragraph::GetMergedCharacterProperties(
    bool useSpecialTableStyle, TableStyle* tableStyle) const {
  ParagraphStyle* style = GetParagraphStyle();
  std::unique_ptr<MergedCharacterProperties> merged =
      style ? style->GetMergedCharacterProperties() : std::make_unique<MergedCharacterProperties>();
  if (const auto* cell = dynamic_cast<const TableCell*>(GetCellCore())) {
    merged->Merge(*cell->GetMergedCharacterProperties());
    if (!useSpecialTableStyle)
      merged->Merge(*cell->GetTable()->GetMergedCharacterProperties(*cell));
    else if (tableStyle)
      merged->Merge(*cell->GetTable()->GetMergedCharacterProperties(*cell, *tableStyle));
  }
  merged->Merge(DocumentModel()->DefaultCharacterProperties());
  return merged;
}

bool Paragraph::TryUseParentMergedCachedResult(
    ParagraphMergedParagraphPropertiesCachedResult& cached,
    int32_t tableStyleParagraphPropertiesIndex) {
  return TryUseParentMergedCachedResultCore(cached, GetOwnListLevelParagraphPropertiesIndex(),
                                            tableStyleParagraphPropertiesIndex);
}

// Compares the cache key and, on a mismatch, rewrites it at once. After false the key already
// describes this paragraph while the stored result is still the old one, so the caller must
// compute and store a new result. For example, a key with style 2 checked by a paragraph of style
// 3 becomes style 3 and returns false.
bool Paragraph::TryUseParentMergedCachedResultCore(
    ParagraphMergedParagraphPropertiesCachedResult& cached,
    int32_t ownListLevelParagraphPropertiesIndex, int32_t tableStyleParagraphPropertiesIndex) {
  // A negative ParagraphPropertiesIndex marks an entry that holds the parent merge alone. An entry
  // keyed with a real index also includes own properties and must not be reused here, even if all
  // other fields match.
  if (cached.ParagraphPropertiesIndex < 0 && cached.ParagraphStyleIndex == ParagraphStyleIndex() &&
      cached.OwnListLevelParagraphPropertiesIndex == ownListLevelParagraphPropertiesIndex &&
      cached.TableStyleParagraphPropertiesIndex == tableStyleParagraphPropertiesIndex)
    return true;
  cached.ParagraphPropertiesIndex = -1;
  cached.ParagraphStyleIndex = ParagraphStyleIndex();
  cached.OwnListLevelParagraphPropertiesIndex = ownListLevelParagraphPropertiesIndex;
  cached.TableStyleParagraphPropertiesIndex = tableStyleParagraphPropertiesIndex;
  return false;
}

bool Paragraph::MatchesMergedCachedResult(
    const ParagraphMergedCharacterPropertiesCachedResult& cached) const {
  // The cell is part of the key because cell and table properties flow into the merged character
  // properties: two paragraphs of the same style in different cells can differ.
  // StoreMergedCachedResult has to record the same field.
  return SimpleParagraph::MatchesMergedCachedResult(cached) && cached.TableCell == GetCellCore();
}

void Paragraph::StoreMergedCachedResult(ParagraphMergedCharacterPropertiesCachedResult& cached) {
  SimpleParagraph::StoreMergedCachedResult(cached);
  cached.TableCell = GetCellCore();
}

// Weaker than IsInList: it asks whether the list and level exist and accepts a level whose format
// is None.
bool Paragraph::HasListLevel() const {
  const int32_t listIndex = GetNumberingListIndex();
  const NumberingListCollection& lists = DocumentModel()->NumberingLists();
  if (listIndex < 0 || listIndex >= lists.Count()) return false;
  const int32_t levelIndex = GetListLevelIndex();
  return levelIndex >= 0 && levelIndex < lists.GetItem(listIndex)->Levels().Count();
}

// Both the "none" (-1) and opt-out (-2) values fail the range check. The list index is verified
// before the list is read, and the level index before the level is read; GetCurrentListLevel and
// GetNumberingListText rely on this.
bool Paragraph::IsInList() const {
  const int32_t listIndex = GetNumberingListIndex();
  const NumberingListCollection& lists = DocumentModel()->NumberingLists();
  if (listIndex < 0 || listIndex >= lists.Count()) return false;
  const ListLevelCollection& levels = lists.GetItem(listIndex)->Levels();
  const int32_t levelIndex = GetListLevelIndex();
  if (levelIndex < 0 || levelIndex >= levels.Count()) return false;
  return levels.GetItem(levelIndex)->GetListLevelProperties().Format() !=
         RichTextNumberingFormat::None;
}

wp::AbstractNumberingList* Paragraph::GetAbstractNumberingList() const {
  const int32_t listIndex = GetNumberingListIndex();
  const NumberingListCollection& lists = DocumentModel()->NumberingLists();
  if (listIndex < 0 || listIndex >= lists.Count()) return nullptr;
  return lists.GetItem(listIndex)->GetAbstractNumberingList();
}

int32_t Paragraph::GetAbstractNumberingListIndex() const {
  const int32_t listIndex = GetNumberingListIndex();
  const NumberingListCollection& lists = DocumentModel()->NumberingLists();
  if (listIndex < 0 || listIndex >= lists.Count()) return -1;
  return lists.GetItem(listIndex)->AbstractNumberingListIndex();
}

// The index is set first, then the cached formatting indexes are dropped, and only then is the
// change announced, so that whatever reacts to it does not see formatting merged for the old list.
void Paragraph::ResetNumberingListIndex(int32_t index) {
  SetNumberingListIndexCore(index);
  ResetCachedIndices(ResetFormattingCacheType::All);
  if (Parent()) paragraph_impl::ApplyNumberingChangeActions(*this);
}

void Paragraph::SetListLevelIndex(int32_t index) {
  SetListLevelIndexCore(index);
  // The change is announced while the model is in an update lock and the paragraph has at least
  // one run; an empty run range would give the change no valid start.
  if (Parent() && DocumentModel()->IsUpdateLocked() && LastRunIndex() >= FirstRunIndex())
    paragraph_impl::ApplyNumberingChangeActions(*this);
}

// Looks the paragraph up by address in the story's optional text map. The result points into that
// map, so it is valid just as long as the entry stays there; nullptr means the text must be
// computed.
const String* Paragraph::PreCalculatedNumberingListText() const {
  const auto* story = dynamic_cast<const wp::PieceTable*>(PieceTable());
  const NumberingListTexts* texts = story ? story->PreCalculatedNumberingListTexts() : nullptr;
  if (!texts) return nullptr;
  const auto it = texts->find(this);
  return it == texts->end() ? nullptr : &it->second;
}

// A precalculated text wins even over the list check, so it is returned for a paragraph that is in
// no list. Otherwise the counters come from the story if it is a full PieceTable, or from a
// calculator created for this one call.
String Paragraph::GetNumberingListText() const {
  if (const String* text = PreCalculatedNumberingListText()) return *text;
  if (!IsInList()) return {};
  auto* story = dynamic_cast<wp::PieceTable*>(PieceTable());
  std::vector<int32_t> counters;
  if (story) {
    counters = story->GetRangeListCounters(*this);
  } else {
    NumberingListCountersCalculator calculator(GetAbstractNumberingList());
    counters = calculator.CalculateCounters(*this);
  }
  if (counters.empty()) return {};
  return GetNumberingListText(counters);
}

// Computes the text for given counters. Without a precalculated text the paragraph must have a
// valid list and level, since the indexes are not checked here; the overload without arguments
// checks IsInList first.
String Paragraph::GetNumberingListText(const std::vector<int32_t>& counters) const {
  if (const String* text = PreCalculatedNumberingListText()) return *text;
  NumberingList* list = DocumentModel()->NumberingLists().GetItem(GetNumberingListIndex());
  const ListLevelCollection& levels = list->Levels();
  AbstractListLevel* level = levels.GetItem(GetListLevelIndex());
  const ListLevelProperties& properties = level->GetListLevelProperties();
  String text = Format(properties.DisplayFormatString(), counters, levels, 1033,
                       properties.ConvertPreviousLevelNumberingToDecimal());
  // A bullet is a single character, so anything longer from the display format is cut to its first
  // one.
  if (level->BulletLevel() && text.size() > 1) text.resize(1);
  return text;
}

// Converts each level's counter to text in that level's format and then inserts the texts into the
// display string. Counters 2 and 3 on a Roman and a decimal level give "II" and "3"; with
// displayAllLevelsUsingArabicNumerals they give "2" and "3".
String Paragraph::Format(const String& formatString, const std::vector<int32_t>& counters,
                         const ListLevelCollection& levels, int32_t languageId,
                         bool displayAllLevelsUsingArabicNumerals) {
  using F = RichTextNumberingFormat;
  std::vector<String> texts;
  texts.reserve(counters.size());
  for (size_t i = 0; i < counters.size(); ++i) {
    F format = F::Decimal;
    // Counters beyond the last defined level keep the Decimal default, which avoids a lookup
    // outside the collection.
    if (static_cast<int32_t>(i) < levels.Count())
      format = levels.GetItem(static_cast<int32_t>(i))->GetListLevelProperties().Format();
    // DecimalZero is left alone because it already uses Arabic digits.
    if (displayAllLevelsUsingArabicNumerals && format != F::Decimal && format != F::DecimalZero)
      format = F::Decimal;
    texts.push_back(OrdinalBasedNumberConverter::CreateConverter(format, languageId)
                        ->ConvertNumber(counters[i]));
  }
  // A display string that cannot be formatted does not stop the caller: the text of the first
  // level's counter is used instead, or an empty string if there are no counters.
  try {
    return FormatDisplayString(formatString, texts.data(), texts.size());
  } catch (const core::Exception&) {
    return texts.empty() ? String() : texts.front();
  }
}

// The document model's capability queries.

bool DocumentModel::IsNumberingAllowed() const {
  return IsBulletedNumberingAllowed() || IsSimpleNumberingAllowed() ||
         IsMultilevelNumberingAllowed();
}

bool DocumentModel::IsMultilevelNumberingAllowed() const {
  return DocumentCapabilities()->Numbering().MultiLevelAllowed();
}

bool DocumentModel::IsBulletedNumberingAllowed() const {
  return DocumentCapabilities()->Numbering().BulletedAllowed();
}

bool DocumentModel::IsSimpleNumberingAllowed() const {
  return DocumentCapabilities()->Numbering().SimpleAllowed();
}

// Compares bulleted with simple numbering alone; multilevel numbering may still be allowed when
// this returns true. IsOnlySimpleNumberingAllowed works the same way.
bool DocumentModel::IsOnlyBulletedNumberingAllowed() const {
  return IsBulletedNumberingAllowed() && !IsSimpleNumberingAllowed();
}

bool DocumentModel::IsOnlySimpleNumberingAllowed() const {
  return IsSimpleNumberingAllowed() && !IsBulletedNumberingAllowed();
}

bool DocumentModel::IsHyperlinksAllowed() const {
  return DocumentCapabilities()->HyperlinksAllowed();
}

bool DocumentModel::IsInlinePicturesAllowed() const {
  return DocumentCapabilities()->InlinePicturesAllowed();
}

// Compares four general column settings with the cache's default item; one difference is enough.
// Widths of individual columns are not looked at.
bool DocumentModel::SectionColumnsDifferFromDefault(const Section& section) const {
  const ColumnsInfo& defaults = Cache().GetColumnsInfoCache().DefaultItem();
  const SectionColumns& columns = section.Columns();
  return columns.EqualWidthColumns() != defaults.EqualWidthColumns ||
         columns.ColumnCount() != defaults.ColumnCount || columns.Space() != defaults.Space ||
         columns.DrawVerticalSeparator() != defaults.DrawVerticalSeparator;
}

void MainContentType::FixLastParagraphOfLastSection(int32_t originalParagraphCount) {
  auto* pieceTable = static_cast<SimplePieceTable*>(PieceTable());
  // The work is done by a history item, not directly, so it goes through the model's history. The
  // paragraph count must be set before the item is moved into AddHistoryItem, which takes
  // ownership; Execute then runs on the pointer it returns.
  auto item = std::make_unique<FixLastParagraphOfLastSectionHistoryItem>(pieceTable);
  item->OriginalParagraphCount = originalParagraphCount;
  pieceTable->DocumentModel()->AddHistoryItem(std::move(item))->Execute();
}

void MainContentType::SetPageCount(int32_t pageCount) {
  static_cast<wp::DocumentModel*>(DocumentModel())->ExtendedDocumentProperties().Pages = pageCount;
}

}  // namespace qv::wp
