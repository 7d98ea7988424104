// The document interface's sections: one object per model section with its margins, page,
// columns, line and page numbering, and its headers and footers to edit, link and unlink.
// Lengths are in the document's measurement unit. A section object and its sub-objects
// refuse every call with "Error: using deleted section" once the model section is gone.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_infos.h"

namespace qv::wp {

class IRichTextReadOnlyParagraphCollection;
class NativeDocument;
class NativeSubDocument;

class IRichTextSectionMargins {
 public:
  virtual ~IRichTextSectionMargins() = default;
  virtual float Bottom() const = 0;
  virtual float FooterOffset() const = 0;
  virtual float HeaderOffset() const = 0;
  virtual float Left() const = 0;
  virtual float Right() const = 0;
  virtual float Top() const = 0;
  // Each write is one undo step; an equal value changes nothing. A negative Left, Right,
  // HeaderOffset or FooterOffset raises "'%s' is not a valid value for '%s'".
  virtual void SetBottom(float value) = 0;
  virtual void SetFooterOffset(float value) = 0;
  virtual void SetHeaderOffset(float value) = 0;
  virtual void SetLeft(float value) = 0;
  virtual void SetRight(float value) = 0;
  virtual void SetTop(float value) = 0;
};

// Width and Height name the sheet as it stands upright, whatever the orientation.
class IRichTextSectionPage {
 public:
  virtual ~IRichTextSectionPage() = default;
  virtual float Height() const = 0;
  virtual bool Landscape() const = 0;
  virtual RichTextPaperKind PaperKind() const = 0;
  virtual float Width() const = 0;
  // A new size makes the paper kind Custom.
  virtual void SetHeight(float value) = 0;
  // Turning the page swaps the model's sides.
  virtual void SetLandscape(bool value) = 0;
  // A kind other than Custom takes that paper's sides in the current orientation.
  virtual void SetPaperKind(RichTextPaperKind value) = 0;
  virtual void SetWidth(float value) = 0;
};

// A free-standing column value, bound to no section.
class IRichTextSectionColumn {
 public:
  virtual ~IRichTextSectionColumn() = default;
  virtual float Spacing() const = 0;
  virtual float Width() const = 0;
  virtual void SetSpacing(float value) = 0;
  virtual void SetWidth(float value) = 0;
};

class IRichTextSectionColumnCollection : public virtual IRichTextList<IRichTextSectionColumn> {};

class IRichTextSectionColumns {
 public:
  virtual ~IRichTextSectionColumns() = default;
  virtual int32_t Count() const = 0;
  // A new collection on every call; changing it changes the section only through SetColumns.
  virtual std::shared_ptr<IRichTextSectionColumnCollection> GetColumns() const = 0;
  // Equal columns that fill the page's width exactly are stored as equal-width columns,
  // any others as an explicit list; an empty collection changes nothing. One undo step.
  virtual void SetColumns(const std::shared_ptr<IRichTextSectionColumnCollection>& columns) = 0;
  // Count columns of the width and spacing (none for a count of 0 or less).
  virtual std::shared_ptr<IRichTextSectionColumnCollection> CreateUniformColumns(
      float columnWidth, float columnSpacing, int32_t columnCount) const = 0;
  // Count columns sharing the page's full width (margins not subtracted) between them.
  virtual std::shared_ptr<IRichTextSectionColumnCollection> CreateUniformColumns(
      const IRichTextSectionPage& page, float columnSpacing, int32_t columnCount) const = 0;
};

class IRichTextSectionLineNumbering {
 public:
  virtual ~IRichTextSectionLineNumbering() = default;
  virtual int32_t CountBy() const = 0;
  virtual float Distance() const = 0;
  virtual RichTextLineNumberingRestart RestartType() const = 0;
  virtual int32_t Start() const = 0;
  // Negative values raise "'%s' is not a valid value for '%s'" with the model's names.
  virtual void SetCountBy(int32_t value) = 0;
  virtual void SetDistance(float value) = 0;
  virtual void SetRestartType(RichTextLineNumberingRestart value) = 0;
  virtual void SetStart(int32_t value) = 0;
};

class IRichTextSectionPageNumbering {
 public:
  virtual ~IRichTextSectionPageNumbering() = default;
  virtual bool ContinueNumbering() const = 0;
  virtual int32_t FirstPageNumber() const = 0;
  virtual RichTextNumberingFormat NumberingFormat() const = 0;
  virtual void SetContinueNumbering(bool value) = 0;
  virtual void SetFirstPageNumber(int32_t value) = 0;
  virtual void SetNumberingFormat(RichTextNumberingFormat value) = 0;
};

class IRichTextSection {
 public:
  virtual ~IRichTextSection() = default;
  virtual std::shared_ptr<IRichTextSectionColumns> Columns() const = 0;
  virtual bool DifferentFirstPage() const = 0;
  virtual int32_t FirstPagePaperSource() const = 0;
  virtual std::shared_ptr<IRichTextSectionLineNumbering> LineNumbering() const = 0;
  virtual std::shared_ptr<IRichTextSectionMargins> Margins() const = 0;
  virtual int32_t OtherPagePaperSource() const = 0;
  virtual std::shared_ptr<IRichTextSectionPage> Page() const = 0;
  virtual std::shared_ptr<IRichTextSectionPageNumbering> PageNumbering() const = 0;
  // The document's paragraphs from the section's first to its last.
  virtual std::shared_ptr<IRichTextReadOnlyParagraphCollection> Paragraphs() const = 0;
  virtual RichTextSectionStartType StartType() const = 0;
  // Each write is its own undo step.
  virtual void SetDifferentFirstPage(bool value) = 0;
  virtual void SetFirstPagePaperSource(int32_t value) = 0;
  virtual void SetOtherPagePaperSource(int32_t value) = 0;
  virtual void SetStartType(RichTextSectionStartType value) = 0;

  // A model batch opened here stays open until the matching end; the header (created when
  // the section has none) is edited through the sub-document returned, and its edits with
  // the creation are one undo step.
  virtual std::shared_ptr<NativeSubDocument> BeginUpdateHeader() = 0;
  virtual std::shared_ptr<NativeSubDocument> BeginUpdateHeader(RichTextHeaderFooterType type) = 0;
  // Closes the batch, also when the section was removed meanwhile; then raises the
  // section's error.
  virtual void EndUpdateHeader() = 0;
  // Whether the slot holds a story, the section's own or a shared one.
  virtual bool HasHeader(RichTextHeaderFooterType type) const = 0;
  virtual std::shared_ptr<NativeSubDocument> BeginUpdateFooter() = 0;
  virtual std::shared_ptr<NativeSubDocument> BeginUpdateFooter(RichTextHeaderFooterType type) = 0;
  virtual void EndUpdateFooter() = 0;
  virtual bool HasFooter(RichTextHeaderFooterType type) const = 0;

  // The link members without a type act on the Odd (ordinary) header or footer. A link or
  // unlink creates the header or footer when absent and is one undo step; on the first
  // section, linking to the previous one only creates it.
  virtual bool IsHeaderLinkedToPrevious(RichTextHeaderFooterType type) = 0;
  virtual void LinkHeaderToPrevious(RichTextHeaderFooterType type) = 0;
  virtual void UnlinkHeaderFromPrevious(RichTextHeaderFooterType type) = 0;
  virtual bool IsFooterLinkedToPrevious(RichTextHeaderFooterType type) = 0;
  virtual void LinkFooterToPrevious(RichTextHeaderFooterType type) = 0;
  virtual void UnlinkFooterFromPrevious(RichTextHeaderFooterType type) = 0;
  virtual bool IsHeaderLinkedToNext(RichTextHeaderFooterType type) = 0;
  virtual void LinkHeaderToNext(RichTextHeaderFooterType type) = 0;
  virtual void UnlinkHeaderFromNext(RichTextHeaderFooterType type) = 0;
  virtual bool IsFooterLinkedToNext(RichTextHeaderFooterType type) = 0;
  virtual void LinkFooterToNext(RichTextHeaderFooterType type) = 0;
  virtual void UnlinkFooterFromNext(RichTextHeaderFooterType type) = 0;
  bool IsHeaderLinkedToPrevious() { return IsHeaderLinkedToPrevious(kOdd); }
  void LinkHeaderToPrevious() { LinkHeaderToPrevious(kOdd); }
  void UnlinkHeaderFromPrevious() { UnlinkHeaderFromPrevious(kOdd); }
  bool IsFooterLinkedToPrevious() { return IsFooterLinkedToPrevious(kOdd); }
  void LinkFooterToPrevious() { LinkFooterToPrevious(kOdd); }
  void UnlinkFooterFromPrevious() { UnlinkFooterFromPrevious(kOdd); }
  bool IsHeaderLinkedToNext() { return IsHeaderLinkedToNext(kOdd); }
  void LinkHeaderToNext() { LinkHeaderToNext(kOdd); }
  void UnlinkHeaderFromNext() { UnlinkHeaderFromNext(kOdd); }
  bool IsFooterLinkedToNext() { return IsFooterLinkedToNext(kOdd); }
  void LinkFooterToNext() { LinkFooterToNext(kOdd); }
  void UnlinkFooterFromNext() { UnlinkFooterFromNext(kOdd); }

 private:
  static constexpr RichTextHeaderFooterType kOdd = RichTextHeaderFooterType::Odd;
};

// What a section object and its sub-objects share: the model section and whether it still
// exists. The native document clears the flag when the model removes the section (or the
// document ends), so no member reaches a removed section.
class NativeSectionState {
 public:
  NativeSectionState(NativeDocument* document, Section* innerSection)
      : document_(document), innerSection_(innerSection) {}
  // "Error: using deleted section" once the section is gone.
  void Check() const;
  NativeDocument* Document() const { return document_; }
  Section* InnerSection() const { return innerSection_; }
  bool IsValid() const { return isValid_; }
  void SetIsValid(bool value) { isValid_ = value; }

  // Header and footer batches opened and not yet closed.
  int32_t OpenHeaderUpdates = 0;
  int32_t OpenFooterUpdates = 0;

 private:
  NativeDocument* document_;
  Section* innerSection_;
  bool isValid_ = true;
};

class NativeSectionColumn : public IRichTextSectionColumn {
 public:
  NativeSectionColumn(float spacing, float width) : spacing_(spacing), width_(width) {}
  float Spacing() const override { return spacing_; }
  float Width() const override { return width_; }
  void SetSpacing(float value) override { spacing_ = value; }
  void SetWidth(float value) override { width_ = value; }

 private:
  float spacing_;
  float width_;
};

class NativeSectionColumnCollection : public IUnknownList<IRichTextSectionColumn>,
                                      public IRichTextSectionColumnCollection {};

class NativeSectionPage : public IRichTextSectionPage {
 public:
  explicit NativeSectionPage(std::shared_ptr<NativeSectionState> state)
      : state_(std::move(state)) {}
  float Height() const override;
  bool Landscape() const override;
  RichTextPaperKind PaperKind() const override;
  float Width() const override;
  void SetHeight(float value) override;
  void SetLandscape(bool value) override;
  void SetPaperKind(RichTextPaperKind value) override;
  void SetWidth(float value) override;

 protected:
  // The model's sides in the interface's unit, as laid out.
  virtual float GetActualHeight() const;
  virtual float GetActualWidth() const;
  // A new side makes the kind Custom.
  virtual void SetActualHeight(float value);
  virtual void SetActualWidth(float value);
  // Called inside a page batch: the model's and the page object's, so that all writes of
  // one setter are one change of the page and one undo step.
  virtual void SetLandscapeCore(bool value);
  virtual void SetHeightCore(int32_t value);
  virtual void SetWidthCore(int32_t value);
  virtual void SetPaperKindCore(RichTextPaperKind value);

 private:
  SectionPage& Inner() const;
  template <typename Write>
  void InPageBatch(Write write);

  std::shared_ptr<NativeSectionState> state_;
};

class NativeSectionColumns : public IRichTextSectionColumns {
 public:
  NativeSectionColumns(std::shared_ptr<NativeSectionState> state,
                       std::shared_ptr<IRichTextSectionPage> page)
      : state_(std::move(state)), page_(std::move(page)) {}
  int32_t Count() const override;
  std::shared_ptr<IRichTextSectionColumnCollection> GetColumns() const override;
  void SetColumns(const std::shared_ptr<IRichTextSectionColumnCollection>& columns) override;
  std::shared_ptr<IRichTextSectionColumnCollection> CreateUniformColumns(
      float columnWidth, float columnSpacing, int32_t columnCount) const override;
  std::shared_ptr<IRichTextSectionColumnCollection> CreateUniformColumns(
      const IRichTextSectionPage& page, float columnSpacing, int32_t columnCount) const override;

 protected:
  virtual std::shared_ptr<IRichTextSectionColumnCollection> GetNonUniformColumns() const;
  // No mismatch of width or spacing, read as singles, and the single-precision sum of the
  // widths and inner spacings equal to the page's width.
  virtual bool IsUniformColumns(const IRichTextSectionColumnCollection& columns) const;
  virtual void SetUniformColumns(int32_t columnCount, float columnSpacing);
  virtual void SetNonUniformColumns(const IRichTextSectionColumnCollection& columns);

 private:
  SectionColumns& Inner() const;
  template <typename Write>
  void InColumnsBatch(Write write);

  std::shared_ptr<NativeSectionState> state_;
  std::shared_ptr<IRichTextSectionPage> page_;
};

class NativeSectionPageNumbering : public IRichTextSectionPageNumbering {
 public:
  explicit NativeSectionPageNumbering(std::shared_ptr<NativeSectionState> state)
      : state_(std::move(state)) {}
  bool ContinueNumbering() const override;
  int32_t FirstPageNumber() const override;
  RichTextNumberingFormat NumberingFormat() const override;
  void SetContinueNumbering(bool value) override;
  void SetFirstPageNumber(int32_t value) override;
  void SetNumberingFormat(RichTextNumberingFormat value) override;
  // 0 while numbering continues from a first page number of 0 or more, else the first page
  // number; writing v stores it and continues the numbering exactly when v <= 0.
  int32_t Start() const;
  void SetStart(int32_t value);

 private:
  SectionPageNumbering& Inner() const;

  std::shared_ptr<NativeSectionState> state_;
};

class NativeSection : public IRichTextSection {
 public:
  NativeSection(NativeDocument* document, Section* innerSection);

  NativeDocument* Document() const { return state_->Document(); }
  Section* InnerSection() const { return state_->InnerSection(); }
  bool IsValid() const { return state_->IsValid(); }
  // The native document clears it when the model section is removed; a header or footer
  // batch left open stays open for its end to close.
  void SetIsValid(bool value);
  // Closes the header and footer batches left open, as the document does when it ends.
  void CloseOpenUpdates();
  // The page numbering object as its class, for Start.
  const std::shared_ptr<NativeSectionPageNumbering>& GetPageNumbering() const;

  std::shared_ptr<IRichTextSectionColumns> Columns() const override;
  bool DifferentFirstPage() const override;
  int32_t FirstPagePaperSource() const override;
  std::shared_ptr<IRichTextSectionLineNumbering> LineNumbering() const override;
  std::shared_ptr<IRichTextSectionMargins> Margins() const override;
  int32_t OtherPagePaperSource() const override;
  std::shared_ptr<IRichTextSectionPage> Page() const override;
  std::shared_ptr<IRichTextSectionPageNumbering> PageNumbering() const override;
  std::shared_ptr<IRichTextReadOnlyParagraphCollection> Paragraphs() const override;
  RichTextSectionStartType StartType() const override;
  void SetDifferentFirstPage(bool value) override;
  void SetFirstPagePaperSource(int32_t value) override;
  void SetOtherPagePaperSource(int32_t value) override;
  void SetStartType(RichTextSectionStartType value) override;

  std::shared_ptr<NativeSubDocument> BeginUpdateHeader() override;
  std::shared_ptr<NativeSubDocument> BeginUpdateHeader(RichTextHeaderFooterType type) override;
  void EndUpdateHeader() override;
  bool HasHeader(RichTextHeaderFooterType type) const override;
  std::shared_ptr<NativeSubDocument> BeginUpdateFooter() override;
  std::shared_ptr<NativeSubDocument> BeginUpdateFooter(RichTextHeaderFooterType type) override;
  void EndUpdateFooter() override;
  bool HasFooter(RichTextHeaderFooterType type) const override;

  using IRichTextSection::IsFooterLinkedToNext;
  using IRichTextSection::IsFooterLinkedToPrevious;
  using IRichTextSection::IsHeaderLinkedToNext;
  using IRichTextSection::IsHeaderLinkedToPrevious;
  using IRichTextSection::LinkFooterToNext;
  using IRichTextSection::LinkFooterToPrevious;
  using IRichTextSection::LinkHeaderToNext;
  using IRichTextSection::LinkHeaderToPrevious;
  using IRichTextSection::UnlinkFooterFromNext;
  using IRichTextSection::UnlinkFooterFromPrevious;
  using IRichTextSection::UnlinkHeaderFromNext;
  using IRichTextSection::UnlinkHeaderFromPrevious;
  bool IsHeaderLinkedToPrevious(RichTextHeaderFooterType type) override;
  void LinkHeaderToPrevious(RichTextHeaderFooterType type) override;
  void UnlinkHeaderFromPrevious(RichTextHeaderFooterType type) override;
  bool IsFooterLinkedToPrevious(RichTextHeaderFooterType type) override;
  void LinkFooterToPrevious(RichTextHeaderFooterType type) override;
  void UnlinkFooterFromPrevious(RichTextHeaderFooterType type) override;
  bool IsHeaderLinkedToNext(RichTextHeaderFooterType type) override;
  void LinkHeaderToNext(RichTextHeaderFooterType type) override;
  void UnlinkHeaderFromNext(RichTextHeaderFooterType type) override;
  bool IsFooterLinkedToNext(RichTextHeaderFooterType type) override;
  void LinkFooterToNext(RichTextHeaderFooterType type) override;
  void UnlinkFooterFromNext(RichTextHeaderFooterType type) override;

 private:
  std::shared_ptr<NativeSectionState> state_;
  std::shared_ptr<IRichTextSectionMargins> margins_;
  std::shared_ptr<IRichTextSectionPage> page_;
  std::shared_ptr<IRichTextSectionColumns> columns_;
  std::shared_ptr<IRichTextSectionLineNumbering> lineNumbering_;
  std::shared_ptr<NativeSectionPageNumbering> pageNumbering_;
  std::shared_ptr<IRichTextReadOnlyParagraphCollection> paragraphs_;
};

// The document's sections in order, one object per model section.
class NativeSectionCollection : public IUnknownList<IRichTextSection> {
 public:
  // The object of a model section, null when it has none.
  std::shared_ptr<NativeSection> Find(const Section* innerSection) const;
};

}  // namespace qv::wp
