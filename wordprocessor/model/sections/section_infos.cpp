// Section values, their caches and the paper-size table.
#include "wordprocessor/model/sections/section_infos.h"

#include <cstdlib>
#include <cwctype>

#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// Width and height in twips of the kinds 1 to 118; {0, 0} for the two reserved kinds.
constexpr core::Size kPaperSizes[118] = {
    {12240, 15840}, {12240, 15840}, {15840, 24480}, {24480, 15840}, {12240, 20160}, {7920, 12240},
    {10440, 15120}, {16839, 23814}, {11907, 16839}, {11907, 16839}, {8391, 11907},  {14572, 20639},
    {10319, 14571}, {12240, 18720}, {12189, 15591}, {14400, 20160}, {15840, 24480}, {12240, 15840},
    {5580, 12780},  {5940, 13680},  {6480, 14940},  {6840, 15840},  {7200, 16560},  {24480, 31680},
    {31680, 48960}, {48960, 63360}, {6237, 12474},  {9185, 12984},  {18369, 25965}, {12983, 18369},
    {6463, 9184},   {6463, 12983},  {14173, 20013}, {9978, 14173},  {9978, 7087},   {6236, 13039},
    {5580, 10800},  {5220, 9360},   {21420, 15840}, {12240, 17280}, {12240, 18720}, {14173, 20013},
    {5669, 8391},   {12960, 15840}, {14400, 15840}, {21600, 15840}, {12472, 12472}, {0, 0},
    {0, 0},         {13680, 17280}, {13680, 21600}, {16834, 25920}, {13349, 18274}, {12240, 15840},
    {11907, 16839}, {13680, 17280}, {12869, 20183}, {17291, 27609}, {12240, 18274}, {11907, 18709},
    {8391, 11907},  {10319, 14571}, {18255, 25228}, {9865, 13323},  {11395, 15647}, {23811, 33676},
    {16839, 23814}, {18255, 25228}, {11339, 8391},  {5953, 8391},   {12240, 15840}, {12240, 15840},
    {12240, 15840}, {12240, 15840}, {15840, 12240}, {23814, 16839}, {16839, 11907}, {11907, 8391},
    {20636, 14570}, {14570, 10318}, {8391, 5669},   {8391, 11339},  {8391, 5953},   {12240, 15840},
    {12240, 15840}, {12240, 15840}, {12240, 15840}, {7257, 10318},  {10318, 7257},  {17280, 15840},
    {12240, 15840}, {15840, 12240}, {8277, 12189},  {5499, 8561},   {5499, 8561},   {5783, 9354},
    {5783, 9978},   {7087, 9978},   {6236, 11792},  {6236, 12472},  {6803, 13039},  {9071, 13039},
    {6803, 17518},  {12983, 18369}, {18369, 25965}, {12189, 8277},  {8561, 5499},   {8561, 5499},
    {9354, 5783},   {9978, 5783},   {9978, 7087},   {11792, 6236},  {12472, 6236},  {13039, 6803},
    {13039, 9071},  {17518, 6803},  {18369, 12983}, {25965, 18369},
};

constexpr bool IsReservedPaperKind(int kind) {
  return kind == 48 || kind == 49;
}

}  // namespace

// Infos.

void MarginsInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const MarginsInfo&>(source);
  Bottom = s.Bottom;
  FooterOffset = s.FooterOffset;
  Gutter = s.Gutter;
  GutterAlignment = s.GutterAlignment;
  HeaderOffset = s.HeaderOffset;
  Left = s.Left;
  Right = s.Right;
  Top = s.Top;
}

void PageInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const PageInfo&>(source);
  Height = s.Height;
  Landscape = s.Landscape;
  PaperKind = s.PaperKind;
  Width = s.Width;
}

void PageInfo::ValidatePaperKind(const IDocumentModelUnitConverter& unitConverter) {
  const core::Size paper = PaperSizeCalculator::CalculatePaperSize(PaperKind);
  if (Width < 1) Width = unitConverter.TwipsToModelUnits(Landscape ? paper.Height : paper.Width);
  if (Height < 1) Height = unitConverter.TwipsToModelUnits(Landscape ? paper.Width : paper.Height);
  const core::Size portrait = Landscape ? core::Size{Height, Width} : core::Size{Width, Height};
  PaperKind = PaperSizeCalculator::CalculatePaperKind(unitConverter.ModelUnitsToTwips(portrait),
                                                      RichTextPaperKind::Custom, 240,
                                                      RichTextPaperKind::Letter);
}

void GeneralSectionInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const GeneralSectionInfo&>(source);
  DifferentFirstPage = s.DifferentFirstPage;
  FirstPagePaperSource = s.FirstPagePaperSource;
  OnlyAllowEditingOfFormFields = s.OnlyAllowEditingOfFormFields;
  OtherPagePaperSource = s.OtherPagePaperSource;
  StartType = s.StartType;
  TextDirection = s.TextDirection;
  VerticalTextAlignment = s.VerticalTextAlignment;
}

void PageNumberingInfo::SetContinueNumbering(bool value) {
  if (value == continueNumbering_) return;
  continueNumbering_ = value;
  if (!value && FirstPageNumber == -1) FirstPageNumber = 1;
}

void PageNumberingInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const PageNumberingInfo&>(source);
  ChapterSeparator = s.ChapterSeparator;
  ChapterHeaderStyle = s.ChapterHeaderStyle;
  NumberingFormat = s.NumberingFormat;
  FirstPageNumber = s.FirstPageNumber;
  continueNumbering_ = s.continueNumbering_;
}

void LineNumberingInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const LineNumberingInfo&>(source);
  Distance = s.Distance;
  NumberingRestartType = s.NumberingRestartType;
  StartingLineNumber = s.StartingLineNumber;
  Step = s.Step;
}

void ColumnsInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const ColumnsInfo&>(source);
  DrawVerticalSeparator = s.DrawVerticalSeparator;
  EqualWidthColumns = s.EqualWidthColumns;
  Space = s.Space;
  ColumnCount = s.ColumnCount;
  Columns = s.Columns;
}

bool ColumnsInfo::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const ColumnsInfo*>(&other);
  return o && EqualWidthColumns == o->EqualWidthColumns &&
         DrawVerticalSeparator == o->DrawVerticalSeparator && Space == o->Space &&
         ColumnCount == o->ColumnCount && Columns == o->Columns;
}

size_t ColumnsInfo::GetHashCode() const {
  size_t hash = HashCombine(static_cast<size_t>(ColumnCount), static_cast<size_t>(Space));
  hash = HashCombine(hash, (EqualWidthColumns ? 1u : 0u) | (DrawVerticalSeparator ? 2u : 0u));
  for (const ColumnInfo& column : Columns)
    hash = HashCombine(HashCombine(hash, static_cast<size_t>(column.Width)),
                       static_cast<size_t>(column.Space));
  return hash;
}

void FootNoteInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const FootNoteInfo&>(source);
  Position = s.Position;
  NumberingFormat = s.NumberingFormat;
  NumberingRestartType = s.NumberingRestartType;
  StartingNumber = s.StartingNumber;
  CustomMark = s.CustomMark;
}

bool FootNoteInfo::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const FootNoteInfo*>(&other);
  return o && Position == o->Position && NumberingFormat == o->NumberingFormat &&
         NumberingRestartType == o->NumberingRestartType && StartingNumber == o->StartingNumber &&
         CustomMark == o->CustomMark;
}

size_t FootNoteInfo::GetHashCode() const {
  size_t hash = static_cast<size_t>(Position) ^ static_cast<size_t>(NumberingFormat) ^
                static_cast<size_t>(NumberingRestartType) ^
                static_cast<size_t>(static_cast<uint32_t>(StartingNumber));
  if (!CustomMark.empty()) {
    // The ELF hash of the upper-cased mark.
    uint32_t elf = 0;
    for (const char16_t c : CustomMark) {
      elf = (elf << 4) + static_cast<uint32_t>(std::towupper(static_cast<wint_t>(c)));
      const uint32_t high = elf & 0xF0000000u;
      if (high != 0) elf ^= high >> 24;
      elf &= ~high;
    }
    hash ^= elf;
  }
  return hash;
}

// Caches.

std::unique_ptr<MarginsInfo> MarginsInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter* c) {
  auto info = std::make_unique<MarginsInfo>();
  info->Left = c->HundredthsOfMillimeterToModelUnits(3000);
  info->Top = c->HundredthsOfMillimeterToModelUnits(2000);
  info->Bottom = c->HundredthsOfMillimeterToModelUnits(2000);
  info->Right = c->HundredthsOfMillimeterToModelUnits(1500);
  info->HeaderOffset = c->HundredthsOfMillimeterToModelUnits(1250);
  info->FooterOffset = c->HundredthsOfMillimeterToModelUnits(1250);
  return info;
}

std::unique_ptr<PageInfo> PageInfoCache::CreateDefaultItem(const IDocumentModelUnitConverter* c) {
  auto info = std::make_unique<PageInfo>();
  info->PaperKind = RichTextPaperKind::Letter;
  info->Width = c->TwipsToModelUnits(12240);
  info->Height = c->TwipsToModelUnits(15840);
  return info;
}

std::unique_ptr<GeneralSectionInfo> GeneralSectionInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  return std::make_unique<GeneralSectionInfo>();
}

std::unique_ptr<PageNumberingInfo> PageNumberingInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  auto info = std::make_unique<PageNumberingInfo>();
  info->FirstPageNumber = -1;
  return info;
}

std::unique_ptr<LineNumberingInfo> LineNumberingInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  auto info = std::make_unique<LineNumberingInfo>();
  info->StartingLineNumber = 1;
  return info;
}

std::unique_ptr<ColumnsInfo> ColumnsInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter* c) {
  auto info = std::make_unique<ColumnsInfo>();
  info->ColumnCount = 1;
  info->EqualWidthColumns = true;
  info->Space = c->HundredthsOfMillimeterToModelUnits(1250);
  return info;
}

std::unique_ptr<FootNoteInfo> FootNoteInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  auto info = std::make_unique<FootNoteInfo>();
  info->Position = FootNotePosition::BottomOfPage;
  info->NumberingFormat = RichTextNumberingFormat::Decimal;
  info->NumberingRestartType = RichTextLineNumberingRestart::Continuous;
  info->StartingNumber = 1;
  return info;
}

void FootNoteInfoCache::InitItems(const IDocumentModelUnitConverter* c) {
  UniqueItemsCache::InitItems(c);
  auto endNote = CreateDefaultItem(c);
  endNote->Position = FootNotePosition::EndOfDocument;
  endNote->NumberingFormat = RichTextNumberingFormat::LowerRoman;
  Append(std::move(endNote));
}

// Paper sizes.

core::Size PaperSizeCalculator::CalculatePaperSize(RichTextPaperKind paperKind) {
  const int kind = static_cast<int>(paperKind);
  if (kind < 1 || kind > 118 || IsReservedPaperKind(kind)) return kPaperSizes[0];
  return kPaperSizes[kind - 1];
}

RichTextPaperKind PaperSizeCalculator::CalculatePaperKind(core::Size size,
                                                          RichTextPaperKind defaultValue,
                                                          int32_t tolerance,
                                                          RichTextPaperKind badSizeDefaultValue) {
  if (size.Width == 0 || size.Height == 0) return badSizeDefaultValue;
  for (int kind = 1; kind <= 118; ++kind) {
    if (IsReservedPaperKind(kind)) continue;
    const core::Size& paper = kPaperSizes[kind - 1];
    if (std::abs(static_cast<int64_t>(paper.Width) - size.Width) <= tolerance &&
        std::abs(static_cast<int64_t>(paper.Height) - size.Height) <= tolerance)
      return static_cast<RichTextPaperKind>(kind);
  }
  return defaultValue;
}

}  // namespace qv::wp
