// The RTF reading state: formatting info, paragraph formatting, input position, snapshots
// and the per-story import state.
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"

#include <cmath>

#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_list_records.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// ---- RtfFormattingInfo ----

RtfFormattingInfo::RtfFormattingInfo(int32_t codePage)
    : codePage_(codePage), decoder_(std::make_unique<CodePageCharacterDecoder>(codePage)) {}

RtfFormattingInfo::~RtfFormattingInfo() = default;

// The same code page returns early and keeps the current decoder, including one put in by
// ReplaceDecoder. A different page drops the current decoder and starts with a new
// CodePageCharacterDecoder.
void RtfFormattingInfo::SetCodePage(int32_t codePage) {
  if (codePage == codePage_) return;
  codePage_ = codePage;
  decoder_ = std::make_unique<CodePageCharacterDecoder>(codePage);
}

// The new decoder goes in and the previous one is handed back to the caller, who then owns it and
// can put it back with a second call. codePage_ is untouched, so setting the same page meanwhile
// leaves the replacement in place, while setting another page discards it.
std::unique_ptr<CharacterDecoder> RtfFormattingInfo::ReplaceDecoder(
    std::unique_ptr<CharacterDecoder> decoder) {
  std::swap(decoder, decoder_);
  return decoder;
}

void RtfFormattingInfo::SetUnicodeCharacterByteCount(RtfImporter& importer, int32_t value) {
  // ThrowInvalidRtfFile does not return, so the stored count is never negative; zero is accepted.
  if (value < 0) importer.ThrowInvalidRtfFile();
  unicodeCharacterByteCount_ = value;
}

// The clone is built with this code page, so SetCodePage inside CopyFrom finds nothing to change.
// It has a decoder of its own: a decoder swapped in by ReplaceDecoder is not carried over.
std::shared_ptr<RtfFormattingInfo> RtfFormattingInfo::Clone() const {
  auto clone = std::make_shared<RtfFormattingInfo>(codePage_);
  clone->CopyFrom(*this);
  return clone;
}

// The decoder is not copied. SetCodePage replaces the target's decoder only when the two pages
// differ.
void RtfFormattingInfo::CopyFrom(const RtfFormattingInfo& source) {
  unicodeCharacterByteCount_ = source.unicodeCharacterByteCount_;
  SetCodePage(source.codePage_);
  parentStyleIndex_ = source.parentStyleIndex_;
  deleted_ = source.deleted_;
}

// ---- RtfParagraphFormattingInfo ----

RtfParagraphFormattingInfo::RtfParagraphFormattingInfo()
    : tabs_(std::make_shared<TabFormattingInfo>()) {
  SetWidowOrphanControl(true);
}

// A source that is only a ParagraphFormattingInfo fills just the base part, and the RTF fields
// here keep their values. A new RTF field must be added to this list, or copies made through it
// lose the value.
void RtfParagraphFormattingInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = dynamic_cast<const RtfParagraphFormattingInfo*>(&source)) {
    InTableParagraph = s->InTableParagraph;
    ListLevelIndex = s->ListLevelIndex;
    NestingLevel = s->NestingLevel;
    NextStyle = s->NextStyle;
    NumberingListIndex = s->NumberingListIndex;
    ParentStyleIndex = s->ParentStyleIndex;
    rtfLineSpacingMultiplier_ = s->rtfLineSpacingMultiplier_;
    RtfLineSpacingType = s->RtfLineSpacingType;
    RtfTableStyleIndexForRowOrCell = s->RtfTableStyleIndexForRowOrCell;
    StyleIndex = s->StyleIndex;
    StyleLink = s->StyleLink;
    TabAlignment = s->TabAlignment;
    TabLeader = s->TabLeader;
    // The tab list is shared, not duplicated, so changes must go through EditTabs, which separates
    // the two infos first.
    tabs_ = s->tabs_;
    UseLineSpacingMultiplier = s->UseLineSpacingMultiplier;
  }
  ParagraphFormattingInfo::CopyFrom(source);
}

// Copies the list before handing it out if another info shares it. Don't keep the returned
// reference across a copy of this info: writing through it afterwards would change the tabs of
// both.
TabFormattingInfo& RtfParagraphFormattingInfo::EditTabs() {
  if (tabs_.use_count() > 1) tabs_ = std::make_shared<TabFormattingInfo>(tabs_->List());
  return *tabs_;
}

// The result is a number of lines or a distance in model units, depending on the same two values
// that CalcLineSpacingType examines. With 360, a non-zero multiplier gives 1.5 lines, and a zero
// multiplier gives 360 twips converted. With -240 the distance is 240 twips, whatever the
// multiplier is.
float RtfParagraphFormattingInfo::CalcLineSpacing(
    const IDocumentModelUnitConverter& unitConverter) const {
  const int32_t n = RtfLineSpacingType;
  const int32_t m = rtfLineSpacingMultiplier_;
  if (n == 0)
    return m == 0 && UseLineSpacingMultiplier
               ? static_cast<float>(unitConverter.TwipsToModelUnits(240))
               : 0.0f;
  if (n > 0) {
    // 240 stands for one line here, so 480 gives 2.0.
    if (m != 0) return static_cast<float>(n) / 240.0f;
    // The lower bound of 1 keeps a small distance that converts to 0 from becoming a zero spacing.
    return static_cast<float>(std::max(unitConverter.TwipsToModelUnits(n), 1));
  }
  // -N twips; the most negative value has no positive counterpart.
  const int32_t twips = n == INT32_MIN ? INT32_MAX : -n;
  return static_cast<float>(std::max(unitConverter.TwipsToModelUnits(twips), 1));
}

// The branches must stay in step with CalcLineSpacing, since the type tells how its number is to
// be read. For example, 276 with a non-zero multiplier is Multiple with 1.15, and 276 with a zero
// multiplier is AtLeast with a distance.
RichTextParagraphLineSpacing RtfParagraphFormattingInfo::CalcLineSpacingType() const {
  using LS = RichTextParagraphLineSpacing;
  const int32_t n = RtfLineSpacingType;
  const int32_t m = rtfLineSpacingMultiplier_;
  if (n == 0) return m == 0 && UseLineSpacingMultiplier ? LS::AtLeast : LS::Single;
  if (n < 0) return LS::Exactly;
  if (m == 0) return LS::AtLeast;
  // Only positive values with a non-zero multiplier get here; 240, 360 and 480 are 1, 1.5 and 2
  // lines and have types of their own.
  switch (n) {
    case 240:
      return LS::Single;
    case 360:
      return LS::Sesquialteral;
    case 480:
      return LS::Double;
    default:
      return LS::Multiple;
  }
}

void RtfParagraphFormattingInfo::ApplyLineSpacing(
    const IDocumentModelUnitConverter& unitConverter) {
  const RichTextParagraphLineSpacing type = CalcLineSpacingType();
  const float spacing = CalcLineSpacing(unitConverter);
  SetLineSpacingType(type);
  SetLineSpacing(spacing);
}

// ---- RtfInputPosition ----

RtfInputPosition::RtfInputPosition(wp::PieceTable* pieceTable, int32_t codePage)
    : InputPosition(pieceTable),
      rtfFormattingInfo_(std::make_shared<RtfFormattingInfo>(codePage)),
      paragraph_(std::make_shared<RtfParagraphFormattingInfo>()),
      section_(std::make_unique<RtfSectionFormattingInfo>(pieceTable->DocumentModel())) {
  CharacterFormattingInfo* info = CharacterFormatting().MutableInfo();
  info->SetFontName(u"Times New Roman");
  // The size is kept doubled, so 24 is 12 pt.
  info->SetDoubleFontSize(24);
  CharacterFormatting().SetOptions(CharacterFormattingOptions::EmptyOptions());
  section_->InitializeDefault(pieceTable->DocumentModel());
}

RtfInputPosition::~RtfInputPosition() = default;

// Copy on write: snapshots made by GetState share the paragraph info, so the first edit after one
// makes a private copy and later edits reuse it. Fetch the reference anew for each change, because
// one kept from before a snapshot would write into the saved state.
RtfParagraphFormattingInfo& RtfInputPosition::EditParagraphFormattingInfo() {
  if (paragraph_.use_count() > 1)
    paragraph_ = std::make_shared<RtfParagraphFormattingInfo>(*paragraph_);
  return *paragraph_;
}

// Takes a copy of the given info but keeps this position's ProcessedBorder, which belongs to the
// reading position and not to the formatting passed in.
void RtfInputPosition::SetParagraphFormattingInfo(const RtfParagraphFormattingInfo& info) {
  if (&info == paragraph_.get()) return;
  const RtfParagraphBorderSide processed = paragraph_->ProcessedBorder;
  paragraph_ = std::make_shared<RtfParagraphFormattingInfo>(info);
  paragraph_->ProcessedBorder = processed;
}

void RtfInputPosition::ResetParagraphFormattingInfo() {
  // Never changed itself: the position copies it before any change, as it holds a second
  // reference.
  static const std::shared_ptr<RtfParagraphFormattingInfo> fresh =
      std::make_shared<RtfParagraphFormattingInfo>();
  const RtfParagraphBorderSide processed = paragraph_->ProcessedBorder;
  paragraph_ = fresh;
  // Only a border in progress costs a copy of the shared instance; otherwise the reset allocates
  // nothing.
  if (processed != RtfParagraphBorderSide::None)
    EditParagraphFormattingInfo().ProcessedBorder = processed;
}

void RtfInputPosition::SetParagraphFrameFormattingInfo(
    std::unique_ptr<wp::ParagraphFrameFormattingInfo> info) {
  frame_ = std::move(info);
}

void RtfInputPosition::SetOldListLevelInfo(std::unique_ptr<RtfOldListLevelInfo> info) {
  oldListLevelInfo_ = std::move(info);
}

RtfOldListLevelInfoCollection& RtfInputPosition::OldListLevelInfoCollection() {
  if (!oldListLevelInfoCollection_)
    oldListLevelInfoCollection_ = std::make_shared<RtfOldListLevelInfoCollection>();
  return *oldListLevelInfoCollection_;
}

// The character info, the frame and the old list level are copied, because the position may change
// them in place. The paragraph info is only shared, as EditParagraphFormattingInfo copies it
// before a change.
std::unique_ptr<RtfInputPositionState> RtfInputPosition::GetState() {
  auto state = std::make_unique<RtfInputPositionState>();
  state->characterInfo_.CopyFrom(*CharacterFormatting().Info());
  state->characterOptions_ = CharacterFormatting().Options();
  state->characterStyleIndex_ = CharacterStyleIndex();
  state->currentOldListLevelNumber_ = CurrentOldListLevelNumber;
  state->currentOldListSkipNumbering_ = CurrentOldListSkipNumbering;
  state->currentOldMultiLevelListIndex_ = CurrentOldMultiLevelListIndex;
  state->currentOldSimpleList_ = CurrentOldSimpleList;
  state->currentOldSimpleListIndex_ = CurrentOldSimpleListIndex;
  state->doubleByteFontName_ = doubleByteFontName_;
  state->lowAnsiFontName_ = lowAnsiFontName_;
  state->highAnsiFontName_ = highAnsiFontName_;
  state->fontType_ = FontType;
  state->paragraph_ = paragraph_;
  if (frame_) state->frame_ = CloneAs(*frame_);
  // Every new destination gives the position a clone of its own, so the snapshot can
  // share the current one.
  state->rtfFormattingInfo_ = rtfFormattingInfo_;
  if (oldListLevelInfo_) state->oldListLevelInfo_ = oldListLevelInfo_->Clone();
  // Creates the collection if there is none yet, so the snapshot and the position hold the same
  // one. Otherwise a collection first made inside a group would be lost when SetState puts back
  // the null pointer.
  OldListLevelInfoCollection();
  state->oldListLevelInfoCollection_ = oldListLevelInfoCollection_;
  state->tableStyleIndex_ = TableStyleIndex;
  return state;
}

// The snapshot itself stays unchanged: owned parts are cloned out of it and not moved.
void RtfInputPosition::SetState(const RtfInputPositionState& state) {
  CharacterFormatting().CopyFrom(state.characterInfo_, state.characterOptions_);
  SetCharacterStyleIndex(state.characterStyleIndex_);
  // The same pointer means the paragraph info was not replaced since the snapshot, so there is
  // nothing to restore.
  if (state.paragraph_ != paragraph_) {
    // ProcessedBorder survives the restore. If it differs from the saved one, the edit below
    // copies first, since the snapshot still holds a reference.
    const RtfParagraphBorderSide processed = paragraph_->ProcessedBorder;
    paragraph_ = state.paragraph_;
    if (paragraph_->ProcessedBorder != processed)
      EditParagraphFormattingInfo().ProcessedBorder = processed;
  }
  frame_ = state.frame_ ? CloneAs(*state.frame_) : nullptr;
  rtfFormattingInfo_ = state.rtfFormattingInfo_;
  CurrentOldListLevelNumber = state.currentOldListLevelNumber_;
  CurrentOldListSkipNumbering = state.currentOldListSkipNumbering_;
  CurrentOldMultiLevelListIndex = state.currentOldMultiLevelListIndex_;
  CurrentOldSimpleList = state.currentOldSimpleList_;
  CurrentOldSimpleListIndex = state.currentOldSimpleListIndex_;
  TableStyleIndex = state.tableStyleIndex_;
  doubleByteFontName_ = state.doubleByteFontName_;
  if (state.oldListLevelInfo_)
    oldListLevelInfo_ = state.oldListLevelInfo_->Clone();
  else
    oldListLevelInfo_.reset();
  oldListLevelInfoCollection_ = state.oldListLevelInfoCollection_;
  lowAnsiFontName_ = state.lowAnsiFontName_;
  highAnsiFontName_ = state.highAnsiFontName_;
  FontType = state.fontType_;
  // The use flags are not part of the snapshot. They are derived from the three font names, so
  // this must come after all of those are restored.
  UpdateUseAssociatedProperties();
}

// FontType chooses where the name goes and serves for one name only. With LowAnsiCharactersFont,
// "Arial" is stored as the low ANSI font and FontType returns to Undefined, so the next name sets
// the main font.
void RtfInputPosition::SetFontName(const core::String& name) {
  switch (FontType) {
    case RtfFontType::Undefined:
      CharacterFormatting().SetFontName(name);
      // Only the flags are cleared; the three names stay stored, and the next call of
      // UpdateUseAssociatedProperties turns the non-empty ones on again.
      ResetUseAssociatedProperties();
      return;
    case RtfFontType::DoubleByteCharactersFont:
      doubleByteFontName_ = name;
      break;
    case RtfFontType::LowAnsiCharactersFont:
      lowAnsiFontName_ = name;
      break;
    case RtfFontType::HighAnsiCharactersFont:
      highAnsiFontName_ = name;
      break;
  }
  UpdateUseAssociatedProperties();
  FontType = RtfFontType::Undefined;
}

void RtfInputPosition::ResetUseAssociatedProperties() {
  useDoubleByte_ = useLowAnsi_ = useHighAnsi_ = false;
}

// An empty name means that no separate font is used for that kind of character.
void RtfInputPosition::UpdateUseAssociatedProperties() {
  useDoubleByte_ = !doubleByteFontName_.empty();
  useLowAnsi_ = !lowAnsiFontName_.empty();
  useHighAnsi_ = !highAnsiFontName_.empty();
}

RtfInputPositionState::RtfInputPositionState() = default;
RtfInputPositionState::~RtfInputPositionState() = default;

// ---- RichTextRtfPieceTableInfo ----

RichTextRtfPieceTableInfo::RichTextRtfPieceTableInfo(RtfImporter* importer,
                                                     wp::PieceTable* pieceTable)
    : ImportPieceTableInfoBase(pieceTable),
      position_(
          std::make_unique<RtfInputPosition>(pieceTable, platform::text::DefaultRtfCodePage())),
      tableReader_(std::make_unique<RtfTableReader>(importer)) {
  // The document default with every option, then 12 pt Times New Roman.
  const CharacterFormattingInfo& defaults =
      GetDocumentCache(pieceTable->DocumentModel()).GetCharacterFormattingInfoCache().DefaultItem();
  CharacterFormattingBase& formatting = position_->CharacterFormatting();
  // This overwrites the font and size that the position's constructor set, so both have to be set
  // again afterwards.
  formatting.CopyFrom(defaults, CharacterFormattingOptions::AllOptions());
  formatting.MutableInfo()->SetDoubleFontSize(24);
  formatting.MutableInfo()->SetFontName(u"Times New Roman");
}

RichTextRtfPieceTableInfo::~RichTextRtfPieceTableInfo() = default;

}  // namespace qv::wp
