// Per-story reader state and the validation of imported bookmarks and permissions.
#include "wordprocessor/formats/core/import_state.h"

#include <algorithm>

#include "core/exception.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

// Holds a reader's state for one story until it can be applied: paragraph properties collected at
// the input position, fields still open, and bookmark or permission ends that arrive apart.
// Validate is the gate for those ranges and also rewrites Start and End in place, so the ends are
// ready for use only after it has returned true. A field info owns its field until TakeField or
// SetField ends that. The shading part keeps no state: it reduces a fill, a pattern colour and a
// pattern to one colour.
ImportInputPosition::ImportInputPosition(wp::PieceTable* pieceTable)
    : InputPosition(pieceTable),
      markFormatting_(pieceTable->DocumentModel()->CreateEmptyCharacterFormatting()),
      paragraphFormatting_(pieceTable->DocumentModel()->CreateEmptyParagraphFormatting()),
      frameFormatting_(std::make_unique<ParagraphFrameFormattingBase>(
          pieceTable, pieceTable->DocumentModel(),
          &pieceTable->DocumentModel()->Cache().GetParagraphFrameFormattingInfoCache().GetItem(0),
          ParagraphFrameFormattingOptions())),
      tabs_(std::make_unique<TabFormattingInfo>()) {}

ImportInputPosition::~ImportInputPosition() = default;

// Bookmark and permission infos.

bool ImportBookmarkInfoCore::Validate(const PieceTable& pieceTable) {
  if (Start < 0 || End < 0) return false;
  if (End < Start) std::swap(Start, End);
  // In a story ending at 20 the limit is 21, so 5 to 40 becomes 5 to 21. A range wholly past the
  // end collapses to 21 and 21 and still passes.
  const int32_t limit = pieceTable.DocumentEndLogPosition() + 1;
  Start = std::min(Start, limit);
  End = std::min(End, limit);
  return true;
}

bool ImportBookmarkInfo::Validate(const PieceTable& pieceTable) {
  // The lookup sees only bookmarks already in the story, so a repeated name is caught only if the
  // first bookmark was created before the second is validated.
  if (Name.empty() || pieceTable.Bookmarks().FindByName(Name)) return false;
  return ImportBookmarkInfoCore::Validate(pieceTable);
}

ImportRangePermissionInfo::ImportRangePermissionInfo()
    : permissionInfo_(std::make_unique<RangePermissionInfo>()) {}

ImportRangePermissionInfo::~ImportRangePermissionInfo() = default;

bool ImportRangePermissionInfo::Validate(const PieceTable& pieceTable) {
  if (permissionInfo_->UserName.empty() && permissionInfo_->Group.empty()) return false;
  // This has to precede the core rule, which would swap the ends: 9 to 4 is refused here, while a
  // bookmark with those ends is kept. An unread start of -1 with an end of 5 passes this test and
  // is turned down by the core rule.
  if (End - Start <= 0) return false;
  return ImportBookmarkInfoCore::Validate(pieceTable);
}

// Field infos.

ImportFieldInfo::ImportFieldInfo(PieceTable* pieceTable)
    : ownField_(std::make_unique<wp::Field>(pieceTable, -1)), field_(ownField_.get()) {}

ImportFieldInfo::~ImportFieldInfo() = default;

void ImportFieldInfo::SetField(wp::Field* field) {
  // Without this exit, setting the field the info already owns would free it while field_ still
  // pointed at it.
  if (field == field_) return;
  ownField_.reset();
  field_ = field;
  isFieldUsed_ = true;
}

std::unique_ptr<wp::Field> ImportFieldInfo::TakeField() {
  isFieldUsed_ = true;
  // field_ is left pointing at the field, so Field() works for as long as the new owner keeps it.
  // The move empties ownField_, so a second call returns null.
  return std::move(ownField_);
}

ImportPieceTableInfo::ImportPieceTableInfo(wp::PieceTable* pieceTable)
    : ImportPieceTableInfoBase(pieceTable),
      position_(std::make_unique<ImportInputPosition>(pieceTable)) {}

ImportPieceTableInfo::~ImportPieceTableInfo() = default;

// Shading.

namespace import_state {

// The density in tenths of a percent of each percentage pattern; -1 for the others.
int32_t ShadingPercentage(ShadingPattern pattern) {
  using P = ShadingPattern;
  // Tenths keep the half percents whole: Pct12 is 125 and Pct62 is 625.
  switch (pattern) {
    case P::Clear:
      return 0;
    case P::Pct5:
      return 50;
    case P::Pct10:
      return 100;
    case P::Pct12:
      return 125;
    case P::Pct15:
      return 150;
    case P::Pct20:
      return 200;
    case P::Pct25:
      return 250;
    case P::Pct30:
      return 300;
    case P::Pct35:
      return 350;
    case P::Pct37:
      return 375;
    case P::Pct40:
      return 400;
    case P::Pct45:
      return 450;
    case P::Pct50:
      return 500;
    case P::Pct55:
      return 550;
    case P::Pct60:
      return 600;
    case P::Pct62:
      return 625;
    case P::Pct65:
      return 650;
    case P::Pct70:
      return 700;
    case P::Pct75:
      return 750;
    case P::Pct80:
      return 800;
    case P::Pct85:
      return 850;
    case P::Pct87:
      return 875;
    case P::Pct90:
      return 900;
    case P::Pct95:
      return 950;
    case P::Solid:
      return 1000;
    default:
      return -1;
  }
}

bool IsEmptyColor(uint32_t color) {
  // Both values have a zero alpha byte; opaque black, 0xFF000000, counts as a real colour.
  return color == 0 || color == 0x00FFFFFFu;
}

}  // namespace import_state

uint32_t GetActualShadingColor(uint32_t fillColor, uint32_t patternColor, ShadingPattern pattern) {
  // Clear must leave here, since its density of 0 would otherwise turn an empty fill into opaque
  // white below.
  if (pattern == ShadingPattern::Clear || pattern == ShadingPattern::Nil) return fillColor;
  const int32_t density = import_state::ShadingPercentage(pattern);
  if ((import_state::IsEmptyColor(fillColor) || fillColor == 0xFFFFFFFFu) &&
      import_state::IsEmptyColor(patternColor) && density >= 0) {
    // The division rounds down: Pct25 gives 750 * 255 / 1000 = 191, so the result is 0xFFBFBFBF.
    // Solid gives level 0, which is opaque black.
    const auto level = static_cast<uint32_t>((1000 - density) * 255 / 1000);
    return 0xFF000000u | (level << 16) | (level << 8) | level;
  }
  // Solid over an empty or white fill with no pattern colour has already returned black above.
  if (pattern == ShadingPattern::Solid) return patternColor;
  return fillColor;
}

}  // namespace qv::wp
