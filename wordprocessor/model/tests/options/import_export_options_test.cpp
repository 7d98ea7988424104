/*
 * Checks the option objects that configure the document readers and writers. The first two tests
 * hand tables of fields, with expected values, reported actions and behaviour flags, to a shared
 * checker that is run once per options class. The later tests cover what a table row cannot
 * express: encoding rules, copying between different classes, substituted texts, the format each
 * object answers, and the import and export sets that own one object per format. Change reports
 * are observed by attaching an OptionsReports object before the step under test, so the order of
 * attaching, changing and resetting decides what is counted.
 */
#include "wordprocessor/model/options/import_export_options.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "platform/text/encoding.h"
#include "wordprocessor/model/tests/options_fixtures.h"

namespace qv::wp {
namespace {

using TextEncoding = platform::text::Encoding;
using test::AssignNothing;
using test::AssignStyle;
using test::CheckOptionsTable;
using test::OptionsReports;
using F = RichTextDocumentFormat;
using test::kAll;
using test::kDirect;
using test::kNotAssigned;
// A reset writes the default encoding directly.
constexpr unsigned kEncodingFlags = test::kAll | test::kResetSilent;

// Returns the address of the shared encoding object rather than a copy. The tests compare
// encodings by pointer, so they rely on GetEncoding giving back the same long-lived object for
// 1251 on each call.
const TextEncoding* Cp1251() {
  return &TextEncoding::GetEncoding(1251);
}

// One block per reader class, each with its own alias O so that the name can be reused. A row
// gives the getter, the setter, the value a fresh or reset object holds, a different value to set,
// the reported action and the flags. The two values must differ, or a setter or copy that does
// nothing would go unnoticed. The readers here all expect AssignNothing::Resets, while the writers
// in the next test expect KeepsValues.
TEST(ImporterOptionsTables, EveryReader) {
  {
    using O = RtfDocumentImporterOptions;
    // The kDirect rows all name Encoding as their action, whatever field they cover, so that
    // column says nothing about the field there. There is no row for the encoding itself: this
    // reader does not keep an encoding set into it, so a set-and-read-back row could not hold.
    // That rule has its own check further down.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(GetLineBreakSubstitute, SetLineBreakSubstitute, LineBreakSubstitute::None,
                         LineBreakSubstitute::Paragraph, Encoding, kDirect),
         QV_OPTION_FIELD(UpdateField().Date, UpdateField().SetDate, true, false, Date, kAll),
         QV_OPTION_FIELD(UpdateField().Time, UpdateField().SetTime, true, false, Time, kAll),
         QV_OPTION_FIELD(CopySingleCellAsText, SetCopySingleCellAsText, false, true, Encoding,
                         kDirect),
         QV_OPTION_FIELD(IgnoreDeletedText, SetIgnoreDeletedText, true, false, IgnoreDeletedText,
                         kNotAssigned),
         QV_OPTION_FIELD(PasteFromIe, SetPasteFromIe, false, true, Encoding, kDirect),
         QV_OPTION_FIELD(SuppressLastParagraphDelete, SetSuppressLastParagraphDelete, false, true,
                         Encoding, kDirect)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = PlainTextDocumentImporterOptions;
    // The encoding is a plain code page number here, and 0 is the number answered for the default
    // encoding. Setting 1251 moves away from it, and a reset must bring back 0.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(AutoDetectEncoding, SetAutoDetectEncoding, true, false, AutoDetectEncoding,
                         kAll),
         QV_OPTION_FIELD(Encoding, SetEncoding, 0, 1251, Encoding, kEncodingFlags),
         QV_OPTION_FIELD(UpdateField().Time, UpdateField().SetTime, true, false, Time, kAll)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = OpenXmlDocumentImporterOptions;
    // The encoding is read and written as an object here, not as a number, so the row holds two
    // pointers. The two Ignore...Text rows carry kNotAssigned, unlike the parse-error row, which
    // takes part in everything kAll stands for.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(IgnoreParseErrors, SetIgnoreParseErrors, false, true, IgnoreParseErrors,
                         kAll),
         QV_OPTION_FIELD(IgnoreDeletedText, SetIgnoreDeletedText, true, false, IgnoreDeletedText,
                         kNotAssigned),
         QV_OPTION_FIELD(IgnoreInsertedText, SetIgnoreInsertedText, true, false, IgnoreInsertedText,
                         kNotAssigned),
         QV_OPTION_FIELD(GetActualEncoding, SetActualEncoding, &TextEncoding::Default(), Cp1251(),
                         Encoding, kEncodingFlags)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = HtmlDocumentImporterOptions;
    // Flags can differ between neighbouring fields: the cell margin adds silent reset and silent
    // copy to kAll, while the cell spacing uses kAll alone. Treat the flags as per-field behaviour
    // and do not even them out. The default encoding is answered as 65001, the code page of UTF-8,
    // not as 0 as in the plain text reader.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(AsyncImageLoading, SetAsyncImageLoading, true, false, AsyncImageLoading,
                         kAll),
         QV_OPTION_FIELD(AutoDetectEncoding, SetAutoDetectEncoding, true, false, AutoDetectEncoding,
                         kAll),
         QV_OPTION_FIELD(DefaultAsyncImageLoading, SetDefaultAsyncImageLoading, false, true,
                         Encoding, test::kCopied),
         QV_OPTION_FIELD(DefaultTableCellMargin, SetDefaultTableCellMargin, 15, 40,
                         DefaultTableCellMargin, kAll | test::kResetSilent | test::kCopySilent),
         QV_OPTION_FIELD(DefaultTableCellSpacing, SetDefaultTableCellSpacing, 15, 30,
                         DefaultTableCellSpacing, kAll),
         QV_OPTION_FIELD(IgnoreFloatProperty, SetIgnoreFloatProperty, false, true,
                         IgnoreFloatProperty, kAll),
         QV_OPTION_FIELD(IgnoreMetaCharset, SetIgnoreMetaCharset, false, true, IgnoreMetaCharset,
                         kAll),
         QV_OPTION_FIELD(ExternalResourceTimeout, SetExternalResourceTimeout, 5000u, 100u,
                         ExternalResourceTimeout, kAll),
         QV_OPTION_FIELD(ReplaceSpaceWithNonBreakingSpaceInsidePre,
                         SetReplaceSpaceWithNonBreakingSpaceInsidePre, false, true,
                         ReplaceSpaceWithNonBreakingSpaceInsidePre, kAll),
         QV_OPTION_FIELD(Encoding, SetEncoding, 65001, 1252, Encoding, kEncodingFlags)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
  {
    using O = DocDocumentImporterOptions;
    // This reader's fields all use the silent-reset variant. IgnoreDeletedText therefore has
    // different flags here than in the RTF and Open XML tables, although the option has the same
    // name and the same default.
    constexpr unsigned kSilentReset = kAll | test::kResetSilent;
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(IgnoreDeletedText, SetIgnoreDeletedText, true, false, IgnoreDeletedText,
                         kSilentReset),
         QV_OPTION_FIELD(KeepBookmarksForRemovedRanges, SetKeepBookmarksForRemovedRanges, true,
                         false, KeepBookmarksForRemovedRanges, kSilentReset),
         QV_OPTION_FIELD(KeepPermissionsForRemovedRanges, SetKeepPermissionsForRemovedRanges, true,
                         false, KeepPermissionsForRemovedRanges, kSilentReset)},
        AssignStyle::OneUpdate, AssignNothing::Resets);
  }
}

// Same row layout as for the readers. The writers all expect AssignNothing::KeepsValues: assigning
// a null source leaves the object as it was instead of resetting it.
TEST(ExporterOptionsTables, EveryWriter) {
  {
    using O = RtfDocumentExporterOptions;
    // Rows can reach into a nested object, as the Compatibility() ones do. The back colour and
    // metafile rows use kAll, so changes made through the nested object are expected to be
    // reported by the RTF writer itself, in contrast to the DOC writer's compatibility row below.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(WrapContentInGroup, SetWrapContentInGroup, false, true, WrapContentInGroup,
                         kAll),
         QV_OPTION_FIELD(GetExportFinalParagraphMark, SetExportFinalParagraphMark,
                         ExportFinalParagraphMark::Always, ExportFinalParagraphMark::SelectedOnly,
                         ExportFinalParagraphMark, kAll),
         QV_OPTION_FIELD(ListExportFormat, SetListExportFormat,
                         RtfNumberingListExportFormat::RtfFormat,
                         RtfNumberingListExportFormat::PlainTextFormat, ListExportFormat, kAll),
         QV_OPTION_FIELD(Compatibility().BackColorExportMode,
                         Compatibility().SetBackColorExportMode, RtfRunBackColorExportMode::Chcbpat,
                         RtfRunBackColorExportMode::Both, BackColorExportMode, kAll),
         QV_OPTION_FIELD(Compatibility().DuplicateObjectAsMetafile,
                         Compatibility().SetDuplicateObjectAsMetafile, false, true,
                         DuplicateObjectAsMetafile, kAll),
         QV_OPTION_FIELD(Compatibility().Kerning, Compatibility().SetKerning, false, true, Encoding,
                         kDirect),
         QV_OPTION_FIELD(GetActualEncoding, SetActualEncoding, &TextEncoding::Default(), Cp1251(),
                         Encoding, kEncodingFlags)},
        AssignStyle::OneUpdate, AssignNothing::KeepsValues);
  }
  {
    using O = PlainTextDocumentExporterOptions;
    // Defaults belong to the class, not to the option name: the final paragraph mark starts as
    // Never here but as Always in the RTF writer. The text rows cover the stored values; the
    // getters that substitute a text for an unset one are checked in
    // ActualTextsAndAssignOfNothing.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(ExportBulletsAndNumbering, SetExportBulletsAndNumbering, true, false,
                         ExportBulletsAndNumbering, kAll),
         QV_OPTION_FIELD(GetExportFinalParagraphMark, SetExportFinalParagraphMark,
                         ExportFinalParagraphMark::Never, ExportFinalParagraphMark::Always,
                         ExportFinalParagraphMark, kAll),
         QV_OPTION_FIELD(ExportHiddenText, SetExportHiddenText, false, true, ExportHiddenText,
                         kAll),
         QV_OPTION_FIELD(FieldCodeStartMarker, SetFieldCodeStartMarker, u"", u"{",
                         FieldCodeStartMarker, kAll),
         QV_OPTION_FIELD(FieldCodeEndMarker, SetFieldCodeEndMarker, u"", u"}", FieldCodeEndMarker,
                         kAll),
         QV_OPTION_FIELD(FieldResultEndMarker, SetFieldResultEndMarker, u"", u"|",
                         FieldResultEndMarker, kAll),
         QV_OPTION_FIELD(FootNoteNumberStringFormat, SetFootNoteNumberStringFormat, u"", u"(%0:s)",
                         FootNoteNumberStringFormat, kAll),
         QV_OPTION_FIELD(EndNoteNumberStringFormat, SetEndNoteNumberStringFormat, u"", u"<%0:s>",
                         EndNoteNumberStringFormat, kAll),
         QV_OPTION_FIELD(FootNoteSeparator, SetFootNoteSeparator, u"", u"***", FootNoteSeparator,
                         kAll),
         QV_OPTION_FIELD(EndNoteSeparator, SetEndNoteSeparator, u"", u"===", Encoding, kDirect),
         QV_OPTION_FIELD(WriteEncodingPreamble, SetWriteEncodingPreamble, true, false, Encoding,
                         kDirect),
         QV_OPTION_FIELD(Encoding, SetEncoding, 0, 1251, Encoding, kEncodingFlags)},
        AssignStyle::OneUpdate, AssignNothing::KeepsValues);
  }
  {
    using O = HtmlDocumentExporterOptions;
    // The two name prefix rows use kReported alone, so a change is still announced although
    // neither reset nor copy touches the value. Moving them to kAll would demand both.
    CheckOptionsTable<O>(
        // The name prefixes are neither reset nor copied.
        {QV_OPTION_FIELD(GetCssPropertiesExportType, SetCssPropertiesExportType,
                         CssPropertiesExportType::Style, CssPropertiesExportType::Inline,
                         CssPropertiesExportType, kAll),
         QV_OPTION_FIELD(DefaultCharacterPropertiesExportToCss,
                         SetDefaultCharacterPropertiesExportToCss, true, false,
                         DefaultCharacterPropertiesExportToCss, kAll),
         QV_OPTION_FIELD(DisposeConvertedImagesImmediately, SetDisposeConvertedImagesImmediately,
                         true, false, FontUnit, kAll),
         QV_OPTION_FIELD(EmbedImages, SetEmbedImages, false, true, EmbedImages, kAll),
         QV_OPTION_FIELD(EndNoteNamePrefix, SetEndNoteNamePrefix, u"", u"en", EndNoteNamePrefix,
                         test::kReported),
         QV_OPTION_FIELD(EndNoteNumberStringFormat, SetEndNoteNumberStringFormat, u"", u"%0:s",
                         EndNoteNumberStringFormat, kAll),
         QV_OPTION_FIELD(GetExportImageSize, SetExportImageSize, ExportImageSize::Auto,
                         ExportImageSize::Always, ExportImageSize, kAll),
         QV_OPTION_FIELD(GetExportRootTag, SetExportRootTag, ExportRootTag::Html,
                         ExportRootTag::Body, ExportRootTag, kAll),
         QV_OPTION_FIELD(FontUnit, SetFontUnit, HtmlFontUnit::Point, HtmlFontUnit::Pixel, FontUnit,
                         kAll),
         QV_OPTION_FIELD(FootNoteNamePrefix, SetFootNoteNamePrefix, u"", u"fn", FootNoteNamePrefix,
                         test::kReported),
         QV_OPTION_FIELD(FootNoteNumberStringFormat, SetFootNoteNumberStringFormat, u"", u"%0:s.",
                         FootNoteNumberStringFormat, kAll),
         QV_OPTION_FIELD(GetHtmlNumberingListExportFormat, SetHtmlNumberingListExportFormat,
                         HtmlNumberingListExportFormat::HtmlFormat,
                         HtmlNumberingListExportFormat::PlainTextFormat,
                         HtmlNumberingListExportFormat, kAll),
         QV_OPTION_FIELD(IgnoreParagraphOutlineLevel, SetIgnoreParagraphOutlineLevel, false, true,
                         IgnoreParagraphOutlineLevel, kAll),
         QV_OPTION_FIELD(KeepExternalImageSize, SetKeepExternalImageSize, false, true,
                         KeepExternalImageSize, kAll),
         QV_OPTION_FIELD(OverrideImageResolution, SetOverrideImageResolution, 96, 300,
                         OverrideImageResolution, kAll),
         QV_OPTION_FIELD(ScaleEmbeddedImages, SetScaleEmbeddedImages, false, true, Encoding,
                         kDirect),
         QV_OPTION_FIELD(TabMarker, SetTabMarker, u"\t", u"    ", TabMarker, kAll),
         QV_OPTION_FIELD(UnderlineTocHyperlinks, SetUnderlineTocHyperlinks, true, false,
                         UnderlineTocHyperlinks, kAll),
         QV_OPTION_FIELD(GetUriExportType, SetUriExportType, UriExportType::Relative,
                         UriExportType::Absolute, UriExportType, kAll),
         QV_OPTION_FIELD(UseHtml5, SetUseHtml5, false, true, UseHtml5, kAll),
         QV_OPTION_FIELD(Encoding, SetEncoding, 65001, 1252, Encoding, kEncodingFlags)},
        AssignStyle::OneUpdate, AssignNothing::KeepsValues);
  }
  {
    using O = OpenXmlDocumentExporterOptions;
    // The three name limits and the alternate style names start switched on, so their rows set
    // false to get a visible change; the image folder option starts off and is set to true.
    CheckOptionsTable<O>({QV_OPTION_FIELD(AlternateImageFolder, SetAlternateImageFolder, false,
                                          true, AlternateImageFolder, kAll),
                          QV_OPTION_FIELD(LimitBookmarkNameTo40Chars, SetLimitBookmarkNameTo40Chars,
                                          true, false, LimitBookmarkNameTo40Chars, kAll),
                          QV_OPTION_FIELD(LimitStyleNameTo253Chars, SetLimitStyleNameTo253Chars,
                                          true, false, LimitStyleNameTo253Chars, kAll),
                          QV_OPTION_FIELD(LimitFontNameTo31Chars, SetLimitFontNameTo31Chars, true,
                                          false, LimitFontNameTo31Chars, kAll),
                          QV_OPTION_FIELD(AllowAlternateStyleNames, SetAllowAlternateStyleNames,
                                          true, false, AllowAlternateStyleNames, kAll)},
                         AssignStyle::OneUpdate, AssignNothing::KeepsValues);
  }
  {
    // The compatibility object's changes are its own, not the DOC writer's.
    using O = DocDocumentExporterOptions;
    // Leaving out kReported is what expresses the separation: the value must still follow a reset
    // and a copy of the writer, but setting it is not expected to show up among the writer's own
    // reports.
    CheckOptionsTable<O>(
        {QV_OPTION_FIELD(Compatibility().AllowNonLinkedListDefinitions,
                         Compatibility().SetAllowNonLinkedListDefinitions, false, true,
                         AllowNonLinkedListDefinitions, test::kReset | test::kCopied)},
        AssignStyle::OneUpdate, AssignNothing::KeepsValues);
  }
}

// Follows the encoding through its two views, the code page number and the encoding object, and
// shows how the three readers differ: plain text answers 0 for its default, RTF holds on to its
// default, and HTML answers a real code page number.
TEST(ImporterOptions, EncodingsOfThePlainTextAndRtfReaders) {
  PlainTextDocumentImporterOptions plain;
  EXPECT_TRUE(plain.IsDefaultEncoding());
  EXPECT_EQ(plain.Encoding(), 0);
  // Setting by number must also change the object view: 1251 makes GetActualEncoding return the
  // same object as Cp1251(), and IsDefaultEncoding turns false. Setting 0 undoes this.
  plain.SetEncoding(1251);
  EXPECT_FALSE(plain.IsDefaultEncoding());
  EXPECT_EQ(plain.GetActualEncoding(), Cp1251());
  plain.SetEncoding(0);
  EXPECT_TRUE(plain.IsDefaultEncoding());
  EXPECT_EQ(plain.Encoding(), 0);
  // A number that names no known code page is refused with an exception instead of falling back to
  // the default quietly.
  EXPECT_THROW(plain.SetEncoding(12345), core::ArgumentException);
  plain.SetActualEncoding(nullptr);  // stands for the default
  EXPECT_EQ(plain.GetActualEncoding(), &TextEncoding::Default());

  // The RTF reader keeps the default encoding whatever is set or copied into it.
  RtfDocumentImporterOptions rtf;
  // Both routes into the object are tried, the setter and a copy from another reader. The plain
  // reader needs 1251 again first, because the null above put it back to the default; copying a
  // default would prove nothing about RTF ignoring the source.
  rtf.SetActualEncoding(Cp1251());
  plain.SetEncoding(1251);
  rtf.CopyFrom(&plain);
  EXPECT_EQ(rtf.GetActualEncoding(), &TextEncoding::Default());

  // The encoding RTF reading starts with: never a Unicode one.
  EXPECT_EQ(DefaultRtfEncoding().CodePage(), 1252u);

  // The HTML reader answers code pages; UTF-8 is its default.
  HtmlDocumentImporterOptions html;
  // A fresh object counts as default although its number is not 0, so callers should ask
  // IsDefaultEncoding rather than compare the number with 0.
  EXPECT_TRUE(html.IsDefaultEncoding());
  html.SetEncoding(1252);
  EXPECT_FALSE(html.IsDefaultEncoding());
  EXPECT_EQ(html.Encoding(), 1252);
}

// Separates the values shared by the reader classes, which travel between unrelated ones, from the
// source location, which stays with its object. Each value set on the source differs from the
// default, so that its arrival can be seen.
TEST(ImporterOptions, CopyLeavesTheSourceLocationAndCrossesClasses) {
  PlainTextDocumentImporterOptions source;
  source.SetSourceUri(u"file:///a.txt");
  source.SetLineBreakSubstitute(LineBreakSubstitute::Space);
  source.UpdateField().SetDate(false);
  source.SetEncoding(1251);

  // Plain text to Open XML: the line break substitute, the nested date flag and the encoding
  // arrive. The encoding was set as the number 1251 and is read back as an object, so the copy
  // does not depend on how it was set.
  OpenXmlDocumentImporterOptions docx;  // another class: only the common values
  docx.Assign(&source);
  EXPECT_EQ(docx.GetSourceUri(), u"");
  EXPECT_EQ(docx.GetLineBreakSubstitute(), LineBreakSubstitute::Space);
  EXPECT_FALSE(docx.UpdateField().Date());
  EXPECT_EQ(docx.GetActualEncoding(), Cp1251());

  // XML-based values travel between any two XML-based readers.
  WordMLDocumentImporterOptions wordML;
  // The parse-error flag is not known to the plain text reader, so it needs a source that is
  // XML-based too. It starts as false, which makes true proof of the copy.
  wordML.SetIgnoreParseErrors(true);
  docx.CopyFrom(&wordML);
  EXPECT_TRUE(docx.IgnoreParseErrors());

  // Only the time is switched off, so the two native flags must come out different; a conversion
  // that mixed up date and time would fail. The caller owns the returned object.
  UpdateFieldOptions fields;
  fields.SetTime(false);
  std::unique_ptr<FieldUpdateOnLoadOptions> native = fields.GetNativeOptions();
  EXPECT_TRUE(native->UpdateDateField());
  EXPECT_FALSE(native->UpdateTimeField());
}

// The GetActual... methods answer the text a writer will really use: a built-in one as long as
// nothing was set, otherwise the stored one. For example, the footnote separator is 60 hyphens at
// first and becomes "--" once that is set.
TEST(ExporterOptions, ActualTextsAndAssignOfNothing) {
  PlainTextDocumentExporterOptions plain;
  EXPECT_EQ(plain.GetActualFootNoteNumberStringFormat(), u"[%0:s]");
  EXPECT_EQ(plain.GetActualEndNoteNumberStringFormat(), u"[%0:s]");
  EXPECT_EQ(plain.GetActualFootNoteSeparator(), core::String(60, u'-'));
  EXPECT_EQ(plain.GetActualEndNoteSeparator(), core::String(60, u'-'));
  plain.SetFootNoteSeparator(u"--");
  EXPECT_EQ(plain.GetActualFootNoteSeparator(), u"--");

  HtmlDocumentExporterOptions html;
  EXPECT_EQ(html.GetActualFootNoteNamePrefix(), u"_ftn");
  EXPECT_EQ(html.GetActualEndNoteNamePrefix(), u"_endn");
  EXPECT_EQ(html.GetActualEndNoteNumberStringFormat(), u"[%0:s]");
  // A prefix that was set wins over the built-in "_ftn" and is returned unchanged, with nothing
  // added to it.
  html.SetFootNoteNamePrefix(u"note");
  EXPECT_EQ(html.GetActualFootNoteNamePrefix(), u"note");
  EXPECT_FALSE(html.ExportToClipboard());
  EXPECT_FALSE(html.IsTabMarkerStored());
  EXPECT_TRUE(html.IsDefaultEncoding());

  // The target location is never copied; a different writer's encoding is.
  RtfDocumentExporterOptions rtf;
  rtf.SetTargetUri(u"file:///out.rtf");
  rtf.SetActualEncoding(Cp1251());
  OpenXmlDocumentExporterOptions docx;
  docx.Assign(&rtf);
  EXPECT_EQ(docx.GetActualEncoding(), Cp1251());
  EXPECT_EQ(docx.GetTargetUri(), u"");
  // Attached after the first Assign so that its changes are not counted. The setter then gives one
  // report, and the null Assign must add none, which leaves a count of 1. The limit was set to
  // false, away from its default of true, so an unwanted reset would show in the value as well.
  OptionsReports reports(docx);
  docx.SetLimitFontNameTo31Chars(false);
  docx.Assign(nullptr);  // changes nothing
  EXPECT_FALSE(docx.LimitFontNameTo31Chars());
  EXPECT_EQ(reports.reports.size(), 1u);
}

// Each supported options class answers a fixed format, even from a temporary with nothing set. The
// Mht, OpenDocument and WordML classes throw instead, so code that holds options of an arbitrary
// class cannot call Format() without being ready for that.
TEST(DocumentFormatOptions, FormatsAndTheUnsupportedOnes) {
  EXPECT_EQ(RtfDocumentImporterOptions().Format(), F::Rtf);
  EXPECT_EQ(PlainTextDocumentImporterOptions().Format(), F::PlainText);
  EXPECT_EQ(HtmlDocumentImporterOptions().Format(), F::Html);
  EXPECT_EQ(OpenXmlDocumentImporterOptions().Format(), F::OpenXml);
  EXPECT_EQ(DocDocumentImporterOptions().Format(), F::Doc);
  EXPECT_EQ(PlainTextDocumentExporterOptions().Format(), F::PlainText);
  EXPECT_EQ(DocDocumentExporterOptions().Format(), F::Doc);
  // Catches by hand instead of using EXPECT_THROW because the message is compared too. The
  // parameter is a const reference, so Format() must be callable on const options. A missing
  // exception is recorded without stopping the test, so the remaining classes are still tried.
  auto expectNotImplemented = [](const auto& options) {
    try {
      (void)options.Format();
      ADD_FAILURE() << "no exception";
    } catch (const core::NotImplementedException& e) {
      EXPECT_EQ(e.Message(), u"Not implemented");
    }
  };
  expectNotImplemented(MhtDocumentImporterOptions());
  expectNotImplemented(OpenDocumentImporterOptions());
  expectNotImplemented(WordMLDocumentImporterOptions());
  expectNotImplemented(MhtDocumentExporterOptions());
  expectNotImplemented(OpenDocumentExporterOptions());
  expectNotImplemented(WordMLDocumentExporterOptions());
}

// Covers the two sets that own one options object per format: lookup by format, the separation of
// a member's reports from the set's, and which members a reset or copy of the whole set reaches.
TEST(DocumentFormatOptionSets, TablesByFormatAndOwnReportsOnly) {
  RichTextDocumentImportOptions imports;
  RichTextDocumentExportOptions exports;
  // Undefined and a number with no entry, such as 9, give null rather than an exception, so
  // callers must check the result. The other lookups are compared by address: the set hands out
  // its own member, and a change made through the pointer changes the set.
  EXPECT_EQ(imports.GetOptions(F::Undefined), nullptr);
  EXPECT_EQ(exports.GetOptions(F::Undefined), nullptr);
  EXPECT_EQ(imports.GetOptions(static_cast<F>(9)), nullptr);
  EXPECT_EQ(imports.GetOptions(F::Doc), &imports.Doc());
  EXPECT_EQ(exports.GetOptions(F::Doc), &exports.Doc());
  EXPECT_EQ(imports.GetOptions(F::Rtf), &imports.Rtf());
  EXPECT_EQ(imports.GetOptions(F::PlainText), &imports.PlainText());
  EXPECT_EQ(imports.GetOptions(F::Html), &imports.Html());
  EXPECT_EQ(exports.GetOptions(F::OpenXml), &exports.OpenXml());
  EXPECT_EQ(imports.FallbackFormat(), F::PlainText);

  // The members' changes stay theirs; a reset reports only the fallback.
  OptionsReports setReports(imports);
  OptionsReports rtfReports(imports.Rtf());
  // One change, two listeners: the member's reports grow to 1 and the set's stay empty. The reset
  // that follows puts the flag back to true, yet the set still reports nothing, because its
  // fallback format was already the default, PlainText.
  imports.Rtf().SetIgnoreDeletedText(false);
  EXPECT_EQ(rtfReports.reports.size(), 1u);
  EXPECT_TRUE(setReports.reports.empty());
  imports.Reset();
  EXPECT_TRUE(setReports.reports.empty());
  EXPECT_TRUE(imports.Rtf().IgnoreDeletedText());
  // Moves the fallback off its default so that the next reset has something to report. The list is
  // cleared after this, so that only reports made by the reset itself are counted.
  imports.SetFallbackFormat(F::Rtf);
  imports.Mht().SetAsyncImageLoading(false);  // unregistered: not reset
  setReports.reports.clear();
  imports.Reset();
  // Must be an ASSERT: the next line reads element 0, which would be out of range if the reset had
  // reported nothing.
  ASSERT_EQ(setReports.reports.size(), 1u);
  EXPECT_EQ(setReports.reports[0], (RichTextOptionsActions{RichTextOptionsAction::FallbackFormat}));
  EXPECT_FALSE(imports.Mht().AsyncImageLoading());

  // Setting a member copies the values into the owned object.
  HtmlDocumentImporterOptions html;
  html.SetIgnoreMetaCharset(true);
  // The getter is read from the set, not from the local object, so this passes only if the values
  // reached the set's own member. Later changes should go through Html(), not through the object
  // passed in.
  imports.SetHtml(html);
  EXPECT_TRUE(imports.Html().IgnoreMetaCharset());

  // The export set copies each registered writer's values.
  RichTextDocumentExportOptions other;
  // One value per writer, each moved off its default, including one in a nested compatibility
  // object, so a copy that stayed at the top level would be noticed. The Mht value is the
  // counterexample: it must stay false in the target.
  other.Rtf().SetWrapContentInGroup(true);
  other.PlainText().SetExportHiddenText(true);
  other.Doc().Compatibility().SetAllowNonLinkedListDefinitions(true);
  other.Mht().SetUseHtml5(true);  // unregistered: not copied
  exports.CopyFrom(other);
  EXPECT_TRUE(exports.Rtf().WrapContentInGroup());
  EXPECT_TRUE(exports.PlainText().ExportHiddenText());
  EXPECT_TRUE(exports.Doc().Compatibility().AllowNonLinkedListDefinitions());
  EXPECT_FALSE(exports.Mht().UseHtml5());
  // Undoes what the copy brought in. The nested compatibility value goes back to false as well, so
  // resetting the set reaches through the DOC writer into the object it holds.
  exports.Reset();
  EXPECT_FALSE(exports.Rtf().WrapContentInGroup());
  EXPECT_FALSE(exports.Doc().Compatibility().AllowNonLinkedListDefinitions());
}

}  // namespace
}  // namespace qv::wp
