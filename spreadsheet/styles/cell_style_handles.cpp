// Cell style handles and the cell style table.
#include "spreadsheet/styles/cell_style_handles.h"

#include <algorithm>

#include "platform/text/locale_format.h"
#include "spreadsheet/values/native_stream.h"

namespace qv::sheet {

// Keeps cell styles as reference-counted handles interned by content, so equal styles can share
// one handle. A style combines alignment, rotation and state flags with four sub-handles for font,
// number format, borders and brush, which come from tables the style table owns. New styles are
// built by CreateStyle, then passed to AddStyle, which computes the key and returns the canonical
// handle; callers must continue with that pointer, as the one passed in may be gone. The default
// style is held by its own pointer and checked before the general lookup.
SpreadSheetCellStyleHandle::~SpreadSheetCellStyleHandle() {
  SetBorders(nullptr);
  SetBrush(nullptr);
  SetDataFormat(nullptr);
  SetFont(nullptr);
}

// Sub-handles are hashed by address, not content, so they must be interned before the key is
// computed. Any later change to a hashed field needs a new CalculateKey.
void SpreadSheetCellStyleHandle::CalculateHash(uint32_t& key) const {
  HashFoldByte(key, static_cast<uint8_t>(alignHorz_));
  HashFoldInteger(key, alignHorzIndent_);
  HashFoldByte(key, static_cast<uint8_t>(alignVert_));
  HashFoldPointer(key, font_);
  HashFoldPointer(key, dataFormat_);
  HashFoldPointer(key, brush_);
  HashFoldPointer(key, borders_);
  HashFoldInteger(key, rotation_);
  for (const SpreadSheetCellState s :
       {SpreadSheetCellState::csLocked, SpreadSheetCellState::csHidden,
        SpreadSheetCellState::csShrinkToFit, SpreadSheetCellState::csWordWrap})
    HashFoldByte(key, HasState(states_, s) ? 1 : 0);
}

namespace {
template <typename T>
bool SameSubHandle(const T* a, const T* b) {
  // Two nulls count as equal here; a null against a handle fails on the next line.
  if (a == b) return true;
  return a && b && a->IsEqual(*b);
}
}  // namespace

// The cast is unchecked, so `other` must be a style handle. The default flag takes no part in
// equality.
bool SpreadSheetCellStyleHandle::DoIsEqual(const HashTableItem& other) const {
  const auto& o = static_cast<const SpreadSheetCellStyleHandle&>(other);
  return alignHorz_ == o.alignHorz_ && alignHorzIndent_ == o.alignHorzIndent_ &&
         alignVert_ == o.alignVert_ && rotation_ == o.rotation_ && states_ == o.states_ &&
         SameSubHandle(font_, o.font_) && SameSubHandle(dataFormat_, o.dataFormat_) &&
         SameSubHandle(brush_, o.brush_) && SameSubHandle(borders_, o.borders_);
}

void SpreadSheetCellStyleHandle::SetAlignHorzIndent(int32_t v) {
  alignHorzIndent_ = std::clamp(v, 0, kMaxAlignHorzIndent);
}

// Shares the source's sub-handles instead of copying them. Neither the default flag nor the key is
// carried over, so the caller must see to both.
void SpreadSheetCellStyleHandle::Assign(const SpreadSheetCellStyleHandle& source) {
  alignHorz_ = source.alignHorz_;
  SetAlignHorzIndent(source.alignHorzIndent_);
  alignVert_ = source.alignVert_;
  states_ = source.states_;
  rotation_ = source.rotation_;
  SetFont(source.font_);
  SetDataFormat(source.dataFormat_);
  SetBrush(source.brush_);
  SetBorders(source.borders_);
}

SpreadSheetCellStyleHandle* SpreadSheetCellStyleHandle::Clone() const {
  auto* clone = new SpreadSheetCellStyleHandle();
  clone->Assign(*this);
  // Assign clamps the indent, while LoadFromStream stores it unclamped. A loaded indent of -1
  // would become 0 in the clone, which would then differ from its source.
  clone->alignHorzIndent_ = alignHorzIndent_;  // a stored indent stays as it was
  return clone;
}

// Reads just the plain fields, in the order SaveToStream writes them last; CreateStyleFromStream
// must have read the sub-handles first.
void SpreadSheetCellStyleHandle::LoadFromStream(Reader& reader) {
  alignHorz_ = reader.ReadEnum<SpreadSheetDataAlignHorz>(7);
  alignVert_ = reader.ReadEnum<SpreadSheetDataAlignVert>(5);
  alignHorzIndent_ = reader.ReadInteger();
  rotation_ = reader.ReadInteger();
  states_ = reader.ReadOrdinal(16);
}

// All four sub-handles must be set. The order font, brush, borders, format, plain fields is the
// stream layout CreateStyleFromStream relies on.
void SpreadSheetCellStyleHandle::SaveToStream(Writer& writer) const {
  font_->SaveToStream(writer);
  brush_->SaveToStream(writer);
  borders_->SaveToStream(writer);
  writer.WriteWideString(dataFormat_->FormatCode());
  writer.WriteInteger(dataFormat_->FormatCodeID());
  writer.WriteByte(static_cast<uint8_t>(alignHorz_));
  writer.WriteByte(static_cast<uint8_t>(alignVert_));
  writer.WriteInteger(alignHorzIndent_);
  writer.WriteInteger(rotation_);
  writer.WriteByte(states_);
}

// ---- Handle list ----------------------------------------------------------------------

void SpreadSheetCellStyleHandleList::Add(SpreadSheetCellStyleHandle* handle) {
  handle->AddRef();
  items_.push_back(handle);
}

void SpreadSheetCellStyleHandleList::Delete(size_t index) {
  SpreadSheetCellStyleHandle* handle = items_[index];
  // Erased before the release, so the list never holds a pointer to a handle that the release may
  // free.
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  handle->Release();
}

void SpreadSheetCellStyleHandleList::Clear() {
  std::vector<SpreadSheetCellStyleHandle*> items;
  // The list is already empty while the references are dropped, so code run by a release can't
  // meet stale entries.
  items.swap(items_);
  for (SpreadSheetCellStyleHandle* handle : items) handle->Release();
}

// ---- Table ----------------------------------------------------------------------------

SpreadSheetCellStyles::SpreadSheetCellStyles()
    : fonts_(std::make_unique<SpreadSheetFonts>(this)),
      brushes_(std::make_unique<SpreadSheetBrushes>(this)),
      formats_(std::make_unique<SpreadSheetFormats>(this)),
      borders_(std::make_unique<SpreadSheetBorders>(this)) {
  defaultStyle_ = CreateStyle();
  defaultStyle_->isDefault_ = true;
  defaultStyle_->SetTable(this);
  defaultStyle_->CalculateKey();
  // The table's own reference, given back in the destructor.
  defaultStyle_->AddRef();
  regionalToken_ = platform::text::RegionalSettingsChanged().Add([this] { FormatChanged(); });
}

SpreadSheetCellStyles::~SpreadSheetCellStyles() {
  // Unsubscribed first, because the callback captures `this`. The sub-tables go last, since
  // destroying a style still gives up its sub-handles.
  platform::text::RegionalSettingsChanged().Remove(regionalToken_);
  if (defaultStyle_) defaultStyle_->Release();
  Clear();
  borders_.reset();
  brushes_.reset();
  formats_.reset();
  fonts_.reset();
}

void SpreadSheetCellStyles::ItemDeleted(HashTableItem* item) {
  // Prevents the destructor and AddStyle from using a dangling default.
  if (item == defaultStyle_) defaultStyle_ = nullptr;
}

// A null argument selects that table's default. The result is neither interned nor referenced yet,
// so the caller must pass it to AddStyle or delete it.
SpreadSheetCellStyleHandle* SpreadSheetCellStyles::CreateStyle(SpreadSheetFontHandle* font,
                                                               SpreadSheetFormatHandle* format,
                                                               SpreadSheetBordersHandle* borders,
                                                               SpreadSheetBrushHandle* brush) {
  auto* handle = new SpreadSheetCellStyleHandle();
  handle->SetFont(font ? font : fonts_->DefaultFont());
  handle->SetDataFormat(format ? format : formats_->DefaultFormat());
  handle->SetBorders(borders ? borders : borders_->DefaultBorders());
  handle->SetBrush(brush ? brush : brushes_->DefaultBrush());
  return handle;
}

SpreadSheetCellStyleHandle* SpreadSheetCellStyles::AddStyle(SpreadSheetCellStyleHandle* handle) {
  if (handle == defaultStyle_) return handle;
  handle->CalculateKey();
  if (defaultStyle_ && handle->Key() == defaultStyle_->Key() && handle->IsEqual(*defaultStyle_)) {
    // Only a handle with no references and no table is deleted; otherwise its holders keep it,
    // though the caller still gets the default.
    if (handle->RefCount() < 1 && !handle->Table()) delete handle;
    return defaultStyle_;
  }
  return static_cast<SpreadSheetCellStyleHandle*>(AddItem(handle));
}

void SpreadSheetCellStyles::AssignDefaultStyle(const SpreadSheetCellStyleHandle& source) {
  if (&source == defaultStyle_) return;
  // Edited in place, so everyone holding the default handle sees the new values. The key must
  // follow, as AddStyle compares it.
  defaultStyle_->Assign(source);
  defaultStyle_->isDefault_ = true;
  defaultStyle_->CalculateKey();
}

// Re-interns each sub-handle in this table's own sub-tables, so the source may belong to another
// table. The source's default flag isn't copied.
SpreadSheetCellStyleHandle* SpreadSheetCellStyles::AddClone(
    const SpreadSheetCellStyleHandle* handle) {
  if (!handle) return nullptr;
  SpreadSheetCellStyleHandle* style =
      CreateStyle(fonts_->AddClone(handle->Font()), formats_->AddClone(handle->DataFormat()),
                  borders_->AddClone(handle->Borders()), brushes_->AddClone(handle->Brush()));
  style->alignHorz_ = handle->alignHorz_;
  style->alignHorzIndent_ = handle->alignHorzIndent_;
  style->alignVert_ = handle->alignVert_;
  style->states_ = handle->states_;
  style->rotation_ = handle->rotation_;
  return AddStyle(style);
}

SpreadSheetCellStyleHandle* SpreadSheetCellStyles::CreateStyleFromStream(Reader& reader) {
  // Each sub-handle is interned as it is read; the style holds them while the rest is read.
  SpreadSheetFontHandle* font = fonts_->CreateFromStream(reader);
  // Keeps the font alive until the style holds it.
  font->AddRef();
  // Brush, borders and format start as defaults and are replaced below. If a read throws, the
  // unique_ptr frees the half-built style.
  std::unique_ptr<SpreadSheetCellStyleHandle> style(CreateStyle(font));
  font->Release();
  style->SetBrush(brushes_->CreateFromStream(reader));
  style->SetBorders(borders_->CreateFromStream(reader));
  style->SetDataFormat(formats_->CreateFromStream(reader));
  style->LoadFromStream(reader);
  return AddStyle(style.release());
}

void SpreadSheetCellStyles::FormatChanged() {
  // Refreshed before the notification, so listeners find the updated formats.
  formats_->PredefinedFormats().Refresh();
  OnChange.Invoke(this);
}

}  // namespace qv::sheet
