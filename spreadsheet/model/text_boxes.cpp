// Comment containers.
#include "spreadsheet/model/text_boxes.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

String CurrentUserDisplayName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    std::string gecos = found->pw_gecos ? found->pw_gecos : "";
    gecos = gecos.substr(0, gecos.find(','));
    if (!gecos.empty()) return core::U16(gecos);
    if (found->pw_name && *found->pw_name) return core::U16(found->pw_name);
  }
  if (const char* user = getenv("USER"); user && *user) return core::U16(user);
  return String();
}

SpreadSheetCommentContainer::SpreadSheetCommentContainer(SpreadSheetCustomView* sheet)
    : SpreadSheetShapeContainer(sheet), author_(CurrentUserDisplayName()) {}

SpreadSheetCommentContainer::~SpreadSheetCommentContainer() {
  RecordDeletion();
  if (cell_ && Parent()) {
    SpreadSheetCell* old = cell_;
    cell_ = nullptr;
    Parent()->Containers().AnchorCellUsed(old, -1);
    Parent()->Containers().CommentCellChanged(this, old);
  }
}

SpreadSheetContainer* SpreadSheetCommentContainer::CreateInstance(SpreadSheetCustomView* sheet) {
  return new SpreadSheetCommentContainer(sheet);
}

void SpreadSheetCommentContainer::SetCell(SpreadSheetCell* cell) {
  if (cell == cell_) return;
  if (cell && cell->View() != Parent())
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetContainerAnchorCellInvalid"),
                     {SpreadSheetCellHelper::EncodeRefAsString(cell)}));
  SpreadSheetContainers& list = Parent()->Containers();
  if (cell) {
    SpreadSheetCommentContainer* other = list.FindCommentContainer(cell);
    if (other && other != this)
      throw SpreadSheetError(core::Format(SpreadSheetText(u"sqeSpreadSheetCommentContainerExists"),
                                          {SpreadSheetCellHelper::EncodeRefAsString(cell)}));
  }
  SpreadSheetCell* old = cell_;
  if (old) list.AnchorCellUsed(old, -1);
  cell_ = cell;
  if (cell_) list.AnchorCellUsed(cell_, 1);
  list.CommentCellChanged(this, old);
  Changed(static_cast<uint8_t>(SpreadSheetContainerChange::ccContent));
}

core::Rect SpreadSheetCommentContainer::GetDefaultPosition(const SpreadSheetCell* cell) {
  if (!cell) return core::Rect{0, 0, 130, 75};
  SpreadSheetTableView* sheet = cell->View();
  const core::Rect bounds = sheet->GetAbsoluteCellBounds(cell->RowIndex(), cell->ColumnIndex());
  const int32_t left = bounds.Right + 15;
  const int32_t top = std::max(bounds.Top - 10, 0);
  return core::Rect{left, top, left + 130, top + 75};
}

void SpreadSheetCommentContainer::CellRemoving(SpreadSheetCell* cell) {
  if (cell && cell == cell_) {
    delete this;
    return;
  }
  SpreadSheetShapeContainer::CellRemoving(cell);
}

bool SpreadSheetCommentContainer::IsCellUsed(const SpreadSheetCell* cell) const {
  return (cell && cell == cell_) || SpreadSheetShapeContainer::IsCellUsed(cell);
}

void SpreadSheetCommentContainer::DoSetParent(SpreadSheetCustomView* sheet) {
  int32_t row = -1, column = -1;
  if (cell_) {
    row = cell_->RowIndex();
    column = cell_->ColumnIndex();
    SetCell(nullptr);
  }
  SpreadSheetShapeContainer::DoSetParent(sheet);
  if (row >= 0) SetCell(SpreadSheetCellHelper::GetCell(row, column, sheet));
}

void SpreadSheetCommentContainer::LoadFromStream(Reader& reader) {
  BeginChanging();
  try {
    SpreadSheetShapeContainer::LoadFromStream(reader);
    SetCell(SpreadSheetCellHelper::ReadRef(reader, Parent(), 0, 0));
    author_ = reader.ReadWideString();
  } catch (...) {
    EndChanging();
    throw;
  }
  EndChanging();
}

void SpreadSheetCommentContainer::SaveToStream(Writer& writer) {
  SpreadSheetShapeContainer::SaveToStream(writer);
  SpreadSheetCellHelper::WriteRef(writer, cell_, 0, 0);
  writer.WriteWideString(author_);
}

void RegisterStandardContainerClasses() {
  static const bool registered = [] {
    RegisterContainerClass(u"TqeSpreadSheetShapeContainer",
                           &SpreadSheetShapeContainer::CreateInstance);
    RegisterContainerClass(u"TqeSpreadSheetPictureContainer",
                           &SpreadSheetPictureContainer::CreateInstance);
    RegisterContainerClass(u"TqeSpreadSheetCommentContainer",
                           &SpreadSheetCommentContainer::CreateInstance);
    return true;
  }();
  (void)registered;
}

}  // namespace qv::sheet
