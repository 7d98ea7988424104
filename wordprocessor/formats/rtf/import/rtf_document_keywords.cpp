// The document-level keyword families of the default destination: document properties
// (page, margins, notes, settings), protection, notes and comments.
#include "wordprocessor/formats/rtf/import/rtf_default_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_note_destinations.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/sections/section_infos.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace {

using NF = RichTextNumberingFormat;
using LR = RichTextLineNumberingRestart;

// Both the document's default section values (which \sectd restores) and the current ones.
template <typename Write>
void WriteBoth(RtfImporter& importer, Write write) {
  // Writing the current values alone would lose the setting at the next \sectd; writing the
  // defaults alone would leave the section being read unchanged. The functor runs twice, so it
  // must do the same on both calls. That is why handlers convert units and settle missing
  // parameters first and capture just the finished value.
  write(importer.DocumentProperties().DefaultSectionProperties());
  write(importer.Position().SectionFormattingInfo());
}

// The fallback is in twips as well and goes through the same conversion as a given value. Digits
// win even when they are zero: \margl0 gives 0, while a bare \margl gives the converted 1800.
int32_t TwipsOr(RtfImporter& importer, int32_t value, bool hasParameter, int32_t missing) {
  return importer.GetUnitConverter()->TwipsToModelUnits(hasParameter ? value : missing);
}

void PaperWidthKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // 12240 twips are 8.5 inches, at 1440 twips to the inch.
  const int32_t width = TwipsOr(importer, value, hasParameter, 12240);
  WriteBoth(importer, [width](RtfSectionFormattingInfo& s) { s.Page().Width = width; });
}

void PaperHeightKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // 15840 twips are 11 inches.
  const int32_t height = TwipsOr(importer, value, hasParameter, 15840);
  WriteBoth(importer, [height](RtfSectionFormattingInfo& s) { s.Page().Height = height; });
}

// Paper kinds the model does not list are ignored.
void PaperSizeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // The range is checked before the cast, so no number outside it becomes an enum value. 0 and 118
  // pass; -1, 119 and a bare \psz leave both paper kinds as they were. Width and height are not
  // derived from the kind, they come from \paperw and \paperh.
  if (!hasParameter || value < 0 || value > 118) return;
  const auto kind = static_cast<RichTextPaperKind>(value);
  WriteBoth(importer, [kind](RtfSectionFormattingInfo& s) { s.Page().PaperKind = kind; });
}

void LandscapeKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // Sets the flag alone. Width and height are not swapped here and stay as \paperw and \paperh
  // gave them.
  WriteBoth(importer, [](RtfSectionFormattingInfo& s) { s.Page().Landscape = true; });
}

// One body serves the gutter and the four margins: the member pointer picks the field and Missing
// is the value in twips for a word without digits. Both are template arguments because a
// KeywordHandler is a plain function pointer and cannot carry captured data.
template <int32_t Missing, int32_t MarginsInfo::*Member>
void MarginKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  const int32_t twips = TwipsOr(importer, value, hasParameter, Missing);
  WriteBoth(importer, [twips](RtfSectionFormattingInfo& s) { s.Margins().*Member = twips; });
}

void RightToLeftGutterKeywordHandler(RtfImporter& importer, int32_t, bool) {
  WriteBoth(importer, [](RtfSectionFormattingInfo& s) {
    s.Margins().GutterAlignment = SectionGutterAlignment::Right;
  });
}

void PageNumberStartKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  const int32_t first = hasParameter ? value : 1;
  // The number and the switch are written together, so a section given a first page number does
  // not also continue the previous count. \pgnstart5 starts at 5, a bare \pgnstart at 1.
  WriteBoth(importer, [first](RtfSectionFormattingInfo& s) {
    s.PageNumbering().FirstPageNumber = first;
    s.PageNumbering().SetContinueNumbering(false);
  });
}

void FacingPagesKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // Goes straight to the document settings and not through WriteBoth, so \sectd has no section
  // value to restore for it.
  importer.DocumentModel()->GetDocumentSettings().SetDifferentOddAndEvenPages(true);
}

void ViewBackgroundKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // Just \viewbksp1 turns the background shape on; \viewbksp0, any other number and the bare word
  // turn it off.
  importer.DocumentModel()->GetDocumentSettings().SetDisplayBackgroundShape(hasParameter &&
                                                                            value == 1);
}

// Lets each note handler below serve footnotes and endnotes with one body. It returns a reference
// to the section's own object, so an assignment through it changes the section in place.
template <bool EndNote>
FootNoteInfo& NoteOf(RtfSectionFormattingInfo& section) {
  return EndNote ? section.EndNote() : section.FootNote();
}

// The word itself is the value here, so the parameter is ignored and the position is fixed at
// compile time. Each word in the table gets its own instantiation; the restart and format handlers
// work the same way.
template <bool EndNote, FootNotePosition Position>
void NotePositionKeywordHandler(RtfImporter& importer, int32_t, bool) {
  WriteBoth(importer, [](RtfSectionFormattingInfo& s) { NoteOf<EndNote>(s).Position = Position; });
}

template <bool EndNote>
void NoteStartKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // Numbering starts at 1 or higher: \ftnstart5 gives 5, while \ftnstart0, a negative number and
  // the bare word give 1.
  const int32_t start = hasParameter && value >= 1 ? value : 1;
  WriteBoth(importer,
            [start](RtfSectionFormattingInfo& s) { NoteOf<EndNote>(s).StartingNumber = start; });
}

template <bool EndNote, LR Restart>
void NoteRestartKeywordHandler(RtfImporter& importer, int32_t, bool) {
  WriteBoth(importer,
            [](RtfSectionFormattingInfo& s) { NoteOf<EndNote>(s).NumberingRestartType = Restart; });
}

template <bool EndNote, NF Format>
void NoteFormatKeywordHandler(RtfImporter& importer, int32_t, bool) {
  WriteBoth(importer,
            [](RtfSectionFormattingInfo& s) { NoteOf<EndNote>(s).NumberingFormat = Format; });
}

// Protection: written inside an initialisation bracket, which records no undo history.
template <typename Write>
void WriteProtection(RtfImporter& importer, Write write) {
  DocumentProtectionProperties& protection = importer.DocumentModel()->ProtectionProperties();
  protection.BeginInit();
  // EndInit has to run on both paths, or a failed write would leave the bracket open. The
  // exception is then passed on, so the caller still learns of the failure.
  try {
    write(protection);
  } catch (...) {
    protection.EndInit();
    throw;
  }
  protection.EndInit();
}

void EnforceProtectionKeywordHandler(RtfImporter& importer, int32_t, bool) {
  // Sets the enforcement flag and no protection type; the type comes from \readprot or
  // \protlevel3, in a bracket of its own.
  WriteProtection(importer, [](DocumentProtectionProperties& p) { p.SetEnforceProtection(true); });
}

void ReadProtectionKeywordHandler(RtfImporter& importer, int32_t, bool) {
  WriteProtection(importer, [](DocumentProtectionProperties& p) {
    p.SetProtectionType(DocumentProtectionType::ReadOnly);
  });
}

void ProtectionLevelKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // \protlevel3 has the same effect as \readprot. Other levels and the bare word leave the
  // protection as it was.
  if (!hasParameter || value != 3) return;
  ReadProtectionKeywordHandler(importer, value, hasParameter);
}

// Does nothing, yet registering it matters: the lookup then finds a handler, so HandleKeyword
// reports the word as known and does not go on to the default table.
void NothingDocumentKeywordHandler(RtfImporter&, int32_t, bool) {}

}  // namespace

// Like the other Add functions here, this may run once per table: a second run, or a word that
// another family has already added, makes KeywordTranslatorTable::Add throw.
void DefaultDestination::AddDocumentProtectionKeywords(KeywordTranslatorTable& table) {
  table.Add("enforceprot", EnforceProtectionKeywordHandler);
  table.Add("readprot", ReadProtectionKeywordHandler);
  table.Add("protlevel", ProtectionLevelKeywordHandler);
  table.Add("annotprot", NothingDocumentKeywordHandler);
}

void DefaultDestination::AddDocumentPropertiesKeywords(KeywordTranslatorTable& table) {
  using FP = FootNotePosition;
  // Page and margins.
  table.Add("paperw", PaperWidthKeywordHandler);
  table.Add("paperh", PaperHeightKeywordHandler);
  table.Add("psz", PaperSizeKeywordHandler);
  table.Add("landscape", LandscapeKeywordHandler);
  table.Add("gutter", MarginKeywordHandler<0, &MarginsInfo::Gutter>);
  // The side margins fall back to 1800 twips, 1.25 inches, and the top and bottom ones to 1440,
  // one inch.
  table.Add("margl", MarginKeywordHandler<1800, &MarginsInfo::Left>);
  table.Add("margr", MarginKeywordHandler<1800, &MarginsInfo::Right>);
  table.Add("margt", MarginKeywordHandler<1440, &MarginsInfo::Top>);
  table.Add("margb", MarginKeywordHandler<1440, &MarginsInfo::Bottom>);
  table.Add("rtlgutter", RightToLeftGutterKeywordHandler);
  table.Add("pgnstart", PageNumberStartKeywordHandler);
  // Document settings.
  table.Add("facingp", FacingPagesKeywordHandler);
  table.Add("viewbksp", ViewBackgroundKeywordHandler);
  // Footnotes and endnotes.
  table.Add("ftnbj", NotePositionKeywordHandler<false, FP::BottomOfPage>);
  table.Add("ftntj", NotePositionKeywordHandler<false, FP::BelowText>);
  // In spite of their names, \enddoc and \endnotes place footnotes, hence the false argument. The
  // endnote counterparts are \aenddoc and \aendnotes.
  table.Add("enddoc", NotePositionKeywordHandler<false, FP::EndOfDocument>);
  table.Add("endnotes", NotePositionKeywordHandler<false, FP::EndOfSection>);
  table.Add("ftnstart", NoteStartKeywordHandler<false>);
  table.Add("ftnrstpg", NoteRestartKeywordHandler<false, LR::NewPage>);
  table.Add("ftnrestart", NoteRestartKeywordHandler<false, LR::NewSection>);
  table.Add("ftnrstcont", NoteRestartKeywordHandler<false, LR::Continuous>);
  table.Add("ftnnar", NoteFormatKeywordHandler<false, NF::Decimal>);
  table.Add("ftnnalc", NoteFormatKeywordHandler<false, NF::LowerLetter>);
  table.Add("ftnnauc", NoteFormatKeywordHandler<false, NF::UpperLetter>);
  table.Add("ftnnrlc", NoteFormatKeywordHandler<false, NF::LowerRoman>);
  table.Add("ftnnruc", NoteFormatKeywordHandler<false, NF::UpperRoman>);
  table.Add("ftnnchi", NoteFormatKeywordHandler<false, NF::Chicago>);
  table.Add("ftnnchosung", NoteFormatKeywordHandler<false, NF::Chosung>);
  table.Add("ftnncnum", NoteFormatKeywordHandler<false, NF::DecimalEnclosedCircle>);
  table.Add("ftnndbar", NoteFormatKeywordHandler<false, NF::DecimalFullWidth>);
  table.Add("ftnnganada", NoteFormatKeywordHandler<false, NF::Ganada>);
  // From here the words with a leading "a" set the same fields on the endnote values. The set is
  // not a full mirror: restarting on each page is offered for footnotes alone.
  table.Add("aftnbj", NotePositionKeywordHandler<true, FP::BottomOfPage>);
  table.Add("aftntj", NotePositionKeywordHandler<true, FP::BelowText>);
  table.Add("aenddoc", NotePositionKeywordHandler<true, FP::EndOfDocument>);
  table.Add("aendnotes", NotePositionKeywordHandler<true, FP::EndOfSection>);
  table.Add("aftnstart", NoteStartKeywordHandler<true>);
  table.Add("aftnrestart", NoteRestartKeywordHandler<true, LR::NewSection>);
  table.Add("aftnrstcont", NoteRestartKeywordHandler<true, LR::Continuous>);
  table.Add("aftnnar", NoteFormatKeywordHandler<true, NF::Decimal>);
  table.Add("aftnnalc", NoteFormatKeywordHandler<true, NF::LowerLetter>);
  table.Add("aftnnauc", NoteFormatKeywordHandler<true, NF::UpperLetter>);
  table.Add("aftnnrlc", NoteFormatKeywordHandler<true, NF::LowerRoman>);
  table.Add("aftnnruc", NoteFormatKeywordHandler<true, NF::UpperRoman>);
  table.Add("aftnnchi", NoteFormatKeywordHandler<true, NF::Chicago>);
  table.Add("aftnnchosung", NoteFormatKeywordHandler<true, NF::Chosung>);
  table.Add("aftnncnum", NoteFormatKeywordHandler<true, NF::DecimalEnclosedCircle>);
  table.Add("aftnndbar", NoteFormatKeywordHandler<true, NF::DecimalFullWidth>);
  table.Add("aftnnganada", NoteFormatKeywordHandler<true, NF::Ganada>);
}

void DefaultDestination::AddFootNoteAndEndNoteKeywords(KeywordTranslatorTable& table) {
  table.Add("footnote", FootNoteKeywordHandler);
}

namespace {

// Comments are not read: each one's group is counted as dropped and skipped.
void SkipAnnotationKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // Among the comment words this is the one that counts, so a comment adds one to the dropped
  // content however many of its companion groups are present.
  importer.DocumentModel()->GetDroppedContent().Add(core::DroppedContentKind::Comment);
  OpenSkipDestinationKeywordHandler(importer, value, hasParameter);
}

}  // namespace

void DefaultDestination::AddCommentKeywords(KeywordTranslatorTable& table) {
  table.Add("annotation", SkipAnnotationKeywordHandler);
  // These groups accompany a comment and are skipped without counting. The table keeps views of
  // the words, which is sound because string literals live as long as the program.
  for (const char* keyword : {"atnauthor", "atnid", "atrfstart", "atrfend"})
    table.Add(keyword, OpenSkipDestinationKeywordHandler);
}

}  // namespace qv::wp
