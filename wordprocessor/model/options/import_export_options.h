// The options that tune the readers and writers of every document format (encoding,
// source or target location, per-format choices), the fields refreshed after loading,
// and the two sets that hold one options object per format for a document model.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/units/events.h"

namespace qv::platform::text {
class Encoding;
}

namespace qv::wp {

// The encoding RTF reading starts every document with: the system's default encoding,
// or Windows-1252 when that is a Unicode encoding (UTF-7, UTF-8, UTF-16).
const platform::text::Encoding& DefaultRtfEncoding();

// Which fields a reader refreshes after loading.
class UpdateFieldOptions : public RichTextNotificationOptions {
 public:
  bool Date() const { return date_; }
  void SetDate(bool value) { SetOption(date_, value, RichTextOptionsAction::Date); }
  bool Time() const { return time_; }
  void SetTime(bool value) { SetOption(time_, value, RichTextOptionsAction::Time); }

  void CopyFrom(const UpdateFieldOptions& source);
  // A new record of both values, for the field calculator.
  std::unique_ptr<FieldUpdateOnLoadOptions> GetNativeOptions() const;

 protected:
  void DoReset() override;

 private:
  bool date_ = true;
  bool time_ = true;
};

// What a reader sees of its options. The encoding objects are shared and not owned.
class IImporterOptions {
 public:
  virtual ~IImporterOptions() = default;
  virtual const platform::text::Encoding* GetActualEncoding() const = 0;
  virtual void SetActualEncoding(const platform::text::Encoding* value) = 0;
  virtual const core::String& GetSourceUri() const = 0;
  virtual void SetSourceUri(const core::String& value) = 0;
  virtual void CopyFrom(const IImporterOptions* source) = 0;
  virtual RichTextDocumentFormat Format() const = 0;
};

// What a writer sees of its options.
class IExporterOptions {
 public:
  virtual ~IExporterOptions() = default;
  virtual const platform::text::Encoding* GetActualEncoding() const = 0;
  virtual void SetActualEncoding(const platform::text::Encoding* value) = 0;
  virtual const core::String& GetTargetUri() const = 0;
  virtual void SetTargetUri(const core::String& value) = 0;
  virtual void CopyFrom(const IExporterOptions* source) = 0;
  virtual RichTextDocumentFormat Format() const = 0;
};

// Base of every reader's options: encoding, source location, line-break substitution
// and the fields refreshed after loading (owned).
class DocumentImporterOptions : public RichTextNotificationOptions, public IImporterOptions {
 public:
  DocumentImporterOptions();
  ~DocumentImporterOptions() override;

  const platform::text::Encoding* GetActualEncoding() const override { return actualEncoding_; }
  // Reports Encoding when the encoding object differs; null stands for the system default.
  void SetActualEncoding(const platform::text::Encoding* value) override;
  const core::String& GetSourceUri() const override { return sourceUri_; }
  void SetSourceUri(const core::String& value) override { sourceUri_ = value; }
  LineBreakSubstitute GetLineBreakSubstitute() const { return lineBreakSubstitute_; }
  void SetLineBreakSubstitute(LineBreakSubstitute value) { lineBreakSubstitute_ = value; }
  UpdateFieldOptions& UpdateField() const { return *updateField_; }
  void SetUpdateField(const UpdateFieldOptions& value) { updateField_->CopyFrom(value); }

  // From importer options: the encoding through the setter, the line-break substitution
  // and the field updates (not the source location).
  void CopyFrom(const IImporterOptions* source) override;
  virtual bool IsDefaultEncoding() const { return false; }
  // CopyFrom and the base's Assign in one update: a null source resets.
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void CreateInnerOptions() override;
  void SubscribeInnerOptions() override;
  void DoReset() override;
  void SetActualEncodingDirect(const platform::text::Encoding* value) { actualEncoding_ = value; }

 private:
  const platform::text::Encoding* actualEncoding_;
  core::String sourceUri_;
  LineBreakSubstitute lineBreakSubstitute_ = LineBreakSubstitute::None;
  std::unique_ptr<UpdateFieldOptions> updateField_;
};

// RTF reading. The encoding stays the default one: setting or copying another does
// nothing.
class RtfDocumentImporterOptions : public DocumentImporterOptions {
 public:
  bool CopySingleCellAsText() const { return copySingleCellAsText_; }
  void SetCopySingleCellAsText(bool value) { copySingleCellAsText_ = value; }
  bool IgnoreDeletedText() const { return ignoreDeletedText_; }
  void SetIgnoreDeletedText(bool value) {
    SetOption(ignoreDeletedText_, value, RichTextOptionsAction::IgnoreDeletedText);
  }
  bool PasteFromIe() const { return pasteFromIe_; }
  void SetPasteFromIe(bool value) { pasteFromIe_ = value; }
  bool SuppressLastParagraphDelete() const { return suppressLastParagraphDelete_; }
  void SetSuppressLastParagraphDelete(bool value) { suppressLastParagraphDelete_ = value; }

  void SetActualEncoding(const platform::text::Encoding*) override {}
  // The base's copy, then the three direct values (not IgnoreDeletedText).
  void CopyFrom(const IImporterOptions* source) override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Rtf; }

 protected:
  void DoReset() override;

 private:
  bool copySingleCellAsText_ = false;
  bool ignoreDeletedText_ = true;
  bool pasteFromIe_ = false;
  bool suppressLastParagraphDelete_ = false;
};

// Plain-text reading. Encoding is the code page of the actual encoding, 0 for the
// system default.
class PlainTextDocumentImporterOptions : public DocumentImporterOptions {
 public:
  bool AutoDetectEncoding() const { return autoDetectEncoding_; }
  void SetAutoDetectEncoding(bool value) {
    SetOption(autoDetectEncoding_, value, RichTextOptionsAction::AutoDetectEncoding);
  }
  uint16_t Encoding() const;
  // 0 selects the system default; another code page its encoding (an unknown one raises
  // core::ArgumentException).
  void SetEncoding(uint16_t value);

  bool IsDefaultEncoding() const override;
  void CopyFrom(const IImporterOptions* source) override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::PlainText; }

 protected:
  void DoReset() override;

 private:
  bool autoDetectEncoding_ = true;
};

// The XML-based readers.
class XmlBasedDocumentImporterOptions : public DocumentImporterOptions {
 public:
  bool IgnoreParseErrors() const { return ignoreParseErrors_; }
  void SetIgnoreParseErrors(bool value) {
    SetOption(ignoreParseErrors_, value, RichTextOptionsAction::IgnoreParseErrors);
  }
  void CopyFrom(const IImporterOptions* source) override;

 protected:
  void DoReset() override;

 private:
  bool ignoreParseErrors_ = false;
};

// A package part inflated already, with its entry's directory record, so that a later read
// of the same package can take it instead of inflating the part again.
struct InflatedPackagePart {
  core::String Name;
  uint64_t Size = 0;
  uint64_t CompressedSize = 0;
  uint32_t Crc32 = 0;
  std::vector<uint8_t> Bytes;
};

// DOCX reading. Copying leaves the two revision choices alone and shares the inflated main
// part.
class OpenXmlDocumentImporterOptions : public XmlBasedDocumentImporterOptions {
 public:
  // The main part a start read of a file inflated, handed to the whole read of that file
  // (null: none). Copies of these options share it, so it is taken once, by whichever read
  // takes it first; the read takes it only when its package's entry has the part's name,
  // sizes and checksum.
  void SetInflatedMainPart(std::shared_ptr<InflatedPackagePart> part) {
    inflatedMainPart_ = std::move(part);
  }
  bool HasInflatedMainPart() const { return inflatedMainPart_ && !inflatedMainPart_->Name.empty(); }
  std::optional<InflatedPackagePart> TakeInflatedMainPart();

  bool IgnoreDeletedText() const { return ignoreDeletedText_; }
  void SetIgnoreDeletedText(bool value) {
    SetOption(ignoreDeletedText_, value, RichTextOptionsAction::IgnoreDeletedText);
  }
  bool IgnoreInsertedText() const { return ignoreInsertedText_; }
  void SetIgnoreInsertedText(bool value) {
    SetOption(ignoreInsertedText_, value, RichTextOptionsAction::IgnoreInsertedText);
  }
  void CopyFrom(const IImporterOptions* source) override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::OpenXml; }

 protected:
  void DoReset() override;

 private:
  bool ignoreDeletedText_ = true;
  bool ignoreInsertedText_ = true;
  std::shared_ptr<InflatedPackagePart> inflatedMainPart_;
};

// WordML has no reader: asking for the format raises "Not implemented".
class WordMLDocumentImporterOptions : public XmlBasedDocumentImporterOptions {
 public:
  RichTextDocumentFormat Format() const override;

 protected:
  void DoReset() override;
};

// HTML reading (no HTML reader exists; the values are kept for callers and copies).
class HtmlDocumentImporterOptions : public DocumentImporterOptions {
 public:
  bool AsyncImageLoading() const { return asyncImageLoading_; }
  void SetAsyncImageLoading(bool value) {
    SetOption(asyncImageLoading_, value, RichTextOptionsAction::AsyncImageLoading);
  }
  bool AutoDetectEncoding() const { return autoDetectEncoding_; }
  void SetAutoDetectEncoding(bool value) {
    SetOption(autoDetectEncoding_, value, RichTextOptionsAction::AutoDetectEncoding);
  }
  bool DefaultAsyncImageLoading() const { return defaultAsyncImageLoading_; }
  void SetDefaultAsyncImageLoading(bool value) { defaultAsyncImageLoading_ = value; }
  int32_t DefaultTableCellMargin() const { return defaultTableCellMargin_; }
  void SetDefaultTableCellMargin(int32_t value) {
    SetOption(defaultTableCellMargin_, value, RichTextOptionsAction::DefaultTableCellMargin);
  }
  int32_t DefaultTableCellSpacing() const { return defaultTableCellSpacing_; }
  void SetDefaultTableCellSpacing(int32_t value) {
    SetOption(defaultTableCellSpacing_, value, RichTextOptionsAction::DefaultTableCellSpacing);
  }
  bool IgnoreFloatProperty() const { return ignoreFloatProperty_; }
  void SetIgnoreFloatProperty(bool value) {
    SetOption(ignoreFloatProperty_, value, RichTextOptionsAction::IgnoreFloatProperty);
  }
  bool IgnoreMetaCharset() const { return ignoreMetaCharset_; }
  void SetIgnoreMetaCharset(bool value) {
    SetOption(ignoreMetaCharset_, value, RichTextOptionsAction::IgnoreMetaCharset);
  }
  uint32_t ExternalResourceTimeout() const { return externalResourceTimeout_; }
  void SetExternalResourceTimeout(uint32_t value) {
    SetOption(externalResourceTimeout_, value, RichTextOptionsAction::ExternalResourceTimeout);
  }
  bool ReplaceSpaceWithNonBreakingSpaceInsidePre() const {
    return replaceSpaceWithNonBreakingSpaceInsidePre_;
  }
  void SetReplaceSpaceWithNonBreakingSpaceInsidePre(bool value) {
    SetOption(replaceSpaceWithNonBreakingSpaceInsidePre_, value,
              RichTextOptionsAction::ReplaceSpaceWithNonBreakingSpaceInsidePre);
  }
  // The code page of the actual encoding; setting one passes its encoding on.
  uint16_t Encoding() const;
  void SetEncoding(uint16_t value);

  // The actual encoding is UTF-8.
  bool IsDefaultEncoding() const override;
  void CopyFrom(const IImporterOptions* source) override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Html; }

 protected:
  // Leaves DefaultAsyncImageLoading as it is.
  void DoReset() override;

 private:
  bool asyncImageLoading_ = true;
  bool autoDetectEncoding_ = true;
  bool defaultAsyncImageLoading_ = false;
  int32_t defaultTableCellMargin_ = 15;
  int32_t defaultTableCellSpacing_ = 15;
  bool ignoreFloatProperty_ = false;
  bool ignoreMetaCharset_ = false;
  uint32_t externalResourceTimeout_ = 5000;
  bool replaceSpaceWithNonBreakingSpaceInsidePre_ = false;
};

// MHT and OpenDocument have no reader: asking for the format raises "Not implemented".
class MhtDocumentImporterOptions : public HtmlDocumentImporterOptions {
 public:
  RichTextDocumentFormat Format() const override;
};

class OpenDocumentImporterOptions : public DocumentImporterOptions {
 public:
  RichTextDocumentFormat Format() const override;
};

// DOC reading.
class DocDocumentImporterOptions : public DocumentImporterOptions {
 public:
  bool IgnoreDeletedText() const { return ignoreDeletedText_; }
  void SetIgnoreDeletedText(bool value) {
    SetOption(ignoreDeletedText_, value, RichTextOptionsAction::IgnoreDeletedText);
  }
  bool KeepBookmarksForRemovedRanges() const { return keepBookmarksForRemovedRanges_; }
  void SetKeepBookmarksForRemovedRanges(bool value) {
    SetOption(keepBookmarksForRemovedRanges_, value,
              RichTextOptionsAction::KeepBookmarksForRemovedRanges);
  }
  bool KeepPermissionsForRemovedRanges() const { return keepPermissionsForRemovedRanges_; }
  void SetKeepPermissionsForRemovedRanges(bool value) {
    SetOption(keepPermissionsForRemovedRanges_, value,
              RichTextOptionsAction::KeepPermissionsForRemovedRanges);
  }

  void CopyFrom(const IImporterOptions* source) override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Doc; }

 protected:
  // Writes the three values without reports.
  void DoReset() override;

 private:
  bool ignoreDeletedText_ = true;
  bool keepBookmarksForRemovedRanges_ = true;
  bool keepPermissionsForRemovedRanges_ = true;
};

// Base of every writer's options: encoding and target location.
class DocumentExporterOptions : public RichTextNotificationOptions, public IExporterOptions {
 public:
  DocumentExporterOptions();

  const platform::text::Encoding* GetActualEncoding() const override { return actualEncoding_; }
  void SetActualEncoding(const platform::text::Encoding* value) override;
  const core::String& GetTargetUri() const override { return targetUri_; }
  void SetTargetUri(const core::String& value) override { targetUri_ = value; }

  // The actual encoding of any exporter options (not the target location).
  void CopyFrom(const IExporterOptions* source) override;
  virtual bool IsDefaultEncoding() const { return false; }
  // CopyFrom in one update when the source is exporter options; a null source changes
  // nothing.
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;
  void SetActualEncodingDirect(const platform::text::Encoding* value) { actualEncoding_ = value; }

 private:
  const platform::text::Encoding* actualEncoding_;
  core::String targetUri_;
};

enum class ExportFinalParagraphMark : uint8_t { Always, Never, SelectedOnly };
enum class RtfNumberingListExportFormat : uint8_t { PlainTextFormat, RtfFormat };
enum class RtfRunBackColorExportMode : uint8_t { Chcbpat, Highlight, Both };

// What the RTF writer does for older readers.
class RtfDocumentExporterCompatibilityOptions : public RichTextNotificationOptions {
 public:
  RtfRunBackColorExportMode BackColorExportMode() const { return backColorExportMode_; }
  void SetBackColorExportMode(RtfRunBackColorExportMode value) {
    SetOption(backColorExportMode_, value, RichTextOptionsAction::BackColorExportMode);
  }
  bool DuplicateObjectAsMetafile() const { return duplicateObjectAsMetafile_; }
  void SetDuplicateObjectAsMetafile(bool value) {
    SetOption(duplicateObjectAsMetafile_, value, RichTextOptionsAction::DuplicateObjectAsMetafile);
  }
  bool Kerning() const { return kerning_; }
  void SetKerning(bool value) { kerning_ = value; }

  void CopyFrom(const RtfDocumentExporterCompatibilityOptions& source);

 protected:
  void DoReset() override;

 private:
  RtfRunBackColorExportMode backColorExportMode_ = RtfRunBackColorExportMode::Chcbpat;
  bool duplicateObjectAsMetafile_ = false;
  bool kerning_ = false;
};

// RTF writing; owns its compatibility options and reports their changes as its own.
class RtfDocumentExporterOptions : public DocumentExporterOptions {
 public:
  RtfDocumentExporterOptions();
  ~RtfDocumentExporterOptions() override;

  bool WrapContentInGroup() const { return wrapContentInGroup_; }
  void SetWrapContentInGroup(bool value) {
    SetOption(wrapContentInGroup_, value, RichTextOptionsAction::WrapContentInGroup);
  }
  RtfDocumentExporterCompatibilityOptions& Compatibility() const { return *compatibility_; }
  void SetCompatibility(const RtfDocumentExporterCompatibilityOptions& value) {
    compatibility_->CopyFrom(value);
  }
  ExportFinalParagraphMark GetExportFinalParagraphMark() const { return exportFinalParagraphMark_; }
  void SetExportFinalParagraphMark(ExportFinalParagraphMark value) {
    SetOption(exportFinalParagraphMark_, value, RichTextOptionsAction::ExportFinalParagraphMark);
  }
  RtfNumberingListExportFormat ListExportFormat() const { return listExportFormat_; }
  void SetListExportFormat(RtfNumberingListExportFormat value) {
    SetOption(listExportFormat_, value, RichTextOptionsAction::ListExportFormat);
  }

  void CopyFrom(const IExporterOptions* source) override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Rtf; }

 protected:
  void CreateInnerOptions() override;
  void SubscribeInnerOptions() override;
  void DoReset() override;

 private:
  bool wrapContentInGroup_ = false;
  std::unique_ptr<RtfDocumentExporterCompatibilityOptions> compatibility_;
  ExportFinalParagraphMark exportFinalParagraphMark_ = ExportFinalParagraphMark::Always;
  RtfNumberingListExportFormat listExportFormat_ = RtfNumberingListExportFormat::RtfFormat;
};

// Plain-text writing: markers for fields, notes and their separators, hidden text.
class PlainTextDocumentExporterOptions : public DocumentExporterOptions {
 public:
  bool ExportBulletsAndNumbering() const { return exportBulletsAndNumbering_; }
  void SetExportBulletsAndNumbering(bool value) {
    SetOption(exportBulletsAndNumbering_, value, RichTextOptionsAction::ExportBulletsAndNumbering);
  }
  ExportFinalParagraphMark GetExportFinalParagraphMark() const { return exportFinalParagraphMark_; }
  void SetExportFinalParagraphMark(ExportFinalParagraphMark value) {
    SetOption(exportFinalParagraphMark_, value, RichTextOptionsAction::ExportFinalParagraphMark);
  }
  bool ExportHiddenText() const { return exportHiddenText_; }
  void SetExportHiddenText(bool value) {
    SetOption(exportHiddenText_, value, RichTextOptionsAction::ExportHiddenText);
  }
#define QV_WP_EXPORTER_TEXT(Name, field)                  \
  const core::String& Name() const {                      \
    return field;                                         \
  }                                                       \
  void Set##Name(const core::String& value) {             \
    SetOption(field, value, RichTextOptionsAction::Name); \
  }
  QV_WP_EXPORTER_TEXT(FieldCodeStartMarker, fieldCodeStartMarker_)
  QV_WP_EXPORTER_TEXT(FieldCodeEndMarker, fieldCodeEndMarker_)
  QV_WP_EXPORTER_TEXT(FieldResultEndMarker, fieldResultEndMarker_)
  QV_WP_EXPORTER_TEXT(FootNoteNumberStringFormat, footNoteNumberStringFormat_)
  QV_WP_EXPORTER_TEXT(EndNoteNumberStringFormat, endNoteNumberStringFormat_)
  QV_WP_EXPORTER_TEXT(FootNoteSeparator, footNoteSeparator_)
#undef QV_WP_EXPORTER_TEXT
  const core::String& EndNoteSeparator() const {
    return endNoteSeparator_;
  }
  void SetEndNoteSeparator(const core::String& value) {
    endNoteSeparator_ = value;
  }
  bool WriteEncodingPreamble() const {
    return writeEncodingPreamble_;
  }
  void SetWriteEncodingPreamble(bool value) {
    writeEncodingPreamble_ = value;
  }
  // The code page of the actual encoding, 0 for the system default.
  uint16_t Encoding() const;
  void SetEncoding(uint16_t value);

  // The texts the writer uses: "[%0:s]" for an empty number format, a line of 60
  // hyphens for an empty separator.
  core::String GetActualFootNoteNumberStringFormat() const;
  core::String GetActualEndNoteNumberStringFormat() const;
  core::String GetActualFootNoteSeparator() const;
  core::String GetActualEndNoteSeparator() const;

  bool IsDefaultEncoding() const override;
  void CopyFrom(const IExporterOptions* source) override;
  RichTextDocumentFormat Format() const override {
    return RichTextDocumentFormat::PlainText;
  }

 protected:
  void DoReset() override;

 private:
  bool exportBulletsAndNumbering_ = true;
  ExportFinalParagraphMark exportFinalParagraphMark_ = ExportFinalParagraphMark::Never;
  bool exportHiddenText_ = false;
  core::String fieldCodeStartMarker_;
  core::String fieldCodeEndMarker_;
  core::String fieldResultEndMarker_;
  core::String footNoteNumberStringFormat_;
  core::String endNoteNumberStringFormat_;
  core::String footNoteSeparator_;
  core::String endNoteSeparator_;
  bool writeEncodingPreamble_ = true;
};

enum class CssPropertiesExportType : uint8_t { Style, Link, Inline };
enum class ExportImageSize : uint8_t { Auto, Always };
enum class ExportRootTag : uint8_t { Html, Body };
enum class HtmlFontUnit : uint8_t { Point, Pixel };
enum class HtmlNumberingListExportFormat : uint8_t { PlainTextFormat, HtmlFormat };
enum class UriExportType : uint8_t { Relative, Absolute };

// HTML writing (no HTML writer exists; the values are kept for callers and copies).
class HtmlDocumentExporterOptions : public DocumentExporterOptions {
 public:
  CssPropertiesExportType GetCssPropertiesExportType() const { return cssPropertiesExportType_; }
  void SetCssPropertiesExportType(CssPropertiesExportType value) {
    SetOption(cssPropertiesExportType_, value, RichTextOptionsAction::CssPropertiesExportType);
  }
  bool DefaultCharacterPropertiesExportToCss() const {
    return defaultCharacterPropertiesExportToCss_;
  }
  void SetDefaultCharacterPropertiesExportToCss(bool value) {
    SetOption(defaultCharacterPropertiesExportToCss_, value,
              RichTextOptionsAction::DefaultCharacterPropertiesExportToCss);
  }
  bool DisposeConvertedImagesImmediately() const { return disposeConvertedImagesImmediately_; }
  // Reports FontUnit: the identifiers have none of their own for this value.
  void SetDisposeConvertedImagesImmediately(bool value) {
    SetOption(disposeConvertedImagesImmediately_, value, RichTextOptionsAction::FontUnit);
  }
  bool EmbedImages() const { return embedImages_; }
  void SetEmbedImages(bool value) {
    SetOption(embedImages_, value, RichTextOptionsAction::EmbedImages);
  }
  const core::String& EndNoteNamePrefix() const { return endNoteNamePrefix_; }
  void SetEndNoteNamePrefix(const core::String& value) {
    SetOption(endNoteNamePrefix_, value, RichTextOptionsAction::EndNoteNamePrefix);
  }
  const core::String& EndNoteNumberStringFormat() const { return endNoteNumberStringFormat_; }
  void SetEndNoteNumberStringFormat(const core::String& value) {
    SetOption(endNoteNumberStringFormat_, value, RichTextOptionsAction::EndNoteNumberStringFormat);
  }
  ExportImageSize GetExportImageSize() const { return exportImageSize_; }
  void SetExportImageSize(ExportImageSize value) {
    SetOption(exportImageSize_, value, RichTextOptionsAction::ExportImageSize);
  }
  ExportRootTag GetExportRootTag() const { return exportRootTag_; }
  void SetExportRootTag(ExportRootTag value) {
    SetOption(exportRootTag_, value, RichTextOptionsAction::ExportRootTag);
  }
  bool ExportToClipboard() const { return false; }
  HtmlFontUnit FontUnit() const { return fontUnit_; }
  void SetFontUnit(HtmlFontUnit value) {
    SetOption(fontUnit_, value, RichTextOptionsAction::FontUnit);
  }
  const core::String& FootNoteNamePrefix() const { return footNoteNamePrefix_; }
  void SetFootNoteNamePrefix(const core::String& value) {
    SetOption(footNoteNamePrefix_, value, RichTextOptionsAction::FootNoteNamePrefix);
  }
  const core::String& FootNoteNumberStringFormat() const { return footNoteNumberStringFormat_; }
  void SetFootNoteNumberStringFormat(const core::String& value) {
    SetOption(footNoteNumberStringFormat_, value,
              RichTextOptionsAction::FootNoteNumberStringFormat);
  }
  HtmlNumberingListExportFormat GetHtmlNumberingListExportFormat() const {
    return htmlNumberingListExportFormat_;
  }
  void SetHtmlNumberingListExportFormat(HtmlNumberingListExportFormat value) {
    SetOption(htmlNumberingListExportFormat_, value,
              RichTextOptionsAction::HtmlNumberingListExportFormat);
  }
  bool IgnoreParagraphOutlineLevel() const { return ignoreParagraphOutlineLevel_; }
  void SetIgnoreParagraphOutlineLevel(bool value) {
    SetOption(ignoreParagraphOutlineLevel_, value,
              RichTextOptionsAction::IgnoreParagraphOutlineLevel);
  }
  bool KeepExternalImageSize() const { return keepExternalImageSize_; }
  void SetKeepExternalImageSize(bool value) {
    SetOption(keepExternalImageSize_, value, RichTextOptionsAction::KeepExternalImageSize);
  }
  int32_t OverrideImageResolution() const { return overrideImageResolution_; }
  void SetOverrideImageResolution(int32_t value) {
    SetOption(overrideImageResolution_, value, RichTextOptionsAction::OverrideImageResolution);
  }
  bool ScaleEmbeddedImages() const { return scaleEmbeddedImages_; }
  void SetScaleEmbeddedImages(bool value) { scaleEmbeddedImages_ = value; }
  const core::String& TabMarker() const { return tabMarker_; }
  void SetTabMarker(const core::String& value) {
    SetOption(tabMarker_, value, RichTextOptionsAction::TabMarker);
  }
  bool IsTabMarkerStored() const { return tabMarker_ != u"\t"; }
  bool UnderlineTocHyperlinks() const { return underlineTocHyperlinks_; }
  void SetUnderlineTocHyperlinks(bool value) {
    SetOption(underlineTocHyperlinks_, value, RichTextOptionsAction::UnderlineTocHyperlinks);
  }
  UriExportType GetUriExportType() const { return uriExportType_; }
  void SetUriExportType(UriExportType value) {
    SetOption(uriExportType_, value, RichTextOptionsAction::UriExportType);
  }
  bool UseHtml5() const { return useHtml5_; }
  void SetUseHtml5(bool value) { SetOption(useHtml5_, value, RichTextOptionsAction::UseHtml5); }
  // The code page of the actual encoding; setting one passes its encoding on.
  uint16_t Encoding() const;
  void SetEncoding(uint16_t value);

  // "[%0:s]" for an empty number format, "_ftn" and "_endn" for empty name prefixes.
  core::String GetActualFootNoteNumberStringFormat() const;
  core::String GetActualEndNoteNumberStringFormat() const;
  core::String GetActualFootNoteNamePrefix() const;
  core::String GetActualEndNoteNamePrefix() const;

  // The actual encoding is UTF-8.
  bool IsDefaultEncoding() const override;
  // Every value but the name prefixes.
  void CopyFrom(const IExporterOptions* source) override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Html; }

 protected:
  void DoReset() override;

 private:
  CssPropertiesExportType cssPropertiesExportType_ = CssPropertiesExportType::Style;
  bool defaultCharacterPropertiesExportToCss_ = true;
  bool disposeConvertedImagesImmediately_ = true;
  bool embedImages_ = false;
  core::String endNoteNamePrefix_;
  core::String endNoteNumberStringFormat_;
  ExportImageSize exportImageSize_ = ExportImageSize::Auto;
  ExportRootTag exportRootTag_ = ExportRootTag::Html;
  HtmlFontUnit fontUnit_ = HtmlFontUnit::Point;
  core::String footNoteNamePrefix_;
  core::String footNoteNumberStringFormat_;
  HtmlNumberingListExportFormat htmlNumberingListExportFormat_ =
      HtmlNumberingListExportFormat::HtmlFormat;
  bool ignoreParagraphOutlineLevel_ = false;
  bool keepExternalImageSize_ = false;
  int32_t overrideImageResolution_ = 96;
  bool scaleEmbeddedImages_ = false;
  core::String tabMarker_ = u"\t";
  bool underlineTocHyperlinks_ = true;
  UriExportType uriExportType_ = UriExportType::Relative;
  bool useHtml5_ = false;
};

// MHT, OpenDocument and WordML have no writer: asking for the format raises "Not
// implemented".
class MhtDocumentExporterOptions : public HtmlDocumentExporterOptions {
 public:
  RichTextDocumentFormat Format() const override;
};

class OpenDocumentExporterOptions : public DocumentExporterOptions {
 public:
  RichTextDocumentFormat Format() const override;
};

class WordMLDocumentExporterOptions : public DocumentExporterOptions {
 public:
  RichTextDocumentFormat Format() const override;
};

// DOCX writing: name-length limits and image folders.
class OpenXmlDocumentExporterOptions : public DocumentExporterOptions {
 public:
#define QV_WP_OPEN_XML_FLAG(Name, field)                  \
  bool Name() const {                                     \
    return field;                                         \
  }                                                       \
  void Set##Name(bool value) {                            \
    SetOption(field, value, RichTextOptionsAction::Name); \
  }
  QV_WP_OPEN_XML_FLAG(AlternateImageFolder, alternateImageFolder_)
  QV_WP_OPEN_XML_FLAG(LimitBookmarkNameTo40Chars, limitBookmarkNameTo40Chars_)
  QV_WP_OPEN_XML_FLAG(LimitStyleNameTo253Chars, limitStyleNameTo253Chars_)
  QV_WP_OPEN_XML_FLAG(LimitFontNameTo31Chars, limitFontNameTo31Chars_)
  QV_WP_OPEN_XML_FLAG(AllowAlternateStyleNames, allowAlternateStyleNames_)
#undef QV_WP_OPEN_XML_FLAG

  void CopyFrom(const IExporterOptions* source) override;
  RichTextDocumentFormat Format() const override {
    return RichTextDocumentFormat::OpenXml;
  }

 protected:
  void DoReset() override;

 private:
  bool alternateImageFolder_ = false;
  bool limitBookmarkNameTo40Chars_ = true;
  bool limitStyleNameTo253Chars_ = true;
  bool limitFontNameTo31Chars_ = true;
  bool allowAlternateStyleNames_ = true;
};

class DocDocumentExporterCompatibilityOptions : public RichTextNotificationOptions {
 public:
  bool AllowNonLinkedListDefinitions() const { return allowNonLinkedListDefinitions_; }
  void SetAllowNonLinkedListDefinitions(bool value) {
    SetOption(allowNonLinkedListDefinitions_, value,
              RichTextOptionsAction::AllowNonLinkedListDefinitions);
  }

 protected:
  void DoReset() override;

 private:
  bool allowNonLinkedListDefinitions_ = false;
};

// DOC writing; owns its compatibility options (whose changes it does not pass on).
class DocDocumentExporterOptions : public DocumentExporterOptions {
 public:
  DocDocumentExporterOptions();
  ~DocDocumentExporterOptions() override;

  DocDocumentExporterCompatibilityOptions& Compatibility() const { return *compatibility_; }

  void CopyFrom(const IExporterOptions* source) override;
  RichTextDocumentFormat Format() const override { return RichTextDocumentFormat::Doc; }

 protected:
  void DoReset() override;

 private:
  std::unique_ptr<DocDocumentExporterCompatibilityOptions> compatibility_;
};

// One importer options object per format of a document model. The set does not pass
// its members' changes on; it reports only its own FallbackFormat.
class RichTextDocumentImportOptions : public RichTextNotificationOptions {
 public:
  RichTextDocumentImportOptions();
  ~RichTextDocumentImportOptions() override;

  RtfDocumentImporterOptions& Rtf() const { return *rtf_; }
  PlainTextDocumentImporterOptions& PlainText() const { return *plainText_; }
  HtmlDocumentImporterOptions& Html() const { return *html_; }
  DocDocumentImporterOptions& Doc() const { return *doc_; }
  MhtDocumentImporterOptions& Mht() const { return *mht_; }
  OpenXmlDocumentImporterOptions& OpenXml() const { return *openXml_; }
  OpenDocumentImporterOptions& OpenDocument() const { return *openDocument_; }
  WordMLDocumentImporterOptions& WordML() const { return *wordML_; }
  // Each setter assigns the given values into the owned object.
  void SetRtf(const RtfDocumentImporterOptions& value) { rtf_->Assign(&value); }
  void SetPlainText(const PlainTextDocumentImporterOptions& value) { plainText_->Assign(&value); }
  void SetHtml(const HtmlDocumentImporterOptions& value) { html_->Assign(&value); }
  void SetDoc(const DocDocumentImporterOptions& value) { doc_->Assign(&value); }
  void SetMht(const MhtDocumentImporterOptions& value) { mht_->Assign(&value); }
  void SetOpenXml(const OpenXmlDocumentImporterOptions& value) { openXml_->Assign(&value); }
  void SetOpenDocument(const OpenDocumentImporterOptions& value) { openDocument_->Assign(&value); }
  void SetWordML(const WordMLDocumentImporterOptions& value) { wordML_->Assign(&value); }

  RichTextDocumentFormat FallbackFormat() const { return fallbackFormat_; }
  void SetFallbackFormat(RichTextDocumentFormat value) {
    SetOption(fallbackFormat_, value, RichTextOptionsAction::FallbackFormat);
  }

  // The options of the plain-text, RTF, HTML, DOCX and DOC readers; null for Undefined
  // and for values outside the formats.
  DocumentImporterOptions* GetOptions(RichTextDocumentFormat format) const;

 protected:
  void DoReset() override;

 private:
  std::unique_ptr<DocDocumentImporterOptions> doc_;
  std::unique_ptr<RtfDocumentImporterOptions> rtf_;
  std::unique_ptr<PlainTextDocumentImporterOptions> plainText_;
  std::unique_ptr<HtmlDocumentImporterOptions> html_;
  std::unique_ptr<MhtDocumentImporterOptions> mht_;
  std::unique_ptr<OpenXmlDocumentImporterOptions> openXml_;
  std::unique_ptr<OpenDocumentImporterOptions> openDocument_;
  std::unique_ptr<WordMLDocumentImporterOptions> wordML_;
  std::array<DocumentImporterOptions*, 6> table_{};
  RichTextDocumentFormat fallbackFormat_ = RichTextDocumentFormat::PlainText;
};

// One exporter options object per format of a document model.
class RichTextDocumentExportOptions : public RichTextNotificationOptions {
 public:
  RichTextDocumentExportOptions();
  ~RichTextDocumentExportOptions() override;

  RtfDocumentExporterOptions& Rtf() const { return *rtf_; }
  PlainTextDocumentExporterOptions& PlainText() const { return *plainText_; }
  HtmlDocumentExporterOptions& Html() const { return *html_; }
  MhtDocumentExporterOptions& Mht() const { return *mht_; }
  OpenXmlDocumentExporterOptions& OpenXml() const { return *openXml_; }
  OpenDocumentExporterOptions& OpenDocument() const { return *openDocument_; }
  WordMLDocumentExporterOptions& WordML() const { return *wordML_; }
  DocDocumentExporterOptions& Doc() const { return *doc_; }
  void SetRtf(const RtfDocumentExporterOptions& value) { rtf_->Assign(&value); }
  void SetPlainText(const PlainTextDocumentExporterOptions& value) { plainText_->Assign(&value); }
  void SetHtml(const HtmlDocumentExporterOptions& value) { html_->Assign(&value); }
  void SetMht(const MhtDocumentExporterOptions& value) { mht_->Assign(&value); }
  void SetOpenXml(const OpenXmlDocumentExporterOptions& value) { openXml_->Assign(&value); }
  void SetOpenDocument(const OpenDocumentExporterOptions& value) { openDocument_->Assign(&value); }
  void SetWordML(const WordMLDocumentExporterOptions& value) { wordML_->Assign(&value); }
  void SetDoc(const DocDocumentExporterOptions& value) { doc_->Assign(&value); }

  DocumentExporterOptions* GetOptions(RichTextDocumentFormat format) const;
  // Copies each registered format's options of `other` into this set's.
  void CopyFrom(const RichTextDocumentExportOptions& other);

 protected:
  void DoReset() override;

 private:
  std::unique_ptr<RtfDocumentExporterOptions> rtf_;
  std::unique_ptr<PlainTextDocumentExporterOptions> plainText_;
  std::unique_ptr<HtmlDocumentExporterOptions> html_;
  std::unique_ptr<MhtDocumentExporterOptions> mht_;
  std::unique_ptr<OpenXmlDocumentExporterOptions> openXml_;
  std::unique_ptr<OpenDocumentExporterOptions> openDocument_;
  std::unique_ptr<WordMLDocumentExporterOptions> wordML_;
  std::unique_ptr<DocDocumentExporterOptions> doc_;
  std::array<DocumentExporterOptions*, 6> table_{};
};

}  // namespace qv::wp
