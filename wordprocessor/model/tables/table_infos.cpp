// Copying, comparing and hashing the table info kinds, and the default items of their
// caches.
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

// Generates copying, comparison and hashing for four info kinds from the value lists in the
// header, then builds each cache's default item. One list drives all three methods, so a field
// added to it joins them together and equal infos keep equal hashes. Each default starts from a
// newly constructed info and sets only the values that must differ from it.
#define QV_WP_TABLE_INFO_EQUALS(Name, Type) \
  if (f##Name##_ != o->f##Name##_) return false;
// Folds the fields in list order. Going through uint32_t keeps a negative value from being
// sign-extended: -1 enters as 0xFFFFFFFF even where size_t has 64 bits.
#define QV_WP_TABLE_INFO_HASH(Name, Type) \
  hash = HashCombine(hash, static_cast<size_t>(static_cast<uint32_t>(f##Name##_)));
// When AsKind finds no object of this class, CopyFrom leaves the target unchanged and Equals
// answers false.
#define QV_WP_TABLE_INFO_DEFINE(Class, VALUES)             \
  void Class::CopyFrom(const Cloneable& source) {          \
    if (const auto* s = AsKind<Class>(source)) *this = *s; \
  }                                                        \
  bool Class::Equals(const Cloneable& other) const {       \
    const auto* o = AsKind<Class>(other);                  \
    if (!o) return false;                                  \
    VALUES(QV_WP_TABLE_INFO_EQUALS)                        \
    return true;                                           \
  }                                                        \
  size_t Class::GetHashCode() const {                      \
    size_t hash = 0;                                       \
    VALUES(QV_WP_TABLE_INFO_HASH)                          \
    return hash;                                           \
  }
QV_WP_TABLE_INFO_DEFINE(TableGeneralSettingsInfo, QV_WP_TABLE_GENERAL_SETTINGS_VALUES)
QV_WP_TABLE_INFO_DEFINE(TableFloatingPositionInfo, QV_WP_TABLE_FLOATING_POSITION_VALUES)
QV_WP_TABLE_INFO_DEFINE(TableCellGeneralSettingsInfo, QV_WP_TABLE_CELL_GENERAL_SETTINGS_VALUES)
QV_WP_TABLE_INFO_DEFINE(TableRowGeneralSettingsInfo, QV_WP_TABLE_ROW_GENERAL_SETTINGS_VALUES)
#undef QV_WP_TABLE_INFO_DEFINE
#undef QV_WP_TABLE_INFO_HASH
#undef QV_WP_TABLE_INFO_EQUALS

std::unique_ptr<TableGeneralSettingsInfo> TableGeneralSettingsInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  auto info = std::make_unique<TableGeneralSettingsInfo>();
  info->SetTableStyleColBandSize(1);
  info->SetTableStyleRowBandSize(1);
  info->SetIsTableOverlap(true);
  // Autofit is 1 and Left is 3, so neither comes from the zeros.
  info->SetTableLayout(RichTextTableLayoutType::Autofit);
  info->SetTableAlignment(RichTextTableRowAlignment::Left);
  return info;
}

std::unique_ptr<TableFloatingPositionInfo> TableFloatingPositionInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  auto info = std::make_unique<TableFloatingPositionInfo>();
  // Alignments stay None, so both absolute-position tests hold, at position 0.
  info->SetHorizontalAnchor(HorizontalAnchorTypes::Page);
  info->SetVerticalAnchor(VerticalAnchorTypes::Page);
  return info;
}

std::unique_ptr<TableCellGeneralSettingsInfo> TableCellGeneralSettingsInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  auto info = std::make_unique<TableCellGeneralSettingsInfo>();
  // Bit 12, giving 4096; the column span of 1 comes from the constructor.
  info->SetCellConditionalFormatting(
      ConditionalFormattingBit(ConditionalTableStyleFormattingType::WholeTable));
  return info;
}

std::unique_ptr<TableRowGeneralSettingsInfo> TableRowGeneralSettingsInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  auto info = std::make_unique<TableRowGeneralSettingsInfo>();
  info->SetTableRowAlignment(RichTextTableRowAlignment::Left);
  return info;
}

}  // namespace qv::wp
