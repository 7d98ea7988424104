// The fields whose number depends on pagination: PAGE (the page the field is on), NUMPAGES
// (the page count) and PAGEREF (the page a bookmark is on, optionally as a link to it). A
// number known when the field is calculated is its value; otherwise the result becomes one
// layout-dependent run whose formatting the layout asks for the text each time it lays the
// run out (a header or footer is laid out once per page).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/fields/calculated_field_base.h"
#include "wordprocessor/model/fields/field_result_formatting.h"

namespace qv::wp {

class Bookmark;

// The number of the page being laid out; without explicit formatting, in the numbering
// format of the section being laid out.
class PageFieldResultFormatting : public FieldResultFormatting {
 public:
  using FieldResultFormatting::FieldResultFormatting;

  int32_t GetNumericValue(IPageNumberSource* formatter,
                          DocumentModel* documentModel) const override;
  std::unique_ptr<FieldResultFormatting> Clone() const override;
  core::String ApplyImplicitFormatting(IPageNumberSource* formatter, const core::String& text,
                                       int32_t value) const override;
  // The ordinal of the page whose number the formatter shows.
  virtual int32_t GetPageOrdinal(IPageNumberSource* formatter) const;
};

// The page count, computed again in the final formatting pass once it is known.
class NumPagesFieldResultFormatting : public FieldResultFormatting {
 public:
  using FieldResultFormatting::FieldResultFormatting;

  bool GetRecalculateOnSecondaryFormatting() const override { return true; }
  int32_t GetNumericValue(IPageNumberSource* formatter,
                          DocumentModel* documentModel) const override;
  std::unique_ptr<FieldResultFormatting> Clone() const override;
};

class PageField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"PAGE"; }
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override;
  // The page's digits are written as they are: \# and \* act through the layout run only.
  void ApplyFieldFormatting(CalculatedFieldValue& /*value*/,
                            const MailMergeCustomSeparators& /*customSeparators*/) override {}
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // The ordinal of the page showing the position of the main story; -1 for another story,
  // without a layout service, or where the layout does not reach.
  static int32_t GetPageIndex(PieceTable* pieceTable, int32_t logPosition);
};

class NumPagesField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"NUMPAGES"; }
  UpdateFieldOperationTypes GetAllowedUpdateFieldTypes(
      const FieldUpdateOnLoadOptions* options) const override;
  // The base's formatting, except for a layout-dependent result.
  void ApplyFieldFormatting(CalculatedFieldValue& value,
                            const MailMergeCustomSeparators& customSeparators) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // A text box's story stands where its anchor is.
  static PieceTable* GetTopLevelPieceTable(PieceTable* pieceTable);
  // In headers and footers the count shows through a layout-dependent run.
  static bool ShouldInsertLayoutDependentRun(PieceTable* pieceTable);
};

class PageRefField : public CalculatedFieldBase {
 public:
  static std::unique_ptr<CalculatedFieldBase> CreateField();

  core::String GetFieldTypeName() const override { return u"PAGEREF"; }
  bool CanPrepare() const override { return true; }
  // Finds the bookmark's page before any field is calculated.
  void BeforeCalculateFields(PieceTable* sourcePieceTable, Field& field) override;
  void Initialize(PieceTable* pieceTable,
                  std::unique_ptr<InstructionCollection> instructions) override;
  CalculatedFieldValuePtr GetCalculatedValueCore(PieceTable* sourcePieceTable,
                                                 MailMergeDataMode mailMergeDataMode,
                                                 Field& field) override;

  // The model's bookmark-resolution service when it has one, else the story's bookmarks.
  static Bookmark* FindBookmarkByName(PieceTable* sourcePieceTable, const core::String& name);
  // HYPERLINK \l "name".
  core::String GetHyperlinkCode() const;
  core::String GetHyperlinkText() const;

  const core::String& BookmarkName() const { return bookmarkName_; }
  bool CreateHyperlink() const { return createHyperlink_; }
  // \p is read but changes nothing.
  bool RelativePosition() const { return relativePosition_; }
  // -1 while unknown.
  int32_t TargetPageNumber() const { return targetPageNumber_; }

 private:
  core::String bookmarkName_;
  bool createHyperlink_ = false;
  bool relativePosition_ = false;
  int32_t targetPageNumber_ = -1;
};

}  // namespace qv::wp
