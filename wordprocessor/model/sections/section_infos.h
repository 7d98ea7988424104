// The values a section carries: margins, page, general settings, page and line numbering,
// text columns and note settings, each an immutable value kept once in a per-document
// cache; the paper-size table with the lookups between paper kinds and sizes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/numbering/list_level_info.h"

namespace qv::wp {

class DocumentModelUnitConverter;
class IDocumentModelUnitConverter;

// 0 is Custom, 1 to 118 the rows of the paper-size table (48 and 49 have no size).
enum class RichTextPaperKind : uint8_t {
  Custom,
  Letter,
  LetterSmall,
  Tabloid,
  Ledger,
  Legal,
  Statement,
  Executive,
  A3,
  A4,
  A4Small,
  A5,
  B4,
  B5,
  Folio,
  Quarto,
  Standard10x14,
  Standard11x17,
  Note,
  Number9Envelope,
  Number10Envelope,
  Number11Envelope,
  Number12Envelope,
  Number14Envelope,
  CSheet,
  DSheet,
  ESheet,
  DLEnvelope,
  C5Envelope,
  C3Envelope,
  C4Envelope,
  C6Envelope,
  C65Envelope,
  B4Envelope,
  B5Envelope,
  B6Envelope,
  ItalyEnvelope,
  MonarchEnvelope,
  PersonalEnvelope,
  USStandardFanfold,
  GermanStandardFanfold,
  GermanLegalFanfold,
  IsoB4,
  JapanesePostcard,
  Standard9x11,
  Standard10x11,
  Standard15x11,
  InviteEnvelope,
  Reserved_48,
  Reserved_49,
  LetterExtra,
  LegalExtra,
  TabloidExtra,
  A4Extra,
  LetterTransverse,
  A4Transverse,
  LetterExtraTransverse,
  APlus,
  BPlus,
  LetterPlus,
  A4Plus,
  A5Transverse,
  B5Transverse,
  A3Extra,
  A5Extra,
  B5Extra,
  A2,
  A3Transverse,
  A3ExtraTransverse,
  JapaneseDoublePostcard,
  A6,
  JapaneseEnvelopeKakuNumber2,
  JapaneseEnvelopeKakuNumber3,
  JapaneseEnvelopeChouNumber3,
  JapaneseEnvelopeChouNumber4,
  LetterRotated,
  A3Rotated,
  A4Rotated,
  A5Rotated,
  B4JisRotated,
  B5JisRotated,
  JapanesePostcardRotated,
  JapaneseDoublePostcardRotated,
  A6Rotated,
  JapaneseEnvelopeKakuNumber2Rotated,
  JapaneseEnvelopeKakuNumber3Rotated,
  JapaneseEnvelopeChouNumber3Rotated,
  JapaneseEnvelopeChouNumber4Rotated,
  B6Jis,
  B6JisRotated,
  Standard12x11,
  JapaneseEnvelopeYouNumber4,
  JapaneseEnvelopeYouNumber4Rotated,
  Prc16K,
  Prc32K,
  Prc32KBig,
  PrcEnvelopeNumber1,
  PrcEnvelopeNumber2,
  PrcEnvelopeNumber3,
  PrcEnvelopeNumber4,
  PrcEnvelopeNumber5,
  PrcEnvelopeNumber6,
  PrcEnvelopeNumber7,
  PrcEnvelopeNumber8,
  PrcEnvelopeNumber9,
  PrcEnvelopeNumber10,
  Prc16KRotated,
  Prc32KRotated,
  Prc32KBigRotated,
  PrcEnvelopeNumber1Rotated,
  PrcEnvelopeNumber2Rotated,
  PrcEnvelopeNumber3Rotated,
  PrcEnvelopeNumber4Rotated,
  PrcEnvelopeNumber5Rotated,
  PrcEnvelopeNumber6Rotated,
  PrcEnvelopeNumber7Rotated,
  PrcEnvelopeNumber8Rotated,
  PrcEnvelopeNumber9Rotated,
  PrcEnvelopeNumber10Rotated,
};

enum class RichTextSectionStartType : uint8_t { NextPage, OddPage, EvenPage, Continuous, Column };
// Also when note numbering starts again.
enum class RichTextLineNumberingRestart : uint8_t { NewPage, NewSection, Continuous };
enum class FootNotePosition : uint8_t { BottomOfPage, BelowText, EndOfDocument, EndOfSection };
enum class TextDirection : uint8_t {
  LeftToRightTopToBottom,
  TopToBottomRightToLeft,
  TopToBottomLeftToRightRotated,
  BottomToTopLeftToRight,
  LeftToRightTopToBottomRotated,
  TopToBottomRightToLeftRotated,
};
enum class VerticalAlignment : uint8_t { Top, Both, Center, Bottom };
enum class SectionGutterAlignment : uint8_t { Left, Right, Top, Bottom };

// Kinds without a value comparison equal only themselves. Their hash is the object's
// identity, so a lookup of a fresh value misses the cache's hash index at once instead of
// walking every stored item.
template <typename Derived>
class IdentityValue : public CloneableOf<Derived> {
 public:
  size_t GetHashCode() const override { return std::hash<const void*>()(this); }
};

class MarginsInfo : public IdentityValue<MarginsInfo> {
 public:
  int32_t Bottom = 0;
  int32_t FooterOffset = 0;
  int32_t Gutter = 0;
  SectionGutterAlignment GutterAlignment = SectionGutterAlignment::Left;
  int32_t HeaderOffset = 0;
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t Top = 0;
  void CopyFrom(const Cloneable& source) override;
};

// Width and Height as laid out: for a landscape page Width is the long side.
class PageInfo : public IdentityValue<PageInfo> {
 public:
  int32_t Height = 0;
  bool Landscape = false;
  RichTextPaperKind PaperKind = RichTextPaperKind::Custom;
  int32_t Width = 0;
  void CopyFrom(const Cloneable& source) override;
  // Fills a side below 1 from the paper kind's size, then classifies the size (within 240
  // twips; Custom when no kind fits, Letter for a size with a zero side).
  void ValidatePaperKind(const IDocumentModelUnitConverter& unitConverter);
};

class GeneralSectionInfo : public IdentityValue<GeneralSectionInfo> {
 public:
  bool DifferentFirstPage = false;
  int32_t FirstPagePaperSource = 0;
  bool OnlyAllowEditingOfFormFields = false;
  int32_t OtherPagePaperSource = 0;
  RichTextSectionStartType StartType = RichTextSectionStartType::NextPage;
  wp::TextDirection TextDirection = wp::TextDirection::LeftToRightTopToBottom;
  VerticalAlignment VerticalTextAlignment = VerticalAlignment::Top;
  void CopyFrom(const Cloneable& source) override;
};

class PageNumberingInfo : public IdentityValue<PageNumberingInfo> {
 public:
  char16_t ChapterSeparator = 0;
  int32_t ChapterHeaderStyle = 0;
  RichTextNumberingFormat NumberingFormat = RichTextNumberingFormat::Decimal;
  // -1: none given.
  int32_t FirstPageNumber = 0;
  bool GetContinueNumbering() const { return continueNumbering_; }
  // Turning continuation off without a first page number starts at 1.
  void SetContinueNumbering(bool value);
  void CopyFrom(const Cloneable& source) override;

 private:
  bool continueNumbering_ = true;
};

class LineNumberingInfo : public IdentityValue<LineNumberingInfo> {
 public:
  int32_t Distance = 0;
  RichTextLineNumberingRestart NumberingRestartType = RichTextLineNumberingRestart::NewPage;
  int32_t StartingLineNumber = 0;
  // Below 1 the layout shows no line numbers.
  int32_t Step = 0;
  void CopyFrom(const Cloneable& source) override;
};

// One column of unequal width: its width and the space after it.
struct ColumnInfo {
  int32_t Width = 0;
  int32_t Space = 0;
  bool operator==(const ColumnInfo&) const = default;
};
using ColumnInfoCollection = std::vector<ColumnInfo>;

class ColumnsInfo : public CloneableOf<ColumnsInfo> {
 public:
  // As stored: files may give 0 or less.
  int32_t ColumnCount = 0;
  bool DrawVerticalSeparator = false;
  bool EqualWidthColumns = false;
  int32_t Space = 0;
  // The columns of unequal width, in order.
  ColumnInfoCollection Columns;

  // The count for column arithmetic: a stored count below 1 counts as 1.
  int32_t EffectiveColumnCount() const { return ColumnCount < 1 ? 1 : ColumnCount; }
  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
};

// For footnotes and endnotes alike.
class FootNoteInfo : public CloneableOf<FootNoteInfo> {
 public:
  FootNotePosition Position = FootNotePosition::BottomOfPage;
  RichTextNumberingFormat NumberingFormat = RichTextNumberingFormat::Decimal;
  RichTextLineNumberingRestart NumberingRestartType = RichTextLineNumberingRestart::NewPage;
  int32_t StartingNumber = 0;
  // Empty for numbered notes; compared exactly.
  String CustomMark;
  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
};

class MarginsInfoCache : public UniqueItemsCache<MarginsInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<MarginsInfo> CreateDefaultItem(const IDocumentModelUnitConverter* c) override;
};

class PageInfoCache : public UniqueItemsCache<PageInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<PageInfo> CreateDefaultItem(const IDocumentModelUnitConverter* c) override;
};

class GeneralSectionInfoCache : public UniqueItemsCache<GeneralSectionInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<GeneralSectionInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter* c) override;
};

class PageNumberingInfoCache : public UniqueItemsCache<PageNumberingInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<PageNumberingInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter* c) override;
};

class LineNumberingInfoCache : public UniqueItemsCache<LineNumberingInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<LineNumberingInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter* c) override;
};

class ColumnsInfoCache : public UniqueItemsCache<ColumnsInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<ColumnsInfo> CreateDefaultItem(const IDocumentModelUnitConverter* c) override;
};

// Item 0 the footnote default, item 1 the endnote default.
class FootNoteInfoCache : public UniqueItemsCache<FootNoteInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;
  static constexpr int32_t DefaultFootNoteItemIndex() { return 0; }
  static constexpr int32_t DefaultEndNoteItemIndex() { return 1; }

 protected:
  void InitItems(const IDocumentModelUnitConverter* c) override;
  std::unique_ptr<FootNoteInfo> CreateDefaultItem(const IDocumentModelUnitConverter* c) override;
};

// The paper-size table (twips).
class PaperSizeCalculator {
 public:
  // Letter's size for Custom and the two reserved kinds.
  static core::Size CalculatePaperSize(RichTextPaperKind paperKind);
  // The first kind in table order within the tolerance on both sides (the size is not
  // turned); `defaultValue` when none is, `badSizeDefaultValue` for a zero side.
  static RichTextPaperKind CalculatePaperKind(core::Size size, RichTextPaperKind defaultValue,
                                              int32_t tolerance,
                                              RichTextPaperKind badSizeDefaultValue);
  static RichTextPaperKind CalculatePaperKind(core::Size size, RichTextPaperKind defaultValue) {
    return CalculatePaperKind(size, defaultValue, 0, defaultValue);
  }
};

// The paper kinds a page-setup dialog offers.
using PaperKindList = std::vector<RichTextPaperKind>;

}  // namespace qv::wp
