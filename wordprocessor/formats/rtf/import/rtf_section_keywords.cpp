// The section keyword family of the default destination: page, margins, columns, breaks,
// page and line numbering, note settings, \sectd and \sect, headers and footers.
#include "wordprocessor/formats/rtf/import/rtf_default_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_section_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {

using NF = RichTextNumberingFormat;

// Column numbers and counts above this are ignored: a section has no more columns.
constexpr int32_t kMaxRtfSectionColumns = 64;

// The reference goes into the importer's current input position, so a handler must fetch it anew
// for each keyword and not keep it across a change of position.
RtfSectionFormattingInfo& SectionOf(RtfImporter& importer) {
  return importer.Position().SectionFormattingInfo();
}

// Chooses between the keyword's number and the fallback before converting, so the fallback is in
// twips too and not in model units.
int32_t Twips(RtfImporter& importer, int32_t value, bool hasParameter, int32_t missing) {
  return importer.GetUnitConverter()->TwipsToModelUnits(hasParameter ? value : missing);
}

// A length: twips(N), or twips(d) when N is missing.
template <int32_t Missing, void (*Store)(RtfSectionFormattingInfo&, int32_t)>
void LengthKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The fallback and the store function are template arguments because a table entry is a handler
  // with a fixed signature and no room for extra data. With \headery and no number, Missing is
  // 720, so half an inch is converted and stored.
  Store(SectionOf(importer), Twips(importer, value, hasParameter, Missing));
}

void StorePageWidth(RtfSectionFormattingInfo& s, int32_t v) {
  s.Page().Width = v;
}
void StorePageHeight(RtfSectionFormattingInfo& s, int32_t v) {
  s.Page().Height = v;
}
void StoreMarginLeft(RtfSectionFormattingInfo& s, int32_t v) {
  s.Margins().Left = v;
}
void StoreMarginRight(RtfSectionFormattingInfo& s, int32_t v) {
  s.Margins().Right = v;
}
void StoreMarginTop(RtfSectionFormattingInfo& s, int32_t v) {
  s.Margins().Top = v;
}
void StoreMarginBottom(RtfSectionFormattingInfo& s, int32_t v) {
  s.Margins().Bottom = v;
}
void StoreGutter(RtfSectionFormattingInfo& s, int32_t v) {
  s.Margins().Gutter = v;
}
void StoreHeaderOffset(RtfSectionFormattingInfo& s, int32_t v) {
  s.Margins().HeaderOffset = v;
}
void StoreFooterOffset(RtfSectionFormattingInfo& s, int32_t v) {
  s.Margins().FooterOffset = v;
}
void StoreLineDistance(RtfSectionFormattingInfo& s, int32_t v) {
  s.LineNumbering().Distance = v;
}

// Sets the flag alone: width and height stay as \pgwsxn and \pghsxn gave them and are not swapped
// here.
void LandscapeSectionKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).Page().Landscape = true;
}

// The number is stored as it comes, with no range check and no fallback of its own for a missing
// parameter.
void FirstPaperSourceKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  SectionOf(importer).GeneralSectionInfo().FirstPagePaperSource = value;
}

void OtherPaperSourceKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  SectionOf(importer).GeneralSectionInfo().OtherPagePaperSource = value;
}

// Ordinals the model's text directions lack are ignored.
void TextFlowKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  // The upper bound is the enumerator named here, so it must stay the last one: if the enumeration
  // grows past it, the new directions are dropped until this test is changed. The test must come
  // before the cast, which would accept a number that has no enumerator.
  if (value < 0 || value > static_cast<int32_t>(TextDirection::TopToBottomRightToLeftRotated))
    return;
  SectionOf(importer).GeneralSectionInfo().TextDirection = static_cast<TextDirection>(value);
}

// Each alignment keyword gets its own instantiation, so the choice is made when the table is
// filled and the keyword's number is not looked at.
template <VerticalAlignment Alignment>
void VerticalAlignmentKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).GeneralSectionInfo().VerticalTextAlignment = Alignment;
}

void UnlockedSectionKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).GeneralSectionInfo().OnlyAllowEditingOfFormFields = true;
}

void TitlePageKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).GeneralSectionInfo().DifferentFirstPage = true;
}

void LineBetweenColumnsKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).Columns().DrawVerticalSeparator = true;
}

// A bare \cols means one column. Setting a count also returns the section to equal widths, so
// \cols read after \colw switches the individual widths off again.
void ColumnCountKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  const int32_t count = hasParameter ? value : 1;
  // An impossible count is dropped before anything is written: after \cols3, a following \cols0 or
  // \cols65 leaves three columns.
  if (count < 1 || count > kMaxRtfSectionColumns) return;
  ColumnsInfo& columns = SectionOf(importer).Columns();
  columns.ColumnCount = count;
  columns.EqualWidthColumns = true;
}

// This is the common gap between equal columns, 720 twips when no number is given. The gap after
// one particular column comes from \colsr.
void ColumnSpaceKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  ColumnsInfo& columns = SectionOf(importer).Columns();
  columns.Space = Twips(importer, value, hasParameter, 720);
  columns.EqualWidthColumns = true;
}

// Selects the column that the following \colsr and \colw describe, so it must be read before them.
// RTF counts columns from 1 and the index from 0: \colno2 gives index 1. A number outside 1 to 64
// keeps the column selected before.
void ColumnNumberKeywordHandler(RtfImporter& importer, int32_t value, bool) {
  if (value < 1 || value > kMaxRtfSectionColumns) return;
  RtfSectionFormattingInfo& section = SectionOf(importer);
  section.CurrentColumnIndex = value - 1;
  section.Columns().EqualWidthColumns = false;
}

// Guards the two setters that work on the current column, so that they are not called with an
// index outside 0 to 63.
bool CurrentColumnIsValid(const RtfSectionFormattingInfo& section) {
  return section.CurrentColumnIndex >= 0 && section.CurrentColumnIndex < kMaxRtfSectionColumns;
}

// Writes the gap after the selected column and marks the columns as individually sized. In
// \colno1\colw3000\colsr500\colno2\colw5000 the gap of 500 twips belongs to the first column.
void ColumnSpaceAfterKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  RtfSectionFormattingInfo& section = SectionOf(importer);
  if (!CurrentColumnIsValid(section)) return;
  section.SetCurrentColumnSpace(Twips(importer, value, hasParameter, 0));
  section.Columns().EqualWidthColumns = false;
}

// Works like \colsr on the selected column, but a missing number gives a width of 0. As the flag
// is cleared here too, \colw without \colno is enough to leave equal widths.
void ColumnWidthKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  RtfSectionFormattingInfo& section = SectionOf(importer);
  if (!CurrentColumnIsValid(section)) return;
  section.SetCurrentColumnWidth(Twips(importer, value, hasParameter, 0));
  section.Columns().EqualWidthColumns = false;
}

// Records how this section itself starts. The break is not carried out here: the section is made
// in the \sect handler.
template <RichTextSectionStartType Type>
void SectionBreakKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).GeneralSectionInfo().StartType = Type;
}

template <NF Format>
void PageNumberFormatKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).PageNumbering().NumberingFormat = Format;
}

void ChapterHeaderStyleKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  SectionOf(importer).PageNumbering().ChapterHeaderStyle = hasParameter ? value : 0;
}

// The separator is a UTF-16 character fixed for each keyword, so \pgnhnsp stores a full stop and
// \pgnhnsm an em dash.
template <char16_t Separator>
void ChapterSeparatorKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).PageNumbering().ChapterSeparator = Separator;
}

// Giving a start number also turns continued numbering off in the page numbering settings.
// RestartPageNumbering is a separate flag that this handler leaves alone. A bare \pgnstarts starts
// at 1, and the number is not range checked.
void PageNumberStartKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  PageNumberingInfo& numbering = SectionOf(importer).PageNumbering();
  numbering.FirstPageNumber = hasParameter ? value : 1;
  numbering.SetContinueNumbering(false);
}

// The flag belongs to the section formatting itself and not to its PageNumbering part. \pgncont
// clears it again, so of the two keywords the last one read wins.
void PageNumberRestartKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).RestartPageNumbering = true;
}

void PageNumberContinueKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).RestartPageNumbering = false;
}

// A bare \linemod stores step 0, while a bare \linestarts stores 1: the two fallbacks differ.
void LineStepKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  SectionOf(importer).LineNumbering().Step = hasParameter ? value : 0;
}

void LineStartKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  SectionOf(importer).LineNumbering().StartingLineNumber = hasParameter ? value : 1;
}

// \linerestart, \lineppage and \linecont write the same field, so the last of them read decides.
template <RichTextLineNumberingRestart Restart>
void LineRestartKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).LineNumbering().NumberingRestartType = Restart;
}

// Note settings of the section: footnotes (EndNote false) or endnotes.
template <bool EndNote>
FootNoteInfo& SectionNote(RtfImporter& importer) {
  // Footnote and endnote settings have the same type, so one set of handlers can serve both. The
  // result is a reference, which lets the handlers below write straight into the section.
  return EndNote ? SectionOf(importer).EndNote() : SectionOf(importer).FootNote();
}

template <bool EndNote, NF Format>
void SectionNoteFormatKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionNote<EndNote>(importer).NumberingFormat = Format;
}

// Numbering starts at 1 or above: \sftnstart5 stores 5, while \sftnstart0, a negative number and a
// bare keyword store 1.
template <bool EndNote>
void SectionNoteStartKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  SectionNote<EndNote>(importer).StartingNumber = hasParameter && value >= 1 ? value : 1;
}

// Uses the same restart enumeration as line numbering. The endnote keywords in the table offer the
// section and continuous choices but not the one for each page.
template <bool EndNote, RichTextLineNumberingRestart Restart>
void SectionNoteRestartKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionNote<EndNote>(importer).NumberingRestartType = Restart;
}

// Writes to the footnote settings directly and takes no EndNote argument, since the keywords bound
// to it are for footnotes.
template <FootNotePosition Position>
void SectionFootNotePositionKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).FootNote().Position = Position;
}

// Loads the document's default section properties into the current section formatting, so order
// matters: keywords read after \sectd build on these defaults. The defaults are looked up when the
// keyword is read, so the document keywords that set them must come earlier.
void SectionDefaultsKeywordHandler(RtfImporter& importer, int32_t, bool) {
  SectionOf(importer).Assign(importer.DocumentProperties().DefaultSectionProperties());
}

// Closes the section in three steps, or degrades to a paragraph end outside the main story.
void SectionEndKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // Sections belong to the main story: elsewhere (a field in a header) the mark ends the
  // paragraph only.
  if (importer.PieceTable() != importer.DocumentModel()->MainPieceTable()) {
    // Returning here leaves the section formatting and the table reader as they are, so text
    // inside a header cannot split the body.
    importer.InsertParagraph();
    return;
  }
  // The collected settings are applied first, before InsertSection adds the next section. The
  // other way round, the last section in the model would no longer be the one these settings were
  // read for.
  importer.ApplySectionFormatting(false);
  importer.InsertSection();
  // Table state gathered before the mark must not run on into the new section, so the reader
  // starts afresh.
  importer.TableReader().ResetState();
}

// The section being read is the last in the model, since \sect adds its new section there. There
// must be at least one: with an empty collection the index would be -1. The cast relies on the
// items being wp::Section objects.
wp::Section* LastSection(RtfImporter& importer) {
  SimpleSectionCollection* sections = importer.DocumentModel()->Sections();
  return static_cast<wp::Section*>(sections->GetItem(sections->Count() - 1));
}

// Sends the group's content to the story of one header. Nothing is inserted into the body, and the
// keyword's number is not used.
template <RichTextHeaderFooterType Type>
void HeaderKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (!importer.DocumentModel()->DocumentCapabilities()->HeadersFootersAllowed()) {
    // The group must still be read to its end, so a skipping destination takes it: otherwise the
    // header's text would run into the body.
    importer.SetDestination(std::make_unique<SkipDestination>(&importer));
    return;
  }
  wp::Section* section = LastSection(importer);
  // The header is added before GetObject asks for it, because the destination's constructor needs
  // an existing object with a story.
  section->Headers().Add(Type);
  importer.SetDestination(std::make_unique<SectionPageHeaderDestination>(
      &importer, section->Headers().GetObject(Type), section));
}

// The same steps as for headers, but on the section's footers and with the footer destination. A
// change to one of the two handlers normally belongs in the other as well.
template <RichTextHeaderFooterType Type>
void FooterKeywordHandler(RtfImporter& importer, int32_t, bool) {
  if (!importer.DocumentModel()->DocumentCapabilities()->HeadersFootersAllowed()) {
    importer.SetDestination(std::make_unique<SkipDestination>(&importer));
    return;
  }
  wp::Section* section = LastSection(importer);
  section->Footers().Add(Type);
  importer.SetDestination(std::make_unique<SectionPageFooterDestination>(
      &importer, section->Footers().GetObject(Type), section));
}

}  // namespace

// Binds the section keywords to their handlers in the table it is given. Names are written without
// the backslash. Keywords that differ in a fixed choice share a handler template, so adding one
// usually needs only a new line here.
void DefaultDestination::AddSectionKeywords(KeywordTranslatorTable& table) {
  using ST = RichTextSectionStartType;
  using VA = VerticalAlignment;
  using LR = RichTextLineNumberingRestart;
  using HF = RichTextHeaderFooterType;
  // Page, margins, paper, flow, alignment and flags.
  table.Add("pgwsxn", LengthKeywordHandler<0, StorePageWidth>);
  table.Add("pghsxn", LengthKeywordHandler<0, StorePageHeight>);
  table.Add("lndscpsxn", LandscapeSectionKeywordHandler);
  table.Add("marglsxn", LengthKeywordHandler<0, StoreMarginLeft>);
  table.Add("margrsxn", LengthKeywordHandler<0, StoreMarginRight>);
  table.Add("margtsxn", LengthKeywordHandler<0, StoreMarginTop>);
  table.Add("margbsxn", LengthKeywordHandler<0, StoreMarginBottom>);
  table.Add("guttersxn", LengthKeywordHandler<0, StoreGutter>);
  // Header and footer offsets fall back to 720 twips when the number is missing, unlike the page
  // sizes and margins above, which fall back to 0.
  table.Add("headery", LengthKeywordHandler<720, StoreHeaderOffset>);
  table.Add("footery", LengthKeywordHandler<720, StoreFooterOffset>);
  table.Add("binfsxn", FirstPaperSourceKeywordHandler);
  table.Add("binsxn", OtherPaperSourceKeywordHandler);
  table.Add("stextflow", TextFlowKeywordHandler);
  table.Add("vertalt", VerticalAlignmentKeywordHandler<VA::Top>);
  table.Add("vertalc", VerticalAlignmentKeywordHandler<VA::Center>);
  table.Add("vertalj", VerticalAlignmentKeywordHandler<VA::Both>);
  table.Add("vertalb", VerticalAlignmentKeywordHandler<VA::Bottom>);
  // \vertal is a second spelling of bottom alignment, so it must match \vertalb and not the top
  // alignment its short name may suggest.
  table.Add("vertal", VerticalAlignmentKeywordHandler<VA::Bottom>);
  table.Add("sectunlocked", UnlockedSectionKeywordHandler);
  table.Add("titlepg", TitlePageKeywordHandler);
  table.Add("linebetcol", LineBetweenColumnsKeywordHandler);
  // Columns.
  table.Add("cols", ColumnCountKeywordHandler);
  table.Add("colsx", ColumnSpaceKeywordHandler);
  table.Add("colno", ColumnNumberKeywordHandler);
  table.Add("colsr", ColumnSpaceAfterKeywordHandler);
  table.Add("colw", ColumnWidthKeywordHandler);
  // Section start.
  table.Add("sbknone", SectionBreakKeywordHandler<ST::Continuous>);
  table.Add("sbkcol", SectionBreakKeywordHandler<ST::Column>);
  table.Add("sbkpage", SectionBreakKeywordHandler<ST::NextPage>);
  table.Add("sbkeven", SectionBreakKeywordHandler<ST::EvenPage>);
  table.Add("sbkodd", SectionBreakKeywordHandler<ST::OddPage>);
  // Page numbering formats.
  table.Add("pgndec", PageNumberFormatKeywordHandler<NF::Decimal>);
  table.Add("pgnucrm", PageNumberFormatKeywordHandler<NF::UpperRoman>);
  table.Add("pgnlcrm", PageNumberFormatKeywordHandler<NF::LowerRoman>);
  table.Add("pgnucltr", PageNumberFormatKeywordHandler<NF::UpperLetter>);
  table.Add("pgnlcltr", PageNumberFormatKeywordHandler<NF::LowerLetter>);
  table.Add("pgnbidia", PageNumberFormatKeywordHandler<NF::ArabicAbjad>);
  table.Add("pgnbidib", PageNumberFormatKeywordHandler<NF::ArabicAlpha>);
  table.Add("pgnchosung", PageNumberFormatKeywordHandler<NF::Chosung>);
  table.Add("pgncnum", PageNumberFormatKeywordHandler<NF::DecimalEnclosedCircle>);
  table.Add("pgndecd", PageNumberFormatKeywordHandler<NF::DecimalFullWidth>);
  table.Add("pgnganada", PageNumberFormatKeywordHandler<NF::Ganada>);
  table.Add("pgnhindia", PageNumberFormatKeywordHandler<NF::HindiVowels>);
  table.Add("pgnhindib", PageNumberFormatKeywordHandler<NF::HindiConsonants>);
  table.Add("pgnhindic", PageNumberFormatKeywordHandler<NF::HindiNumbers>);
  table.Add("pgnhindid", PageNumberFormatKeywordHandler<NF::HindiDescriptive>);
  table.Add("pgnthaia", PageNumberFormatKeywordHandler<NF::ThaiLetters>);
  table.Add("pgnthaib", PageNumberFormatKeywordHandler<NF::ThaiNumbers>);
  table.Add("pgnthaic", PageNumberFormatKeywordHandler<NF::ThaiDescriptive>);
  table.Add("pgnvieta", PageNumberFormatKeywordHandler<NF::VietnameseDescriptive>);
  // Page numbering, other.
  table.Add("pgnhn", ChapterHeaderStyleKeywordHandler);
  table.Add("pgnhnsh", ChapterSeparatorKeywordHandler<u'\x1F'>);
  table.Add("pgnhnsp", ChapterSeparatorKeywordHandler<u'.'>);
  table.Add("pgnhnsc", ChapterSeparatorKeywordHandler<u':'>);
  table.Add("pgnhnsm", ChapterSeparatorKeywordHandler<u'\u2014'>);
  table.Add("pgnhnsn", ChapterSeparatorKeywordHandler<u'\u2013'>);
  table.Add("pgnstarts", PageNumberStartKeywordHandler);
  table.Add("pgnrestart", PageNumberRestartKeywordHandler);
  table.Add("pgncont", PageNumberContinueKeywordHandler);
  // Line numbering.
  table.Add("linemod", LineStepKeywordHandler);
  // A bare \linex means 360 twips, a quarter of an inch, between numbers and text.
  table.Add("linex", LengthKeywordHandler<360, StoreLineDistance>);
  table.Add("linestarts", LineStartKeywordHandler);
  // The restart enumeration is shared with the notes: NewSection, NewPage and Continuous mean the
  // same in both groups of keywords.
  table.Add("linerestart", LineRestartKeywordHandler<LR::NewSection>);
  table.Add("lineppage", LineRestartKeywordHandler<LR::NewPage>);
  table.Add("linecont", LineRestartKeywordHandler<LR::Continuous>);
  // Section footnotes and endnotes.
  table.Add("sftnnar", SectionNoteFormatKeywordHandler<false, NF::Decimal>);
  table.Add("sftnnalc", SectionNoteFormatKeywordHandler<false, NF::LowerLetter>);
  table.Add("sftnnauc", SectionNoteFormatKeywordHandler<false, NF::UpperLetter>);
  table.Add("sftnnrlc", SectionNoteFormatKeywordHandler<false, NF::LowerRoman>);
  table.Add("sftnnruc", SectionNoteFormatKeywordHandler<false, NF::UpperRoman>);
  table.Add("sftnnchi", SectionNoteFormatKeywordHandler<false, NF::Chicago>);
  table.Add("sftnnchosung", SectionNoteFormatKeywordHandler<false, NF::Chosung>);
  table.Add("sftnncnum", SectionNoteFormatKeywordHandler<false, NF::DecimalEnclosedCircle>);
  table.Add("sftnndbar", SectionNoteFormatKeywordHandler<false, NF::DecimalFullWidth>);
  table.Add("sftnnganada", SectionNoteFormatKeywordHandler<false, NF::Ganada>);
  table.Add("sftnstart", SectionNoteStartKeywordHandler<false>);
  table.Add("sftnrestart", SectionNoteRestartKeywordHandler<false, LR::NewSection>);
  table.Add("sftnrstcont", SectionNoteRestartKeywordHandler<false, LR::Continuous>);
  table.Add("sftnrstpg", SectionNoteRestartKeywordHandler<false, LR::NewPage>);
  table.Add("sftntj", SectionFootNotePositionKeywordHandler<FootNotePosition::BelowText>);
  table.Add("sftnbj", SectionFootNotePositionKeywordHandler<FootNotePosition::BottomOfPage>);
  // From here on the first template argument is true, so the settings go to the endnotes. A wrong
  // value would compile and silently change the footnotes.
  table.Add("saftnnar", SectionNoteFormatKeywordHandler<true, NF::Decimal>);
  table.Add("saftnnalc", SectionNoteFormatKeywordHandler<true, NF::LowerLetter>);
  table.Add("saftnnauc", SectionNoteFormatKeywordHandler<true, NF::UpperLetter>);
  table.Add("saftnnrlc", SectionNoteFormatKeywordHandler<true, NF::LowerRoman>);
  table.Add("saftnnruc", SectionNoteFormatKeywordHandler<true, NF::UpperRoman>);
  table.Add("saftnnchi", SectionNoteFormatKeywordHandler<true, NF::Chicago>);
  table.Add("saftnnchosung", SectionNoteFormatKeywordHandler<true, NF::Chosung>);
  table.Add("saftnncnum", SectionNoteFormatKeywordHandler<true, NF::DecimalEnclosedCircle>);
  table.Add("saftnndbar", SectionNoteFormatKeywordHandler<true, NF::DecimalFullWidth>);
  table.Add("saftnnganada", SectionNoteFormatKeywordHandler<true, NF::Ganada>);
  table.Add("saftnstart", SectionNoteStartKeywordHandler<true>);
  table.Add("saftnrestart", SectionNoteRestartKeywordHandler<true, LR::NewSection>);
  table.Add("saftnrstcont", SectionNoteRestartKeywordHandler<true, LR::Continuous>);
  // Section control.
  table.Add("sectd", SectionDefaultsKeywordHandler);
  table.Add("sect", SectionEndKeywordHandler);
  // Headers and footers.
  table.Add("header", HeaderKeywordHandler<HF::Odd>);
  // \header and \headerr both fill the odd-page header, so in one section they address the same
  // object.
  table.Add("headerr", HeaderKeywordHandler<HF::Odd>);
  table.Add("headerl", HeaderKeywordHandler<HF::Even>);
  // This fills the first-page header, while the flag for a different first page is set by
  // \titlepg.
  table.Add("headerf", HeaderKeywordHandler<HF::First>);
  table.Add("footer", FooterKeywordHandler<HF::Odd>);
  table.Add("footerr", FooterKeywordHandler<HF::Odd>);
  table.Add("footerl", FooterKeywordHandler<HF::Even>);
  table.Add("footerf", FooterKeywordHandler<HF::First>);
}

}  // namespace qv::wp
