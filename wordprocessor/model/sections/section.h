// A section of the full model: its range of main-story paragraphs, the eight property
// objects of its settings and its own headers and footers (stories of their own).
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/simple_paragraphs.h"

namespace qv::wp {

class Section;

enum class RichTextHeaderFooterType : uint8_t { First, Odd, Even };

// The story of one header or footer of a section; owns its piece table, which starts with
// one empty paragraph.
class SectionHeaderFooterBase : public ContentTypeBase {
 public:
  SectionHeaderFooterBase(Section* section, RichTextHeaderFooterType type);
  wp::Section* GetSection() const { return section_; }
  RichTextHeaderFooterType Type() const { return type_; }
  bool IsMain() const override { return false; }
  bool IsHeaderFooter() const override { return true; }
  void FixLastParagraphOfLastSection(int32_t) override {}
  // A header or footer story has no sections of its own.
  int32_t LookupSectionIndexByParagraphIndex(int32_t) override { return -1; }

 private:
  wp::Section* section_;
  RichTextHeaderFooterType type_;
};

class SectionHeader : public SectionHeaderFooterBase {
 public:
  using SectionHeaderFooterBase::SectionHeaderFooterBase;
  bool IsHeader() const override { return true; }
};

class SectionFooter : public SectionHeaderFooterBase {
 public:
  using SectionHeaderFooterBase::SectionHeaderFooterBase;
  bool IsFooter() const override { return true; }
};

// The headers (or footers) a section owns, one per type at most.
template <typename T>
class SectionHeadersFooters {
 public:
  T* GetObject(RichTextHeaderFooterType type) const {
    return items_[static_cast<size_t>(type)].get();
  }
  // A section without its own object of a type shows the previous section's.
  bool IsLinkedToPrevious(RichTextHeaderFooterType type) const { return !GetObject(type); }
  T* Create(wp::Section* section, RichTextHeaderFooterType type) {
    auto& slot = items_[static_cast<size_t>(type)];
    if (!slot) slot = std::make_unique<T>(section, type);
    return slot.get();
  }

 private:
  std::unique_ptr<T> items_[3];
};

// Owns its property objects and headers and footers. A change of a property reaches the
// layout for the section's own runs: from the first run of its first paragraph to the last
// run of its last paragraph (nothing while it has no paragraphs yet).
class Section : public SimpleSection {
 public:
  explicit Section(CustomDocumentModel* documentModel);
  ~Section() override;

  SectionMargins& Margins() const { return *margins_; }
  SectionColumns& Columns() const { return *columns_; }
  SectionPage& Page() const { return *page_; }
  SectionGeneralSettings& GeneralSettings() const { return *generalSettings_; }
  SectionPageNumbering& PageNumbering() const { return *pageNumbering_; }
  SectionLineNumbering& LineNumbering() const { return *lineNumbering_; }
  SectionFootNote& FootNote() const { return *footNote_; }
  SectionFootNote& EndNote() const { return *endNote_; }

  SectionHeadersFooters<SectionHeader>& Headers() { return headers_; }
  SectionHeadersFooters<SectionFooter>& Footers() { return footers_; }
  const SectionHeadersFooters<SectionHeader>& Headers() const { return headers_; }
  const SectionHeadersFooters<SectionFooter>& Footers() const { return footers_; }
  // The section's own object of the type, made (with one empty paragraph) when missing.
  SectionHeader* CreateHeader(RichTextHeaderFooterType type);
  SectionFooter* CreateFooter(RichTextHeaderFooterType type);
  // The section's own objects, whatever its first-page and odd/even settings show.
  SectionHeader* GetInnerFirstPageHeader() const;
  SectionHeader* GetOddPageHeader() const;
  SectionHeader* GetInnerEvenPageHeader() const;
  SectionFooter* GetInnerFirstPageFooter() const;
  SectionFooter* GetOddPageFooter() const;
  SectionFooter* GetInnerEvenPageFooter() const;

  // Every paragraph of the section is hidden.
  bool IsHidden() const;

 private:
  void ObtainAffectedRange(ObtainAffectedRangeEventArgs& args) const;

  std::unique_ptr<SectionMargins> margins_;
  std::unique_ptr<SectionColumns> columns_;
  std::unique_ptr<SectionPage> page_;
  std::unique_ptr<SectionGeneralSettings> generalSettings_;
  std::unique_ptr<SectionPageNumbering> pageNumbering_;
  std::unique_ptr<SectionLineNumbering> lineNumbering_;
  std::unique_ptr<SectionFootNote> footNote_;
  std::unique_ptr<SectionFootNote> endNote_;
  SectionHeadersFooters<SectionHeader> headers_;
  SectionHeadersFooters<SectionFooter> footers_;
};

}  // namespace qv::wp
