// The \pn and \pnseclvl groups, their description keywords and the three list creators.
#include "wordprocessor/formats/rtf/import/rtf_old_numbering_destinations.h"

#include <algorithm>
#include <string>

#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_list_records.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Doubles each percent sign so that literal text can't be read as a level placeholder such as %0:s
// when the display format is applied: "5%" becomes "5%%". Call it on the texts before and after
// the number, not on a finished format, or the placeholders themselves would be escaped.
core::String EscapeDisplayFormatText(core::StringView text) {
  core::String escaped;
  escaped.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'%') escaped += u'%';
    escaped += c;
  }
  return escaped;
}

namespace {

using NF = RichTextNumberingFormat;

// std::to_string yields plain ASCII digits with at most a leading minus, so widening character by
// character gives correct UTF-16 without a conversion.
core::String DecimalText(int32_t value) {
  core::String text;
  for (char c : std::to_string(value)) text += static_cast<char16_t>(c);
  return text;
}

// The description the keywords write; made when the position has none.
RtfOldListLevelInfo& Description(RtfImporter& importer) {
  // The position owns the description and the reference points into it, so fetch it anew after
  // anything that calls SetOldListLevelInfo, as \pnlvl does. Calling this also guarantees that
  // later code in the group can dereference OldListLevelInfo().
  RtfInputPosition& position = importer.Position();
  if (!position.OldListLevelInfo())
    position.SetOldListLevelInfo(std::make_unique<RtfOldListLevelInfo>());
  return *position.OldListLevelInfo();
}

// The format is fixed when the table is filled, one instantiation per keyword, so a numeric
// parameter on the keyword has no effect. The alignment and underline templates work the same way.
template <NF Format>
void OldFormatKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Description(importer).ListLevelProperties.SetFormat(Format);
}

void OldStartKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  Description(importer).ListLevelProperties.SetStart(value);
}

template <ListNumberAlignment Alignment>
void OldAlignmentKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Description(importer).ListLevelProperties.SetAlignment(Alignment);
}

void OldPreviousKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Description(importer).IncludeInformationFromPreviousLevel = true;
}

// The sign chooses the kind of indent and the size is stored without it: -360 becomes a hanging
// indent of 360 twips in model units, 360 an ordinary one, and 0 counts as ordinary. The width is
// read back later as FirstLineIndent() to place the list levels.
void OldIndentKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  RtfParagraphFormattingInfo& info = importer.Position().EditParagraphFormattingInfo();
  // Negating INT32_MIN would overflow, which is undefined behaviour, so that one value is clamped
  // to INT32_MAX.
  const int32_t twips = value == INT32_MIN ? INT32_MAX : (value < 0 ? -value : value);
  info.SetFirstLineIndent(importer.GetUnitConverter()->TwipsToModelUnits(twips));
  info.SetFirstLineIndentType(value < 0 ? RichTextParagraphFirstLineIndent::Hanging
                                        : RichTextParagraphFirstLineIndent::Indented);
}

// Changes the type and leaves the width alone. \pnindent sets the type too, so whichever of the
// two keywords comes last decides it.
void OldHangKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.Position().EditParagraphFormattingInfo().SetFirstLineIndentType(
      RichTextParagraphFirstLineIndent::Hanging);
}

CharacterFormattingBase& NumberFormatting(RtfImporter& importer) {
  return importer.Position().CharacterFormatting();
}

// The usual RTF toggle: \pnb and \pnb1 turn the property on, \pnb0 turns it off. hasParameter is
// needed to tell a bare keyword from one with an explicit value.
bool OldOnUnlessZero(int32_t value, bool hasParameter) {
  return !hasParameter || value != 0;
}

void OldBoldKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  NumberFormatting(importer).SetFontBold(OldOnUnlessZero(value, hasParameter));
}

void OldItalicKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  NumberFormatting(importer).SetFontItalic(OldOnUnlessZero(value, hasParameter));
}

// Differs from the other toggles in that a negative parameter also turns capitals off, not just
// zero.
void OldCapsKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  NumberFormatting(importer).SetAllCaps(!(hasParameter && value <= 0));
}

void OldSmallCapsKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  NumberFormatting(importer).SetAllCaps(OldOnUnlessZero(value, hasParameter));
}

void OldStrikeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  NumberFormatting(importer).SetFontStrikeoutType(OldOnUnlessZero(value, hasParameter)
                                                      ? RichTextStrikeoutType::Single
                                                      : RichTextStrikeoutType::None);
}

// A bare \pnf selects the document's default font number, which is looked up at this moment from
// the document properties.
void OldFontKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  RtfDocumentProperties& properties = importer.DocumentProperties();
  importer.SetFont(
      properties.Fonts().GetRtfFontInfoById(hasParameter ? value : properties.DefaultFontNumber));
}

// The size is in half-points, so the default of 24 means 12 pt. Zero and negative sizes are raised
// to 1.
void OldFontSizeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  NumberFormatting(importer).SetDoubleFontSize(hasParameter ? std::max(1, value) : 24);
}

void OldColorKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  NumberFormatting(importer).SetForeColor(
      importer.DocumentProperties().Colors().GetRtfColorById(hasParameter ? value : 0));
}

template <bool WordsOnly>
void OldUnderlineWordsKeywordHandler(RtfImporter& importer, int32_t, bool) {
  NumberFormatting(importer).SetUnderlineWordsOnly(WordsOnly);
}

template <RichTextUnderlineType Type>
void OldUnderlineKeywordHandler(RtfImporter& importer, int32_t, bool) {
  NumberFormatting(importer).SetFontUnderlineType(Type);
}

// Gives \pnsp and \pnrestart an entry in the tables while leaving the description and the number's
// formatting untouched.
void OldIgnoredKeywordHandler(RtfImporter&, int32_t, bool) {}

// The text is gathered by its own destination and comes back through NestedGroupFinished, which
// tells the two texts apart by the destination's class.
void OldTextBeforeKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<TextBeforeDestination>(&importer));
}

void OldTextAfterKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<TextAfterDestination>(&importer));
}

// Null when the current destination is not a \pn group, so callers must test the result before
// they set a flag on it.
DestinationOldParagraphNumbering* ParagraphNumbering(RtfImporter& importer) {
  return dynamic_cast<DestinationOldParagraphNumbering*>(importer.Destination());
}

void OldLevelKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  DestinationOldParagraphNumbering* destination = ParagraphNumbering(importer);
  if (!destination) return;
  // \pnlvl10 means a simple list, not a tenth level. It has to be tested before the range check,
  // and it returns without touching OldLevelNumber or the description.
  if (hasParameter && value == 10) {
    destination->SimpleList = true;
    return;
  }
  // The section describes levels 0 to 9 only.
  if (value < 0 || value > kMaxRtfOldListLevel) return;
  destination->OldLevelNumber = value;
  destination->SimpleList = false;
  RtfInputPosition& position = importer.Position();
  // The position gets a copy of the level's section description, so keywords that follow refine
  // this paragraph's number without altering the section's. The copy replaces the current
  // description, so description keywords must come after \pnlvl to count; texts already read
  // survive, being held in the destination.
  position.SetOldListLevelInfo(position.OldListLevelInfoCollection().GetItem(value).Clone());
}

void OldBodyLevelKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (DestinationOldParagraphNumbering* destination = ParagraphNumbering(importer))
    destination->SimpleList = true;
}

void OldBulletKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Description(importer).ListLevelProperties.SetFormat(NF::Bullet);
}

// With neither a level nor a simple list, this flag stops a new list from being made, and the
// paragraph then gets the list index -2, the mark of skipped numbering that
// FindCompatibleSimpleList looks for.
void OldContinueKeywordHandler(RtfImporter& importer, int32_t, bool) {
  Description(importer).SkipNumbering = true;
}

// An explicit level counts only together with an explicit \ls. With just one of them given, the
// group still goes through the old list rules and the level is worked out from \pnlvl.
void OldListLevelIndexKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  importer.Position().EditParagraphFormattingInfo().ListLevelIndex = value;
  if (DestinationOldParagraphNumbering* destination = ParagraphNumbering(importer))
    destination->ExplicitListLevelIndex = true;
}

void OldListOverrideKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  auto& map = importer.ListOverrideIndexToNumberingListIndexMap();
  // find is used rather than operator[] so that an unknown override adds no entry to the map. In
  // that case the paragraph keeps the list index it had, but the \ls still counts as given below.
  if (auto it = map.find(value); it != map.end())
    importer.Position().EditParagraphFormattingInfo().NumberingListIndex = it->second;
  if (DestinationOldParagraphNumbering* destination = ParagraphNumbering(importer))
    destination->ExplicitNumberingListIndex = true;
}

// Every level of a list made from old numbering: the number's formatting, the indent, the
// display format and the legacy values.
void SetOldLevel(ListLevel& level, RtfImporter& importer, int32_t leftIndent,
                 const core::String& displayFormat, bool newTemplateCode) {
  // Inside initialisation brackets: a level that is in no list yet has no text to refresh,
  // and a change notice would reset the whole main story for each new level.
  CharacterProperties& characters = level.GetCharacterProperties();
  characters.BeginInit();
  // The number's formatting is taken from the current position, so levels must be built while the
  // \pn group is still open. That is why the lists are made in BeforePopRtfState.
  characters.CopyFrom(importer.Position().CharacterFormatting());
  characters.EndInit();
  ParagraphProperties& paragraph = level.GetParagraphProperties();
  paragraph.BeginInit();
  paragraph.SetLeftIndent(leftIndent);
  paragraph.EndInit();
  ListLevelProperties& properties = level.GetListLevelProperties();
  properties.BeginInit();
  properties.SetDisplayFormatString(displayFormat);
  // The bulleted and simple lists ask for a new template code per level; the multi-level list
  // passes false and leaves the code as it is.
  if (newTemplateCode) properties.SetTemplateCode(importer.GenerateNewTemplateCode());
  properties.SetLegacy(true);
  properties.SetLegacySpace(0);
  properties.SetLegacyIndent(0);
  properties.EndInit();
}

// The cast is unchecked: it relies on an abstract list's own levels being ListLevel objects.
// Callers pass indexes 0 to 8.
ListLevel& OwnLevel(AbstractNumberingList& list, int32_t index) {
  return static_cast<ListLevel&>(*list.OwnLevels().GetItem(index));
}

// Start value and number format are left out on purpose of the comparison: two simple lists with
// equal texts can be continued, and ContinueSimpleList puts a differing start or format into an
// override level.
bool SameTexts(const RtfOldListLevelInfo& a, const RtfOldListLevelInfo& b) {
  return a.TextBefore == b.TextBefore && a.TextAfter == b.TextAfter;
}

}  // namespace

// ---- Base ----

void DestinationOldParagraphNumberingBase::NestedGroupFinished(
    RichTextRtfDestinationBase* nestedDestination) {
  // The texts wait in members until the group closes, because \pnlvl may replace the position's
  // description in between. If a group holds two texts of the same kind, the later one wins.
  if (auto* before = dynamic_cast<TextBeforeDestination*>(nestedDestination))
    textBefore_ = before->GetValue();
  else if (auto* after = dynamic_cast<TextAfterDestination*>(nestedDestination))
    textAfter_ = after->GetValue();
}

// Overrides call this first. It makes sure a description exists and holds both texts before the
// derived code compares, clones or turns it into a display format.
void DestinationOldParagraphNumberingBase::BeforePopRtfState() {
  RtfOldListLevelInfo& description = Description(*importer_);
  description.TextAfter = textAfter_;
  description.TextBefore = textBefore_;
}

// Holds the keywords that the \pn and \pnseclvl tables have in common. Keywords that choose a
// level or a list belong to \pn and are added in its own KeywordTable.
void DestinationOldParagraphNumberingBase::AppendParagraphNumberingDescKeywords(
    KeywordTranslatorTable& table) {
  using UT = RichTextUnderlineType;
  using NA = ListNumberAlignment;
  table.Add("pncard", OldFormatKeywordHandler<NF::CardinalText>);
  table.Add("pndec", OldFormatKeywordHandler<NF::Decimal>);
  table.Add("pnucltr", OldFormatKeywordHandler<NF::UpperLetter>);
  table.Add("pnucrm", OldFormatKeywordHandler<NF::UpperRoman>);
  table.Add("pnlcltr", OldFormatKeywordHandler<NF::LowerLetter>);
  table.Add("pnlcrm", OldFormatKeywordHandler<NF::LowerRoman>);
  table.Add("pnord", OldFormatKeywordHandler<NF::Ordinal>);
  table.Add("pnordt", OldFormatKeywordHandler<NF::OrdinalText>);
  table.Add("pncnum", OldFormatKeywordHandler<NF::DecimalEnclosedCircle>);
  table.Add("pnstart", OldStartKeywordHandler);
  table.Add("pnqc", OldAlignmentKeywordHandler<NA::Center>);
  table.Add("pnql", OldAlignmentKeywordHandler<NA::Left>);
  table.Add("pnqr", OldAlignmentKeywordHandler<NA::Right>);
  table.Add("pnprev", OldPreviousKeywordHandler);
  table.Add("pnindent", OldIndentKeywordHandler);
  table.Add("pnhang", OldHangKeywordHandler);
  table.Add("pnb", OldBoldKeywordHandler);
  table.Add("pni", OldItalicKeywordHandler);
  table.Add("pncaps", OldCapsKeywordHandler);
  table.Add("pnscaps", OldSmallCapsKeywordHandler);
  table.Add("pnstrike", OldStrikeKeywordHandler);
  table.Add("pnf", OldFontKeywordHandler);
  table.Add("pnfs", OldFontSizeKeywordHandler);
  table.Add("pncf", OldColorKeywordHandler);
  table.Add("pnul", OldUnderlineWordsKeywordHandler<false>);
  table.Add("pnulw", OldUnderlineWordsKeywordHandler<true>);
  table.Add("pnuld", OldUnderlineKeywordHandler<UT::Dotted>);
  table.Add("pnuldash", OldUnderlineKeywordHandler<UT::Dashed>);
  table.Add("pnuldashd", OldUnderlineKeywordHandler<UT::DashDotted>);
  table.Add("pnuldashdd", OldUnderlineKeywordHandler<UT::DashDotDotted>);
  table.Add("pnuldb", OldUnderlineKeywordHandler<UT::Double>);
  table.Add("pnulhair", OldUnderlineKeywordHandler<UT::ThickSingle>);
  table.Add("pnulth", OldUnderlineKeywordHandler<UT::ThickSingle>);
  table.Add("pnulwave", OldUnderlineKeywordHandler<UT::Wave>);
  table.Add("pnulnone", OldUnderlineKeywordHandler<UT::None>);
  table.Add("pnsp", OldIgnoredKeywordHandler);
  table.Add("pnrestart", OldIgnoredKeywordHandler);
  table.Add("pntxtb", OldTextBeforeKeywordHandler);
  table.Add("pntxta", OldTextAfterKeywordHandler);
}

// ---- \pn ----

DestinationOldParagraphNumbering::DestinationOldParagraphNumbering(RtfImporter* importer)
    : DestinationOldParagraphNumberingBase(importer) {
  // Called for its side effect: it creates the description if the position has none, so the rest
  // of the group can rely on it.
  Description(*importer);
  // Clears the options that came with the surrounding text, so that the number starts without any
  // character property marked as set and the text's own formatting is not carried into the list
  // levels.
  importer->Position().CharacterFormatting().SetOptions(CharacterFormattingOptions::EmptyOptions());
}

// The clone goes through the constructor, so it starts with default flags and list indexes;
// nothing gathered by this object is copied.
std::unique_ptr<RichTextRtfDestinationBase> DestinationOldParagraphNumbering::CreateClone() {
  return std::make_unique<DestinationOldParagraphNumbering>(importer_);
}

const KeywordTranslatorTable& DestinationOldParagraphNumbering::KeywordTable() {
  // Built once, on first use, and shared by every instance. C++ makes the initialisation of a
  // local static thread-safe, and the address that GetKeywordTable returns stays valid until the
  // program ends.
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AppendParagraphNumberingDescKeywords(t);
    t.Add("pnlvl", OldLevelKeywordHandler);
    t.Add("pnlvlbody", OldBodyLevelKeywordHandler);
    t.Add("pnlvlblt", OldBulletKeywordHandler);
    t.Add("pnlvlcont", OldContinueKeywordHandler);
    t.Add("ilvl", OldListLevelIndexKeywordHandler);
    t.Add("ls", OldListOverrideKeywordHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* DestinationOldParagraphNumbering::GetKeywordTable() const {
  return &KeywordTable();
}

// The tests run from strongest to weakest: an explicit \ls with \ilvl names an existing list, then
// an index this object already holds, then a level, then a simple list. The skip flag is consulted
// last, so it has no say when a level or a simple list was given.
bool DestinationOldParagraphNumbering::ShouldCreateNewList() const {
  if (ExplicitNumberingListIndex && ExplicitListLevelIndex) return false;
  if (simpleListIndex_ >= 0 || multiLevelListIndex_ >= 0) return false;
  // A multi-level list is shared by the paragraphs that use it: the first \pnlvl1 creates it, and
  // a later \pnlvl2 finds the index on the position and reuses that list at another level.
  if (OldLevelNumber >= 0 && !SimpleList)
    return importer_->Position().CurrentOldMultiLevelListIndex < 0;
  if (SimpleList) return true;
  return !importer_->Position().OldListLevelInfo()->SkipNumbering;
}

// Results are worked out here and kept in members, because the description, indent and character
// formatting belong to the group's state, which is about to be popped. AfterPopRtfState then
// writes them to the state outside the group.
void DestinationOldParagraphNumbering::BeforePopRtfState() {
  DestinationOldParagraphNumberingBase::BeforePopRtfState();
  RtfInputPosition& position = importer_->Position();
  if (ShouldCreateNewList() && importer_->DocumentModel()->IsNumberingAllowed()) {
    CreateNewList();
  } else {
    // No list is made, either because none is needed or because the document doesn't allow
    // numbering. The paragraph then falls back on the lists already current at this position,
    // which may be negative if there are none.
    skipNumbering_ = position.OldListLevelInfo()->SkipNumbering;
    simpleListIndex_ = position.CurrentOldSimpleListIndex;
    multiLevelListIndex_ = position.CurrentOldMultiLevelListIndex;
  }
  const RtfParagraphFormattingInfo& paragraph = position.ParagraphFormattingInfo();
  if (ExplicitNumberingListIndex && ExplicitListLevelIndex) {
    listLevelIndex_ = paragraph.ListLevelIndex;
    numberingListIndex_ = paragraph.NumberingListIndex;
  } else {
    // \pnlvl counts from 1 and list levels from 0, so \pnlvl3 gives index 2. Without a \pnlvl the
    // first level is used.
    listLevelIndex_ = OldLevelNumber >= 0 ? OldLevelNumber - 1 : 0;
  }
}

// Position() now refers to the state that encloses the group, so these writes reach the paragraph
// being numbered. Written any earlier, they would be lost with the group's state.
void DestinationOldParagraphNumbering::AfterPopRtfState() {
  RtfInputPosition& position = importer_->Position();
  RtfParagraphFormattingInfo& paragraph = position.EditParagraphFormattingInfo();
  paragraph.ListLevelIndex = listLevelIndex_;
  position.CurrentOldListSkipNumbering = skipNumbering_;
  // The current list indexes change only after a list with a new abstract list was made; otherwise
  // the enclosing state keeps its own.
  if (isOldNumberingListCreated_) {
    position.CurrentOldMultiLevelListIndex = multiLevelListIndex_;
    position.CurrentOldSimpleListIndex = simpleListIndex_;
    position.CurrentOldSimpleList = SimpleList;
  }
  if (ExplicitNumberingListIndex && ExplicitListLevelIndex) {
    paragraph.NumberingListIndex = numberingListIndex_;
    paragraph.ListLevelIndex = listLevelIndex_;
  } else if (skipNumbering_) {
    // -2 marks a paragraph whose numbering is skipped, as opposed to one that has no list.
    // FindCompatibleSimpleList steps back over such paragraphs and stops at other negative values.
    paragraph.NumberingListIndex = -2;
  } else {
    paragraph.NumberingListIndex = SimpleList ? simpleListIndex_ : multiLevelListIndex_;
  }
}

void DestinationOldParagraphNumbering::CreateNewList() {
  RtfInputPosition& position = importer_->Position();
  wp::DocumentModel& model = *importer_->DocumentModel();
  if (SimpleList) {
    CreateSimpleList();
    // Both the new and the continued simple list are appended at the end of the collection, so the
    // last index is the one just made. The other kind's index is carried over from the position,
    // so that AfterPopRtfState doesn't wipe it.
    simpleListIndex_ = model.NumberingLists().Count() - 1;
    multiLevelListIndex_ = position.CurrentOldMultiLevelListIndex;
  } else {
    if (position.OldListLevelInfo()->ListLevelProperties.Format() == NF::Bullet)
      CreateBulletedList();
    else
      CreateMultiLevelList();
    multiLevelListIndex_ = model.NumberingLists().Count() - 1;
    simpleListIndex_ = position.CurrentOldSimpleListIndex;
  }
}

void DestinationOldParagraphNumbering::CreateMultiLevelList() {
  wp::DocumentModel& model = *importer_->DocumentModel();
  RtfOldListLevelInfoCollection& descriptions = importer_->Position().OldListLevelInfoCollection();
  auto list = std::make_unique<AbstractNumberingList>(&model);
  core::String previous;
  for (int32_t i = 0; i < 9; ++i) {
    // Description 0 is not used here: \pnseclvl1 to 9 supply list levels 0 to 8.
    const RtfOldListLevelInfo& d = descriptions.GetItem(i + 1);
    core::String format = EscapeDisplayFormatText(d.TextBefore) + u"%" + DecimalText(i) + u":s" +
                          EscapeDisplayFormatText(d.TextAfter);
    // The previous level's whole format is put in front, so inclusion adds up. With "(" and ")" as
    // texts, level 0 is "(%0:s)" and level 1 with \pnprev is "(%0:s)(%1:s)". A level without the
    // flag starts afresh, and the levels after it build on that shorter format.
    if (i > 0 && d.IncludeInformationFromPreviousLevel) format = previous + format;
    SetOldLevel(OwnLevel(*list, i), *importer_, d.Indent, format, false);
    previous = format;
  }
  // The abstract list must be added first, because the numbering list refers to it by index and
  // Count() - 1 is right only once it is in the collection.
  model.AddAbstractNumberingListUsingHistory(std::move(list));
  model.AddNumberingListUsingHistory(
      std::make_unique<NumberingList>(&model, 9, model.AbstractNumberingLists().Count() - 1));
  isOldNumberingListCreated_ = true;
}

void DestinationOldParagraphNumbering::CreateBulletedList() {
  wp::DocumentModel& model = *importer_->DocumentModel();
  RtfInputPosition& position = importer_->Position();
  const RtfOldListLevelInfo& d = *position.OldListLevelInfo();
  const int32_t firstLine = position.ParagraphFormattingInfo().FirstLineIndent();
  // 720 twips are half an inch. With \pnindent360 the levels sit at 360, 1080, 1800 twips and so
  // on, converted to model units.
  const int32_t step = importer_->GetUnitConverter()->TwipsToModelUnits(720);
  // There is no %n:s placeholder, so the two texts are shown as they stand and serve as the
  // bullet. The nine levels share this format and differ in indent.
  const core::String format =
      EscapeDisplayFormatText(d.TextBefore) + EscapeDisplayFormatText(d.TextAfter);
  auto list = std::make_unique<AbstractNumberingList>(&model);
  for (int32_t i = 0; i < 9; ++i)
    SetOldLevel(OwnLevel(*list, i), *importer_, firstLine + i * step, format, true);
  model.AddAbstractNumberingListUsingHistory(std::move(list));
  model.AddNumberingListUsingHistory(
      std::make_unique<NumberingList>(&model, 9, model.AbstractNumberingLists().Count() - 1));
  isOldNumberingListCreated_ = true;
}

// Returns the index of a simple list this group can continue, or -1 for a new one. A list
// qualifies if its remembered description has the same texts before and after the number; lists
// that aren't in the map, such as multi-level ones, never do.
int32_t DestinationOldParagraphNumbering::FindCompatibleSimpleList() const {
  RtfInputPosition& position = importer_->Position();
  const RtfOldListLevelInfo& current = *position.OldListLevelInfo();
  const auto& map = importer_->NumberingListToOldListLevelInfoMap();
  auto compatible = [&](int32_t listIndex) {
    auto it = map.find(listIndex);
    return it != map.end() && SameTexts(*it->second, current) ? listIndex : -1;
  };
  // When a simple list is current, it alone decides: if its texts differ, the result is -1 and the
  // paragraphs before are not searched.
  if (position.CurrentOldSimpleList && position.CurrentOldSimpleListIndex >= 0)
    return compatible(position.CurrentOldSimpleListIndex);
  // Back over the paragraphs whose numbering was skipped, to the nearest other one. Each
  // such walk ends at a paragraph that is then in a list, so the walks stay linear overall.
  const SimpleParagraphCollection& paragraphs = importer_->PieceTable()->Paragraphs();
  // For example, if paragraphs 5 and 6 have -2 and paragraph 4 is in list 2, a group at paragraph
  // 7 walks back to 4 and tests list 2. A paragraph without a list ends the search, as does the
  // start of the story.
  for (int32_t i = position.ParagraphIndex() - 1; i >= 0; --i) {
    const auto* paragraph = static_cast<const Paragraph*>(paragraphs.GetItem(i));
    const int32_t listIndex = paragraph->GetNumberingListIndex();
    if (listIndex >= 0) return compatible(listIndex);
    if (listIndex != -2) return -1;
  }
  return -1;
}

void DestinationOldParagraphNumbering::CreateSimpleList() {
  wp::DocumentModel& model = *importer_->DocumentModel();
  RtfInputPosition& position = importer_->Position();
  const int32_t continued = FindCompatibleSimpleList();
  if (continued >= 0) {
    ContinueSimpleList(continued);
    return;
  }
  const RtfOldListLevelInfo& d = *position.OldListLevelInfo();
  const int32_t firstLine = position.ParagraphFormattingInfo().FirstLineIndent();
  auto list = std::make_unique<AbstractNumberingList>(&model);
  for (int32_t i = 0; i < 9; ++i) {
    ListLevel& level = OwnLevel(*list, i);
    // Each level shows its own number alone, so with "." after it level 2 gets "%2:s.". The indent
    // grows by 150 per level: a first line of 300 puts level 2 at 600.
    SetOldLevel(level, *importer_, firstLine + 150 * i,
                EscapeDisplayFormatText(d.TextBefore) + u"%" + DecimalText(i) + u":s" +
                    EscapeDisplayFormatText(d.TextAfter),
                true);
    ListLevelProperties& properties = level.GetListLevelProperties();
    // A start of zero or less is not written, so the level keeps the start it was created with. A
    // Decimal format is likewise left unwritten.
    if (d.ListLevelProperties.Start() > 0) properties.SetStart(d.ListLevelProperties.Start());
    if (d.ListLevelProperties.Format() != NF::Decimal)
      properties.SetFormat(d.ListLevelProperties.Format());
  }
  model.AddAbstractNumberingListUsingHistory(std::move(list));
  model.AddNumberingListUsingHistory(
      std::make_unique<NumberingList>(&model, 9, model.AbstractNumberingLists().Count() - 1));
  isOldNumberingListCreated_ = true;
  // The map gets its own clone, since the position's description ends with the group. Later \pn
  // groups compare their texts with this entry; it must be stored after the list is added, when
  // Count() - 1 is the new list's index.
  importer_->NumberingListToOldListLevelInfoMap()[model.NumberingLists().Count() - 1] = d.Clone();
}

// Makes another numbering list on the same abstract list instead of a new definition. Only level 0
// is overridden, with this group's start, format, indent and texts; the other levels come from the
// shared abstract list.
void DestinationOldParagraphNumbering::ContinueSimpleList(int32_t listIndex) {
  wp::DocumentModel& model = *importer_->DocumentModel();
  RtfInputPosition& position = importer_->Position();
  const RtfOldListLevelInfo& d = *position.OldListLevelInfo();
  NumberingListCollection& lists = model.NumberingLists();
  const int32_t abstractIndex = lists.GetItem(listIndex)->AbstractNumberingListIndex();
  auto list = std::make_unique<NumberingList>(&model, 9, abstractIndex);
  auto level = std::make_unique<OverrideListLevel>(&model);
  ListLevelProperties& properties = level->GetListLevelProperties();
  properties.BeginInit();
  // Unlike in CreateSimpleList, a start of 0 is accepted here and written to the override.
  if (d.ListLevelProperties.Start() >= 0) properties.SetStart(d.ListLevelProperties.Start());
  if (d.ListLevelProperties.Format() != NF::Decimal)
    properties.SetFormat(d.ListLevelProperties.Format());
  properties.EndInit();
  // Must be read before the new list is added, while the last item is still the previous list. If
  // its format differs from the new one, say letters after digits, the override also restarts the
  // count.
  const NF lastFormat =
      lists.GetItem(lists.Count() - 1)->Levels().GetItem(0)->GetListLevelProperties().Format();
  if (lastFormat != properties.Format()) level->SetOverrideStart(true);
  SetOldLevel(
      *level, *importer_, position.ParagraphFormattingInfo().FirstLineIndent(),
      EscapeDisplayFormatText(d.TextBefore) + u"%0:s" + EscapeDisplayFormatText(d.TextAfter), true);
  // Ownership of the level moves to the list, so neither level nor properties may be used after
  // this.
  list->SetLevel(0, std::move(level));
  model.AddNumberingListUsingHistory(std::move(list));
  // lists refers to the live collection, so Count() - 1 now means the list just added: with three
  // lists before, the format above came from list 2 and this entry is stored under 3.
  importer_->NumberingListToOldListLevelInfoMap()[lists.Count() - 1] = d.Clone();
}

// ---- \pnseclvl ----

DestinationOldSectionNumberingLevel::DestinationOldSectionNumberingLevel(RtfImporter* importer,
                                                                         int32_t levelNumber)
    : DestinationOldParagraphNumberingBase(importer), levelNumber_(levelNumber) {
  // Unlike \pn, this installs a fresh description even if the position has one, so nothing from an
  // earlier group leaks into the section's level.
  importer->Position().SetOldListLevelInfo(std::make_unique<RtfOldListLevelInfo>());
}

std::unique_ptr<RichTextRtfDestinationBase> DestinationOldSectionNumberingLevel::CreateClone() {
  return std::make_unique<DestinationOldSectionNumberingLevel>(importer_, levelNumber_);
}

const KeywordTranslatorTable& DestinationOldSectionNumberingLevel::KeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AppendParagraphNumberingDescKeywords(t);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* DestinationOldSectionNumberingLevel::GetKeywordTable() const {
  return &KeywordTable();
}

// Stores the finished description under its level number, where \pnlvl and CreateMultiLevelList
// look it up. It has to run before the state is popped, since formatting and indent are read from
// the group's own position.
void DestinationOldSectionNumberingLevel::BeforePopRtfState() {
  DestinationOldParagraphNumberingBase::BeforePopRtfState();
  RtfInputPosition& position = importer_->Position();
  std::unique_ptr<RtfOldListLevelInfo> description = position.OldListLevelInfo()->Clone();
  description->CharacterProperties.CopyFrom(*position.CharacterFormatting().Info());
  // The \pnindent width becomes the level's indent, which CreateMultiLevelList later uses as the
  // left indent of that list level.
  description->Indent = position.ParagraphFormattingInfo().FirstLineIndent();
  position.OldListLevelInfoCollection().GetItem(levelNumber_).CopyFrom(*description);
}

// The clone must have this exact class, because NestedGroupFinished decides by dynamic_cast
// whether a value is the text before or after the number.
std::unique_ptr<StringValueDestination> TextBeforeDestination::CreateEmptyClone() {
  return std::make_unique<TextBeforeDestination>(importer_);
}

std::unique_ptr<StringValueDestination> TextAfterDestination::CreateEmptyClone() {
  return std::make_unique<TextAfterDestination>(importer_);
}

}  // namespace qv::wp
