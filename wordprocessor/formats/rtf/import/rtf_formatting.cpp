// The importer's application of collected values to the model: paragraph and section marks
// with their formatting, numbering and frames, section values, and properties reduced to
// what differs from a parent.
#include <algorithm>

#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/safe_document_model_editor.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// ---- Style lookups ----

int32_t RtfImporter::GetCharacterStyleIndex(int32_t rtfCharacterStyleIndex) {
  // Style numbers of the file are not indexes of the model, so they go through a map. A number the
  // map does not hold gives 0, the first style of the collection.
  auto it = characterStyleCollectionIndex_.find(rtfCharacterStyleIndex);
  return it == characterStyleCollectionIndex_.end() ? 0 : it->second;
}

int32_t RtfImporter::GetParagraphStyleIndex(int32_t rtfParagraphStyleIndex) {
  auto it = paragraphStyleCollectionIndex_.find(rtfParagraphStyleIndex);
  return it == paragraphStyleCollectionIndex_.end() ? 0 : it->second;
}

int32_t RtfImporter::GetTableStyleIndex(int32_t rtfTableStyleIndex, int32_t fallback) {
  // Here the caller chooses what an unknown number gives, so it can tell a missing table style
  // from a real index 0.
  auto it = tableStyleCollectionIndex_.find(rtfTableStyleIndex);
  return it == tableStyleCollectionIndex_.end() ? fallback : it->second;
}

core::String RtfImporter::GetUserNameById(int32_t id) const {
  const std::vector<core::String>& names = documentProperties_->UserNames();
  // Ids count from 1: id 1 reads names[0], and with three names id 3 is the last valid one. Id 0,
  // a negative id or one past the end gives an empty name.
  if (id < 1 || id > static_cast<int32_t>(names.size())) return {};
  return names[static_cast<size_t>(id - 1)];
}

// The result is the complete set of values that text of this style starts from: the style's merged
// properties first, the document defaults last. An index outside the collection leaves just the
// defaults.
std::unique_ptr<MergedCharacterProperties> RtfImporter::GetStyleMergedCharacterProperties(
    int32_t rtfCharacterStyleIndex) {
  std::unique_ptr<MergedCharacterProperties> merged;
  CharacterStyleCollection& styles = documentModel_->CharacterStyles();
  const int32_t index = GetCharacterStyleIndex(rtfCharacterStyleIndex);
  if (index >= 0 && index < styles.Count())
    merged = styles.GetItem(index)->GetMergedCharacterProperties();
  else
    merged = std::make_unique<MergedCharacterProperties>();
  // The defaults are merged last, so they follow the style instead of coming before it.
  merged->Merge(documentModel_->DefaultCharacterProperties());
  return merged;
}

std::unique_ptr<MergedParagraphProperties> RtfImporter::GetStyleMergedParagraphProperties(
    int32_t rtfParagraphStyleIndex) {
  std::unique_ptr<MergedParagraphProperties> merged;
  ParagraphStyleCollection& styles = documentModel_->ParagraphStyles();
  const int32_t index = GetParagraphStyleIndex(rtfParagraphStyleIndex);
  if (index >= 0 && index < styles.Count())
    merged = styles.GetItem(index)->GetMergedParagraphProperties();
  else
    merged = std::make_unique<MergedParagraphProperties>();
  merged->Merge(documentModel_->DefaultParagraphProperties());
  return merged;
}

// Three sources are merged in a fixed order, from the nearest to the text to the most general:
// character style, paragraph style, document defaults. A style whose index is out of range is left
// out.
std::unique_ptr<MergedCharacterProperties> RtfImporter::GetStyleMergedParagraphCharacterProperties(
    int32_t rtfCharacterStyleIndex, int32_t rtfParagraphStyleIndex) {
  auto merged = std::make_unique<MergedCharacterProperties>();
  CharacterStyleCollection& characters = documentModel_->CharacterStyles();
  const int32_t character = GetCharacterStyleIndex(rtfCharacterStyleIndex);
  if (character >= 0 && character < characters.Count())
    merged->Merge(*characters.GetItem(character)->GetMergedCharacterProperties());
  ParagraphStyleCollection& paragraphs = documentModel_->ParagraphStyles();
  const int32_t paragraph = GetParagraphStyleIndex(rtfParagraphStyleIndex);
  if (paragraph >= 0 && paragraph < paragraphs.Count())
    merged->Merge(*paragraphs.GetItem(paragraph)->GetMergedCharacterProperties());
  merged->Merge(documentModel_->DefaultCharacterProperties());
  return merged;
}

namespace {

// The name map of a collection, filled on first use with the first style of each name.
void BuildStyleNames(const StyleCollectionBase& styles,
                     std::unordered_map<core::String, int32_t>& names, bool& built) {
  if (built) return;
  // A name that occurs twice keeps its first index, because emplace does not replace: with the
  // same name at 2 and 5 the map holds 2.
  for (int32_t i = 0; i < styles.Count(); ++i) names.emplace(styles.GetItem(i)->StyleName(), i);
  built = true;
}

}  // namespace

int32_t RtfImporter::GetOrCreateCharacterStyle(const core::String& name) {
  CharacterStyleCollection& styles = documentModel_->CharacterStyles();
  BuildStyleNames(styles, characterStyleNames_, characterStyleNamesBuilt_);
  auto found = characterStyleNames_.find(name);
  if (found != characterStyleNames_.end()) return found->second;
  const int32_t index = styles.Add(std::make_unique<CharacterStyle>(documentModel_, name));
  // The map is filled from the collection once and not refreshed, so the new style is entered by
  // hand. Without this a second request for the name would add a second style.
  characterStyleNames_.emplace(name, index);
  return index;
}

int32_t RtfImporter::GetOrCreateTableStyle(const core::String& name) {
  TableStyleCollection& styles = documentModel_->TableStyles();
  BuildStyleNames(styles, tableStyleNames_, tableStyleNamesBuilt_);
  auto found = tableStyleNames_.find(name);
  if (found != tableStyleNames_.end()) return found->second;
  const int32_t index = styles.Add(std::make_unique<TableStyle>(documentModel_, name));
  // As with character styles, the name is recorded at once so that the next lookup finds this
  // style.
  tableStyleNames_.emplace(name, index);
  return index;
}

// ---- Properties as differences from a parent ----

void RtfImporter::ApplyCharacterProperties(CharacterProperties& target,
                                           const CharacterFormattingInfo& info,
                                           const MergedCharacterProperties& parent, bool resetUse) {
  using O = RichTextUsedCharacterFormattingOption;
  // The values in info are compared with the parent, not with the target. If the parent is not
  // bold at size 20 and info is bold at size 20, just the bold value and its use flag are set.
  const CharacterFormattingInfo& base = parent.Info();
  const CharacterFormattingBase& current = target.Info();
  CharacterFormattingInfo result;
  // Starting from the target's current values keeps those for which info agrees with the parent.
  result.CopyFrom(*current.Info());
  // With resetUse the flags start empty and end up marking just the differences from the parent.
  // Without it, flags set earlier stay and new ones are added.
  CharacterFormattingOptions options =
      resetUse ? CharacterFormattingOptions::EmptyOptions() : current.Options();
  // Each value below is written together with its flag. A value without its flag would not be
  // marked as the target's own.
  const auto use = [&options](O option) { options.SetValue(option, true); };
  if (info.AllCaps() != base.AllCaps()) result.SetAllCaps(info.AllCaps()), use(O::UseAllCaps);
  if (info.Hidden() != base.Hidden()) result.SetHidden(info.Hidden()), use(O::UseHidden);
  if (info.FontBold() != base.FontBold()) result.SetFontBold(info.FontBold()), use(O::UseFontBold);
  if (info.FontItalic() != base.FontItalic())
    result.SetFontItalic(info.FontItalic()), use(O::UseFontItalic);
  if (!FontNamesEqual(info.FontName(), base.FontName()))
    result.SetFontName(info.FontName()), use(O::UseFontName);
  if (info.DoubleFontSize() != base.DoubleFontSize())
    result.SetDoubleFontSize(info.DoubleFontSize()), use(O::UseDoubleFontSize);
  if (info.FontUnderlineType() != base.FontUnderlineType())
    result.SetFontUnderlineType(info.FontUnderlineType()), use(O::UseFontUnderlineType);
  if (info.ForeColor() != base.ForeColor())
    result.SetForeColor(info.ForeColor()), use(O::UseForeColor);
  if (info.BackColor() != base.BackColor())
    result.SetBackColor(info.BackColor()), use(O::UseBackColor);
  if (info.Script() != base.Script()) result.SetScript(info.Script()), use(O::UseScript);
  if (info.StrikeoutColor() != base.StrikeoutColor())
    result.SetStrikeoutColor(info.StrikeoutColor()), use(O::UseStrikeoutColor);
  if (info.FontStrikeoutType() != base.FontStrikeoutType())
    result.SetFontStrikeoutType(info.FontStrikeoutType()), use(O::UseFontStrikeoutType);
  if (info.StrikeoutWordsOnly() != base.StrikeoutWordsOnly())
    result.SetStrikeoutWordsOnly(info.StrikeoutWordsOnly()), use(O::UseStrikeoutWordsOnly);
  if (info.UnderlineColor() != base.UnderlineColor())
    result.SetUnderlineColor(info.UnderlineColor()), use(O::UseUnderlineColor);
  if (info.UnderlineWordsOnly() != base.UnderlineWordsOnly())
    result.SetUnderlineWordsOnly(info.UnderlineWordsOnly()), use(O::UseUnderlineWordsOnly);
  if (info.NoProof() != base.NoProof()) result.SetNoProof(info.NoProof()), use(O::UseNoProof);
  // Both the flags and the values must match before the write is skipped, since clearing old flags
  // is a change even when the values are equal.
  if (options == current.Options() && result.Equals(*current.Info())) return;
  // The flags and values are replaced in one step, so the target does not pass through a
  // half-changed state.
  CharacterFormattingBase value(documentModel_->MainPieceTable(), options, &result, documentModel_);
  target.ReplaceInfo(value, target.BatchUpdateChangeActions());
}

void RtfImporter::ApplyParagraphProperties(ParagraphProperties& target,
                                           const ParagraphFormattingInfo& info,
                                           const MergedParagraphProperties& parent, bool resetUse) {
  using O = RichTextUsedParagraphFormattingOption;
  // This works like the character version: compare with the parent, start from the target's
  // values, and mark what differs.
  const ParagraphFormattingInfo& base = parent.Info();
  const ParagraphFormattingBase& current = target.Info();
  ParagraphFormattingInfo result;
  result.CopyFrom(*current.Info());
  ParagraphFormattingOptions options =
      resetUse ? ParagraphFormattingOptions::EmptyOptions() : current.Options();
  const auto use = [&options](O option) { options.SetValue(option, true); };
  if (info.Alignment() != base.Alignment())
    result.SetAlignment(info.Alignment()), use(O::UseAlignment);
  if (info.RightIndent() != base.RightIndent())
    result.SetRightIndent(info.RightIndent()), use(O::UseRightIndent);
  // Indent type and amount share one use flag, so a difference in either writes both. Writing one
  // alone would mark the pair as used with an old partner.
  if (info.FirstLineIndentType() != base.FirstLineIndentType() ||
      info.FirstLineIndent() != base.FirstLineIndent()) {
    result.SetFirstLineIndentType(info.FirstLineIndentType());
    result.SetFirstLineIndent(info.FirstLineIndent());
    use(O::UseFirstLineIndent);
  }
  if (info.LeftIndent() != base.LeftIndent())
    result.SetLeftIndent(info.LeftIndent()), use(O::UseLeftIndent);
// The macro builds the getter, the setter and the flag from one name, so a property can be listed
// below only if all three follow the same spelling. It is undefined again right after the list.
#define QV_RTF_APPLY_FLAG(Name)     \
  if (info.Name() != base.Name()) { \
    result.Set##Name(info.Name());  \
    use(O::Use##Name);              \
  }
  QV_RTF_APPLY_FLAG(SuppressHyphenation)
  QV_RTF_APPLY_FLAG(SuppressLineNumbers)
  QV_RTF_APPLY_FLAG(ContextualSpacing)
  QV_RTF_APPLY_FLAG(PageBreakBefore)
  QV_RTF_APPLY_FLAG(BeforeAutoSpacing)
  QV_RTF_APPLY_FLAG(AfterAutoSpacing)
  QV_RTF_APPLY_FLAG(KeepWithNext)
  QV_RTF_APPLY_FLAG(KeepLinesTogether)
  QV_RTF_APPLY_FLAG(WidowOrphanControl)
  QV_RTF_APPLY_FLAG(OutlineLevel)
  QV_RTF_APPLY_FLAG(BackColor)
  QV_RTF_APPLY_FLAG(SpacingBefore)
  QV_RTF_APPLY_FLAG(SpacingAfter)
#undef QV_RTF_APPLY_FLAG
  // Single lines are the same whatever value they carry (\sl240\slmult1 gives 1, no \sl 0).
  if (info.LineSpacingType() != base.LineSpacingType() ||
      (info.LineSpacingType() != RichTextParagraphLineSpacing::Single &&
       info.LineSpacing() != base.LineSpacing())) {
    // Type and value share a flag here too. Between two Single spacings the value is ignored; for
    // another type, 1 against 2 counts as a difference.
    result.SetLineSpacingType(info.LineSpacingType());
    result.SetLineSpacing(info.LineSpacing());
    use(O::UseLineSpacing);
  }
  // Borders are compared by content through IsEqual, one side at a time, so a paragraph can take
  // over three sides from its parent and set the fourth.
  if (!info.LeftBorder().IsEqual(&base.LeftBorder()))
    result.SetLeftBorder(info.LeftBorder()), use(O::UseLeftBorder);
  if (!info.RightBorder().IsEqual(&base.RightBorder()))
    result.SetRightBorder(info.RightBorder()), use(O::UseRightBorder);
  if (!info.TopBorder().IsEqual(&base.TopBorder()))
    result.SetTopBorder(info.TopBorder()), use(O::UseTopBorder);
  if (!info.BottomBorder().IsEqual(&base.BottomBorder()))
    result.SetBottomBorder(info.BottomBorder()), use(O::UseBottomBorder);
  // Nothing is replaced when neither flags nor values would change.
  if (options == current.Options() && result.Equals(*current.Info())) return;
  ParagraphFormattingBase value(documentModel_->MainPieceTable(), options, &result, documentModel_);
  target.ReplaceInfo(value, target.BatchUpdateChangeActions());
}

void RtfImporter::ApplyLineSpacing(RtfParagraphFormattingInfo& info) {
  info.ApplyLineSpacing(*GetUnitConverter());
}

void RtfImporter::ApplyParagraphProperties(ParagraphProperties& target, int32_t rtfParentStyleIndex,
                                           RtfParagraphFormattingInfo& info) {
  // The spacing has to be worked out first, because the comparison with the parent reads the final
  // spacing type and value.
  ApplyLineSpacing(info);
  std::unique_ptr<MergedParagraphProperties> parent =
      GetStyleMergedParagraphProperties(rtfParentStyleIndex);
  // Flags are reset, so the target keeps as its own just what differs from the parent style and
  // the document defaults.
  ApplyParagraphProperties(target, info, *parent, true);
}

void RtfImporter::ApplyTabs(TabProperties& target, int32_t rtfParentStyleIndex,
                            const TabFormattingInfo& tabs) {
  ParagraphStyleCollection& styles = documentModel_->ParagraphStyles();
  const int32_t index = GetParagraphStyleIndex(rtfParentStyleIndex);
  std::unique_ptr<TabFormattingInfo> parentTabs;
  // Without a valid parent style parentTabs stays null, and the tabs are then stored as they were
  // read.
  if (index >= 0 && index < styles.Count()) parentTabs = styles.GetItem(index)->GetTabs();
  std::unique_ptr<TabFormattingInfo> normalized;
  // The tabs are stored relative to those of the parent style, so they have to be normalized
  // against the same style the target will be based on.
  if (parentTabs) normalized = tabs.NormalizeTabs(*parentTabs);
  target.SetTabs(normalized ? *normalized : tabs);
}

void RtfImporter::ApplyParagraphFrameFormatting(FrameProperties& target,
                                                const ParagraphFrameFormattingInfo& info) {
  // Equal frame values share a cache index, so comparing two numbers is enough to tell whether
  // this frame repeats the last one.
  const int32_t cacheIndex =
      documentModel_->Cache().GetParagraphFrameFormattingInfoCache().GetItemIndex(info);
  // The second test keeps the shortcut off until a frame has really been written and its
  // properties index is known.
  if (cacheIndex == lastParagraphFrameFormattingCacheIndex_ &&
      lastParagraphFramePropertiesCacheIndex_ >= 0) {
    target.SetIndexInitial(lastParagraphFramePropertiesCacheIndex_);
    return;
  }
  ParagraphFrameFormattingBase value(documentModel_->MainPieceTable(), documentModel_, &info,
                                     ParagraphFrameFormattingOptions(131071));
  target.ReplaceInfo(value, target.BatchUpdateChangeActions());
  // Both indexes are recorded together and after ReplaceInfo, since target.Index() gives the new
  // value just then. Updating one alone would pair a frame with the properties of another.
  lastParagraphFrameFormattingCacheIndex_ = cacheIndex;
  lastParagraphFramePropertiesCacheIndex_ = target.Index();
}

// ---- Paragraph and section marks ----

namespace {

// A mark at the input position with the position's character formatting; the position moves
// to the start of the paragraph after it.
void InsertParagraphMark(wp::PieceTable& pieceTable, RtfInputPosition& position, bool section) {
  // Both values are read before the insert and set from these copies afterwards. A mark at
  // position 20 in paragraph 4 leaves the input at position 21 in paragraph 5.
  const int32_t paragraphIndex = position.ParagraphIndex();
  const int32_t logPosition = position.LogPosition();
  const int32_t runIndex =
      section ? pieceTable.InsertSectionParagraphCore(paragraphIndex, logPosition, false)
              : pieceTable.InsertParagraphCore(paragraphIndex, logPosition, false);
  // The mark is a run of its own and needs the character formatting of the input position, like
  // text does.
  pieceTable.Runs().GetItem(runIndex)->ApplyFormatting(position, false);
  position.SetLogPosition(logPosition + 1);
  position.SetParagraphIndex(paragraphIndex + 1);
}

// Levels of the model's lists are 0 to 8: a level read outside them is level 0.
int32_t ClampListLevel(int32_t level) {
  // A level outside the range is not moved to the nearest end: 9 gives 0, not 8.
  return level < 0 || level > 8 ? 0 : level;
}

}  // namespace

void RtfImporter::InsertParagraph() {
  RtfInputPosition& position = Position();
  // When deleted text is ignored the mark is dropped too, so the text after it continues the same
  // paragraph and the position does not move.
  if (position.GetRtfFormattingInfo().Deleted() && options_->IgnoreDeletedText()) return;
  // The index is kept because inserting the mark moves the position on to the next paragraph,
  // while the formatting below belongs to the one just ended.
  const int32_t paragraphIndex = position.ParagraphIndex();
  // Line spacing is worked out before the values are compared with those of the last paragraph or
  // written to the model.
  position.EditParagraphFormattingInfo().ApplyLineSpacing(*GetUnitConverter());
  wp::PieceTable& pieceTable = *PieceTable();
  if (position.UseLowAnsiCharactersFontName()) {
    CharacterFormattingBase& formatting = position.CharacterFormatting();
    // The mark is formatted from the position, so the font is swapped for the insert and put back
    // afterwards. Otherwise the text that follows would keep the substitute font.
    const core::String font = formatting.FontName();
    formatting.SetFontName(position.LowAnsiCharactersFontName());
    InsertParagraphMark(pieceTable, position, false);
    formatting.SetFontName(font);
  } else {
    InsertParagraphMark(pieceTable, position, false);
  }
  // Formatting goes first because it sets the paragraph style, and ApplyParagraphFrame compares
  // the frame with that style's frame.
  ApplyParagraphFormatting(paragraphIndex, false);
  ApplyParagraphFrame(paragraphIndex);
}

void RtfImporter::InsertSection() {
  RtfInputPosition& position = Position();
  const int32_t paragraphIndex = position.ParagraphIndex();
  // The transaction lives until the method returns, so the insert and the formatting that follows
  // lie within its scope.
  HistoryTransaction transaction(documentModel_->History());
  position.EditParagraphFormattingInfo().ApplyLineSpacing(*GetUnitConverter());
  wp::PieceTable& pieceTable = *PieceTable();
  const int32_t logPosition = position.LogPosition();
  SafeDocumentModelEditor(documentModel_).InsertSectionCore(paragraphIndex, logPosition, false);
  // The insert gives no run index to use here, so the mark is found as the last run of the
  // paragraph it has just ended.
  const SimpleParagraph* paragraph = pieceTable.Paragraphs().GetItem(paragraphIndex);
  pieceTable.Runs().GetItem(paragraph->LastRunIndex())->ApplyFormatting(position, false);
  // The section mark takes one position, as a paragraph mark does, and the input goes on in the
  // paragraph after it.
  position.SetLogPosition(logPosition + 1);
  position.SetParagraphIndex(paragraphIndex + 1);
  // The flag tells the formatting that a section break ended the paragraph, which keeps an empty
  // one from being numbered.
  ApplyParagraphFormatting(paragraphIndex, true);
}

// Transfers the collected paragraph values in separate parts: style, formatting, numbering, tabs
// and table style. Line spacing must have been worked out by the caller. The style, lists and tabs
// are handled outside the formatting cache because they are not part of the values it compares.
void RtfImporter::ApplyParagraphFormatting(int32_t paragraphIndex, bool sectionBreak) {
  RtfInputPosition& position = Position();
  wp::PieceTable& pieceTable = *PieceTable();
  auto* paragraph = static_cast<Paragraph*>(pieceTable.Paragraphs().GetItem(paragraphIndex));
  const std::shared_ptr<RtfParagraphFormattingInfo>& info = position.ParagraphFormattingInfoPtr();
  // The paragraph was made by this load: its style changes without an undo step.
  if (paragraph->ParagraphStyleIndex() != info->StyleIndex)
    paragraph->SetParagraphStyleIndexCore(info->StyleIndex);
  ParagraphProperties& properties = paragraph->GetParagraphProperties();
  // Neighbouring paragraphs often have the same formatting, so the index stored for the last one
  // is reused. The pointer test is the quick case; otherwise the base values are compared, and two
  // paragraphs that differ just in style, list or tabs still share an index.
  if (lastParagraphFormatting_ && lastParagraphPropertiesCacheIndex_ >= 0 &&
      (lastParagraphFormatting_ == info ||
       lastParagraphFormatting_->ParagraphFormattingInfo::Equals(*info))) {
    properties.SetIndexInitial(lastParagraphPropertiesCacheIndex_);
  } else {
    ParagraphFormattingInfo plain;
    // The qualified copy takes the base part alone, leaving out the RTF extras such as the list
    // and style indexes.
    plain.ParagraphFormattingInfo::CopyFrom(*info);
    // Every option is marked as used, so the paragraph holds all its values itself. This differs
    // from ApplyParagraphProperties, which marks just the differences from a parent.
    ParagraphFormattingBase value(&pieceTable, ParagraphFormattingOptions::AllOptions(), &plain,
                                  documentModel_);
    properties.ReplaceInfo(value, properties.BatchUpdateChangeActions());
    // Shared: the position copies before it changes the values again.
    lastParagraphFormatting_ = info;
    // The index is read after ReplaceInfo, so it belongs to the values remembered in the line
    // above it.
    lastParagraphPropertiesCacheIndex_ = properties.Index();
  }

  if (documentModel_->IsNumberingAllowed()) {
    const int32_t list = info->NumberingListIndex;
    // Zero and up is a list of the model, and -2 is handed on as it is with level 0. Other
    // negative values mean that no list was given and lead to the branch below.
    if (list >= 0 || list == -2) {
      // An empty paragraph that merely carries a section break gets no number, which would
      // otherwise stand alone on a line without text.
      if (!(sectionBreak && paragraph->IsEmpty())) {
        if (list == -2)
          pieceTable.AddNumberingListToParagraph(*paragraph, -2, 0);
        else
          NumberParagraph(paragraphIndex, list, ClampListLevel(info->ListLevelIndex));
      }
    } else if (!position.CurrentOldListSkipNumbering) {
      // A paragraph without a list ends the old-style lists in progress, so both indexes go back
      // to -2. The skip flag keeps them for a paragraph that should not break the sequence.
      position.CurrentOldSimpleListIndex = -2;
      position.CurrentOldMultiLevelListIndex = -2;
    }
  }
  // Tabs are set for each paragraph, including one whose formatting index was reused.
  paragraph->SetOwnTabs(info->Tabs());
  // Zero stands for no table style here, so no entry is made. Other values are kept under the
  // paragraph's index, apart from its formatting.
  if (info->RtfTableStyleIndexForRowOrCell != 0)
    PieceTableInfo().ParagraphTableStyles()[paragraphIndex] = info->RtfTableStyleIndexForRowOrCell;
}

void RtfImporter::NumberParagraph(int32_t paragraphIndex, int32_t listIndex, int32_t levelIndex) {
  wp::PieceTable& pieceTable = *PieceTable();
  NumberingListCollection& lists = documentModel_->NumberingLists();
  // A list index the model does not have leaves the paragraph without a number instead of reading
  // outside the collection.
  if (listIndex < 0 || listIndex >= lists.Count()) return;
  auto* paragraph = static_cast<Paragraph*>(pieceTable.Paragraphs().GetItem(paragraphIndex));
  // Where multilevel numbering is not allowed the paragraph still joins the list, but at level 0:
  // level 3 becomes 0.
  pieceTable.AddNumberingListToParagraph(
      *paragraph, listIndex, documentModel_->IsMultilevelNumberingAllowed() ? levelIndex : 0);
}

// Chooses between three outcomes: the style's frame already fits, the paragraph needs a frame of
// its own, or it has to cancel the frame its style would give. It needs the paragraph's final
// style, so it runs after ApplyParagraphFormatting.
void RtfImporter::ApplyParagraphFrame(int32_t paragraphIndex) {
  if (!documentModel_->DocumentCapabilities()->ParagraphFramesAllowed()) return;
  RtfInputPosition& position = Position();
  auto* paragraph = static_cast<Paragraph*>(PieceTable()->Paragraphs().GetItem(paragraphIndex));
  if (const ParagraphFrameFormattingInfo* frame = position.ParagraphFrameFormattingInfo()) {
    // The mark is set as soon as a frame is read, even if the style already provides it and
    // nothing is written below.
    IsContainsParagraphFrame = true;
    std::unique_ptr<MergedFrameProperties> styleFrame;
    if (ParagraphStyle* style = paragraph->GetParagraphStyle())
      styleFrame = style->GetMergedFrameProperties();
    // An equal frame is left to the style, so the paragraph gets no frame properties of its own.
    if (styleFrame && styleFrame->Info().Equals(*frame)) return;
    // The properties are created first because the next line dereferences them.
    paragraph->CreateFrameProperties();
    ApplyParagraphFrameFormatting(*paragraph->GetFrameProperties(), *frame);
  } else if (ParagraphStyle* style = paragraph->GetParagraphStyle()) {
    // No frame was read but the style has one. The paragraph gets default frame properties so that
    // it does not take over the style's frame.
    if (style->GetMergedFrameProperties()) paragraph->SetDefaultFrameProperties();
  }
}

// The final paragraph is already in the piece table, so nothing is inserted and the position does
// not move. It is formatted in place, and its last run, the paragraph mark, takes the current
// character formatting.
void RtfImporter::ApplyFormattingToLastParagraph() {
  RtfInputPosition& position = Position();
  wp::PieceTable& pieceTable = *PieceTable();
  position.EditParagraphFormattingInfo().ApplyLineSpacing(*GetUnitConverter());
  const int32_t last = pieceTable.Paragraphs().Count() - 1;
  ApplyParagraphFormatting(last, false);
  const SimpleParagraph* paragraph = pieceTable.Paragraphs().GetItem(last);
  pieceTable.Runs().GetItem(paragraph->LastRunIndex())->ApplyFormatting(position, false);
}

void RtfImporter::ApplySectionFormatting(bool skipNumbering) {
  RtfInputPosition& position = Position();
  RtfSectionFormattingInfo& collected = position.SectionFormattingInfo();
  // The paper kind is checked before the page values are copied, so the section receives the
  // checked ones.
  collected.Page().ValidatePaperKind(*GetUnitConverter());
  SimpleSectionCollection* sections = documentModel_->Sections();
  // Without a section there is nothing to receive the values. The return also leaves the numbering
  // state as it was.
  if (sections->Count() == 0) return;
  // The collected values go to the last section, the one being read, so this has to run before the
  // next section is added.
  auto* section = static_cast<Section*>(sections->GetItem(sections->Count() - 1));
  section->Page().CopyFrom(collected.Page());
  section->Margins().CopyFrom(collected.Margins());
  section->PageNumbering().CopyFrom(collected.PageNumbering());
  section->GeneralSettings().CopyFrom(collected.GeneralSectionInfo());
  section->LineNumbering().CopyFrom(collected.LineNumbering());
  section->Columns().CopyFrom(collected.Columns());
  section->FootNote().CopyFrom(collected.FootNote());
  section->EndNote().CopyFrom(collected.EndNote());

  const RtfParagraphFormattingInfo& paragraphInfo = position.ParagraphFormattingInfo();
  // With numbering skipped, not allowed or absent, the old-style lists end at the section, just as
  // they do at a paragraph without a list.
  if (skipNumbering || paragraphInfo.NumberingListIndex < 0 ||
      !documentModel_->IsNumberingAllowed()) {
    position.CurrentOldSimpleListIndex = -2;
    position.CurrentOldMultiLevelListIndex = -2;
  } else {
    auto* paragraph =
        static_cast<Paragraph*>(PieceTable()->Paragraphs().GetItem(position.ParagraphIndex()));
    // A paragraph that already has a list keeps it, so it is not numbered twice.
    if (!paragraph->IsInList())
      NumberParagraph(position.ParagraphIndex(), paragraphInfo.NumberingListIndex,
                      ClampListLevel(paragraphInfo.ListLevelIndex));
  }

  const int32_t firstPageNumber = collected.PageNumbering().FirstPageNumber;
  // The first section, or one that asks for a restart, takes its own number: with 5 it starts at
  // page 5 and does not continue. A later section without a restart gets -1 and continues the
  // count. This replaces the page number copied above.
  if ((documentModel_->Sections()->Count() == 1 || collected.RestartPageNumbering) &&
      firstPageNumber >= 0) {
    section->PageNumbering().SetFirstPageNumber(firstPageNumber);
    section->PageNumbering().SetContinueNumbering(false);
  } else {
    section->PageNumbering().SetFirstPageNumber(-1);
    section->PageNumbering().SetContinueNumbering(true);
  }
}

// Gives the paragraph styles their lists after reading, as the file names a list by override
// number while the model needs an index. The styles, the lists and the override map have to be
// complete before this runs.
void RtfImporter::LinkParagraphStylesWithNumberingLists() {
  ParagraphStyleCollection& styles = documentModel_->ParagraphStyles();
  const int32_t listCount = documentModel_->NumberingLists().Count();
  for (int32_t i = 0; i < styles.Count(); ++i) {
    auto entry = paragraphStyleListOverrideIndexMap_.find(i);
    // Styles for which the file gave no list are left untouched.
    if (entry == paragraphStyleListOverrideIndexMap_.end()) continue;
    const int32_t overrideId = entry->second->RtfNumberingListIndex;
    ParagraphStyle* style = styles.GetItem(i);
    auto list = listOverrideIndexToNumberingListIndexMap_.find(overrideId);
    if (list == listOverrideIndexToNumberingListIndexMap_.end()) {
      // \ls0, which no override defines, switches off the list of the style's parent.
      if (overrideId == 0) style->SetNumberingListIndex(-2);
      // Another number that no override defines changes nothing, so the style keeps the list
      // setting it has.
      continue;
    }
    // The map may hold an index that the model's collection does not have; such a style is
    // skipped, so no style points outside the lists.
    if (list->second < 0 || list->second >= listCount) continue;
    style->SetNumberingListIndex(list->second);
    // The level is set together with the list, and one outside 0 to 8 becomes 0 as it does for
    // paragraphs.
    style->SetNumberingListLevelIndex(ClampListLevel(entry->second->ListLevelIndex));
  }
}

}  // namespace qv::wp
