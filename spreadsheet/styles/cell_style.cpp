// The copy-on-write cell style and its sub-objects.
#include "spreadsheet/styles/cell_style.h"

#include <cmath>

#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_number_format.h"

namespace qv::sheet {

namespace {

// Runs `edit` inside one update of the style; the update closes on an exception too.
template <typename Edit>
void InStyleUpdate(SpreadSheetCellStyle& style, Edit&& edit) {
  style.BeginUpdate();
  try {
    edit();
  } catch (...) {
    // Closing the update does not roll back: what `edit` had changed before it threw is kept and
    // goes through the normal end of the update.
    style.EndUpdate();
    throw;
  }
  style.EndUpdate();
}

// Sets a sub-handle on the style's clone inside one update, holding a reference to the
// new handle meanwhile (it may be interned with no holder yet).
template <typename Handle>
void SetSubHandle(SpreadSheetCellStyle& style, Handle* current, Handle* handle,
                  void (SpreadSheetCellStyleHandle::*set)(Handle*)) {
  // Compares handles, not contents, and returns before the update opens, so the owner hears
  // nothing.
  if (handle == current) return;
  handle->AddRef();
  try {
    // Handle() has to be called inside the update, where it gives the style's private clone.
    // Fetched earlier it would be the shared handle, and the edit would show in whatever else
    // holds it.
    InStyleUpdate(style, [&] { (style.Handle()->*set)(handle); });
  } catch (...) {
    handle->Release();
    throw;
  }
  // The extra reference goes only after the update has closed and the style has settled on its
  // final handle.
  handle->Release();
}

// The product is taken as a double, so it cannot overflow int32_t. Halves round away from zero.
int32_t MulDivRounded(int32_t value, int32_t multiplier, int32_t divisor) {
  return static_cast<int32_t>(
      std::lround(static_cast<double>(value) * multiplier / static_cast<double>(divisor)));
}

}  // namespace

// ---- Fonts ----------------------------------------------------------------------------

void SpreadSheetCustomFont::ChangeFont(StringView name, uint8_t charset, FontStyles style,
                                       FontPitch pitch, int32_t size, sheet::Color color) {
  // The common path of the font setters: equal values return early, otherwise a clone of the
  // current handle gets all six values and goes through the font table. The current handle is left
  // alone because other styles may share it, which also keeps a `name` that points into it valid.
  const SpreadSheetFontHandle* current = GetHandle();
  if (current->Name == name && current->Charset == charset && current->Style == style &&
      current->Pitch == pitch && current->Size == size && current->Color == color)
    return;
  SpreadSheetFontHandle* clone = current->Clone();
  clone->Initialize(name, charset, style, pitch, size, color);
  // AddFont decides which handle stands for these values, so its result, not the clone, is what
  // gets set.
  SetHandle(fonts_->AddFont(clone));
}

void SpreadSheetCustomFont::Assign(const SpreadSheetCustomFont& source) {
  Assign(*source.GetHandle());
}

void SpreadSheetCustomFont::Assign(const SpreadSheetFontHandle& source) {
  // Copies values, not the handle, so the source may come from another font table; the entry is
  // made in this font's own.
  ChangeFont(source.Name, source.Charset, source.Style, source.Pitch, source.Size, source.Color);
}

// The setters for one property hand the other five back unchanged, so ChangeFont has the only
// comparison and the only cloning.
void SpreadSheetCustomFont::SetCharset(uint8_t v) {
  ChangeFont(Name(), v, Style(), Pitch(), Size(), Color());
}
void SpreadSheetCustomFont::SetColor(sheet::Color v) {
  ChangeFont(Name(), Charset(), Style(), Pitch(), Size(), v);
}
// Points to pixels at 96 per inch, negated: size 11 gives -14.67, rounded to -15.
int32_t SpreadSheetCustomFont::Height() const {
  return MulDivRounded(-Size(), 96, 72);
}
// The inverse of Height, but rounding loses detail: -15 gives 11.25 and so size 11, while -14
// gives 10.5 and so size 11, which Height then reads back as -15.
void SpreadSheetCustomFont::SetHeight(int32_t v) {
  SetSize(MulDivRounded(-v, 72, 96));
}
void SpreadSheetCustomFont::SetName(StringView v) {
  ChangeFont(v, Charset(), Style(), Pitch(), Size(), Color());
}
void SpreadSheetCustomFont::SetPitch(FontPitch v) {
  ChangeFont(Name(), Charset(), Style(), v, Size(), Color());
}
void SpreadSheetCustomFont::SetSize(int32_t v) {
  ChangeFont(Name(), Charset(), Style(), Pitch(), v, Color());
}
void SpreadSheetCustomFont::SetStyle(FontStyles v) {
  ChangeFont(Name(), Charset(), v, Pitch(), Size(), Color());
}

SpreadSheetCellFont::SpreadSheetCellFont(SpreadSheetCellStyle* owner)
    : SpreadSheetCustomFont(&owner->Owner()->GetCellStyles().Fonts()), owner_(owner) {}

// Asked from the style on each call and not cached, since the style's handle is replaced when an
// update opens and again when it closes.
SpreadSheetFontHandle* SpreadSheetCellFont::GetHandle() const {
  return owner_->Handle()->Font();
}

void SpreadSheetCellFont::SetHandle(SpreadSheetFontHandle* handle) {
  SetSubHandle(*owner_, GetHandle(), handle, &SpreadSheetCellStyleHandle::SetFont);
}

SpreadSheetFont::SpreadSheetFont(SpreadSheetFonts* fonts) : SpreadSheetCustomFont(fonts) {
  // Set through SwapHandle and not SetHandle, so construction does not call Changed.
  SwapHandle(handle_, fonts->DefaultFont());
}

SpreadSheetFont::~SpreadSheetFont() {
  SwapHandle(handle_, static_cast<SpreadSheetFontHandle*>(nullptr));
}

void SpreadSheetFont::SetHandle(SpreadSheetFontHandle* handle) {
  // Null is ignored, so a call cannot leave the font without a handle; Changed runs only when the
  // swap reports a difference.
  if (handle && SwapHandle(handle_, handle)) Changed();
}

// ---- Brush, number format, borders ----------------------------------------------------

SpreadSheetBrushHandle* SpreadSheetCellBrush::GetHandle() const {
  return owner_->Handle()->Brush();
}

void SpreadSheetCellBrush::SetHandle(SpreadSheetBrushHandle* handle) {
  SetSubHandle(*owner_, GetHandle(), handle, &SpreadSheetCellStyleHandle::SetBrush);
}

bool SpreadSheetCellBrush::IsDefault() const {
  // Compares handles, not colours, and so relies on AddBrush returning the default handle for a
  // brush equal to it.
  return GetHandle() == owner_->Owner()->GetCellStyles().Brushes().DefaultBrush();
}

void SpreadSheetCellBrush::Assign(const SpreadSheetCellBrush& source) {
  ChangeBrush(source.Style(), source.BackgroundColor(), source.ForegroundColor());
}

void SpreadSheetCellBrush::ChangeBrush(SpreadSheetCellFillStyle style, Color background,
                                       Color foreground) {
  const SpreadSheetBrushHandle* current = GetHandle();
  if (current->Style == style && current->BackgroundColor == background &&
      current->ForegroundColor == foreground)
    return;
  // All edits are made on the clone before AddBrush sees it; a handle that the table already holds
  // may be shared and must not be written to.
  SpreadSheetBrushHandle* clone = current->Clone();
  clone->Style = style;
  clone->BackgroundColor = background;
  clone->ForegroundColor = foreground;
  SetHandle(owner_->Owner()->GetCellStyles().Brushes().AddBrush(clone));
}

void SpreadSheetCellBrush::SetBackgroundColor(Color v) {
  ChangeBrush(Style(), v, ForegroundColor());
}
void SpreadSheetCellBrush::SetForegroundColor(Color v) {
  ChangeBrush(Style(), BackgroundColor(), v);
}
void SpreadSheetCellBrush::SetStyle(SpreadSheetCellFillStyle v) {
  ChangeBrush(v, BackgroundColor(), ForegroundColor());
}

SpreadSheetFormatHandle* SpreadSheetCellDataFormat::GetHandle() const {
  return owner_->Handle()->DataFormat();
}

void SpreadSheetCellDataFormat::SetHandle(SpreadSheetFormatHandle* handle) {
  SetSubHandle(*owner_, GetHandle(), handle, &SpreadSheetCellStyleHandle::SetDataFormat);
}

void SpreadSheetCellDataFormat::SetFormatCode(StringView code) {
  if (code == FormatCode()) return;
  SpreadSheetFormats& formats = owner_->Owner()->GetCellStyles().Formats();
  // Predefined codes are looked up first, so a built-in code gets its built-in handle. A negative
  // result means the code is not predefined, and it is added with the ID -1.
  const int32_t id = formats.PredefinedFormats().GetIDByFormatCode(code);
  if (id >= 0)
    SetFormatCodeID(id);
  else
    SetHandle(formats.AddFormat(code, -1));
}

void SpreadSheetCellDataFormat::SetFormatCodeID(int32_t id) {
  if (id == FormatCodeID()) return;
  SpreadSheetFormatHandle* handle =
      owner_->Owner()->GetCellStyles().Formats().PredefinedFormats().GetFormatHandleByID(id);
  // Thrown before any update opens, so an invalid ID leaves the style as it was.
  if (!handle)
    throw SpreadSheetError(
        core::Format(u"The \"%d\" format code ID is invalid", {core::IntToStr(id)}));
  SetHandle(handle);
}

void SpreadSheetCellDataFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                       SpreadSheetNumberFormatResult& result) const {
  GetHandle()->Format(value, type, result, owner_->Owner()->GetFormatSettings());
}

// A border object stores only its side; colours and styles of all sides sit in one borders handle
// of the style, indexed by that side.
Color SpreadSheetCellBorder::GetColor() const {
  return owner_->Handle()->Borders()->BorderColor[static_cast<size_t>(kind_)];
}

SpreadSheetCellBorderStyle SpreadSheetCellBorder::GetStyle() const {
  return owner_->Handle()->Borders()->BorderStyle[static_cast<size_t>(kind_)];
}

void SpreadSheetCellBorder::Assign(const SpreadSheetCellBorder& source) {
  Assign(source.GetStyle(), source.GetColor());
}

void SpreadSheetCellBorder::Assign(const SpreadSheetBordersHandle& source) {
  const auto i = static_cast<size_t>(kind_);
  Assign(source.BorderStyle[i], source.BorderColor[i]);
}

void SpreadSheetCellBorder::Assign(SpreadSheetCellBorderStyle style, Color color) {
  // Equal style and colour return here, which also leaves BorderIsAuto of the side as it was.
  if (style == GetStyle() && color == GetColor()) return;
  const auto i = static_cast<size_t>(kind_);
  // The clone carries the other sides along, and only entry i is changed. A side assigned
  // explicitly stops being automatic.
  SpreadSheetBordersHandle* clone = owner_->Handle()->Borders()->Clone();
  clone->BorderIsAuto[i] = false;
  clone->BorderColor[i] = color;
  clone->BorderStyle[i] = style;
  InStyleUpdate(*owner_, [&] {
    // AddBorders is called inside the update, right before SetBorders takes the result, so a new
    // handle does not wait without a holder while the update opens.
    owner_->Handle()->SetBorders(owner_->Owner()->GetCellStyles().Borders().AddBorders(clone));
  });
}

// ---- Cell style -----------------------------------------------------------------------

SpreadSheetCellStyle::SpreadSheetCellStyle(ISpreadSheetCellStyleOwner* owner)
    : SpreadSheetCellStyle(owner, owner->GetCellStyles().DefaultStyle()) {}

SpreadSheetCellStyle::SpreadSheetCellStyle(ISpreadSheetCellStyleOwner* owner,
                                           SpreadSheetCellStyleHandle* handle)
    : owner_(owner) {
  ++updateLockCount_;
  // SwapHandle is used in place of SetHandle, so the owner gets neither CellStyleChanging nor
  // CellStyleChanged for the first handle.
  SwapHandle(handle_, handle);
  --updateLockCount_;
}

SpreadSheetCellStyle::~SpreadSheetCellStyle() {
  // prevHandle_ is set only while an update is open; such an update is dropped here without
  // telling the owner.
  SwapHandle(prevHandle_, static_cast<SpreadSheetCellStyleHandle*>(nullptr));
  SwapHandle(handle_, static_cast<SpreadSheetCellStyleHandle*>(nullptr));
}

void SpreadSheetCellStyle::BeginUpdate() {
  // The count is already 1 when CloneHandle runs, which keeps its SetHandle from calling Changed.
  // Nested calls only count, so a series of edits works on one clone.
  if (updateLockCount_++ == 0) CloneHandle();
}

void SpreadSheetCellStyle::EndUpdate() {
  // The count is back at 0 before ReplaceHandle runs, so the final SetHandle does report. Needs a
  // matching BeginUpdate.
  if (--updateLockCount_ == 0) ReplaceHandle();
}

void SpreadSheetCellStyle::CloneHandle() {
  // The old handle is kept first: it is needed for the comparison when the update closes, and the
  // reference keeps it alive once handle_ moves on to the clone. SetHandle calls CellStyleChanging
  // here, before the first edit.
  SwapHandle(prevHandle_, handle_);
  SetHandle(handle_->Clone());
}

void SpreadSheetCellStyle::ReplaceHandle() {
  SpreadSheetCellStyleHandle* prev = prevHandle_;
  // Edits that cancel out bring the old handle back. The owner still gets CellStyleChanged,
  // because the handle moves from the clone to prev, but no ProcessStyleChanges.
  if (prev->IsEqual(*handle_)) {
    SetHandle(prev);
  } else {
    // The working clone is not kept: a copy goes to the style table, and the handle the table
    // returns becomes the style's, so equal styles can share one.
    SpreadSheetCellStyleHandle* canonical = owner_->GetCellStyles().AddStyle(handle_->Clone());
    SetHandle(canonical);
    // Runs after the new handle is in place, while prevHandle_ still holds the old style, so the
    // owner can compare the two. The reference is released only afterwards.
    ProcessStyleChanges(prev, canonical);
  }
  SwapHandle(prevHandle_, static_cast<SpreadSheetCellStyleHandle*>(nullptr));
}

void SpreadSheetCellStyle::SetHandle(SpreadSheetCellStyleHandle* handle) {
  // Told before the swap, while the style still shows its old values.
  if (handle_ && handle && handle != handle_) owner_->CellStyleChanging();
  // The swap comes first in the condition because it has to happen during an update too; only the
  // report waits for the lock count to be 0.
  if (SwapHandle(handle_, handle) && updateLockCount_ == 0) Changed();
}

void SpreadSheetCellStyle::Changed() {
  owner_->CellStyleChanged();
}

void SpreadSheetCellStyle::ProcessStyleChanges(SpreadSheetCellStyleHandle* prevStyle,
                                               SpreadSheetCellStyleHandle* newStyle) {
  owner_->ProcessStyleChanges(prevStyle, newStyle);
}

void SpreadSheetCellStyle::SetAlignHorz(SpreadSheetDataAlignHorz v) {
  // An equal value returns before the update, which saves a clone and the owner's notifications.
  // Inside the lambda handle_ is already the clone, so it may be written to.
  if (v == AlignHorz()) return;
  InStyleUpdate(*this, [&] { handle_->SetAlignHorz(v); });
}

void SpreadSheetCellStyle::SetAlignHorzIndent(int32_t v) {
  if (v == AlignHorzIndent()) return;
  InStyleUpdate(*this, [&] { handle_->SetAlignHorzIndent(v); });
}

void SpreadSheetCellStyle::SetAlignVert(SpreadSheetDataAlignVert v) {
  if (v == AlignVert()) return;
  InStyleUpdate(*this, [&] { handle_->SetAlignVert(v); });
}

void SpreadSheetCellStyle::SetState(SpreadSheetCellState state, bool value) {
  // Changes one flag in a copy of the set; SetStates then drops the call if the set stays the
  // same.
  SetStates(WithState(handle_->States(), state, value));
}

void SpreadSheetCellStyle::SetStates(SpreadSheetCellStates states) {
  if (states == handle_->States()) return;
  InStyleUpdate(*this, [&] { handle_->SetStates(states); });
}

void SpreadSheetCellStyle::SetIsDefault(bool value) {
  // False does nothing. True moves straight to the shared default handle, without a clone and
  // without ProcessStyleChanges.
  if (value) SetHandle(owner_->GetCellStyles().DefaultStyle());
}

SpreadSheetCellBrush& SpreadSheetCellStyle::Brush() {
  // Made on first use and kept with the style. The object points back to this style and reads its
  // current handle, so it stays valid across updates.
  if (!brush_) brush_ = std::make_unique<SpreadSheetCellBrush>(this);
  return *brush_;
}

SpreadSheetCellDataFormat& SpreadSheetCellStyle::DataFormat() {
  if (!dataFormat_) dataFormat_ = std::make_unique<SpreadSheetCellDataFormat>(this);
  return *dataFormat_;
}

SpreadSheetCellFont& SpreadSheetCellStyle::Font() {
  if (!font_) font_ = std::make_unique<SpreadSheetCellFont>(this);
  return *font_;
}

SpreadSheetCellBorder& SpreadSheetCellStyle::GetBorder(Border side) {
  auto& border = borders_[static_cast<size_t>(side)];
  if (!border) border = std::make_unique<SpreadSheetCellBorder>(this, side);
  return *border;
}

void SpreadSheetCellStyle::Assign(const SpreadSheetCellStyle& source) {
  // Styles that share a handle are already equal.
  if (source.handle_ == handle_) return;
  const SpreadSheetCellStyleHandle* s = source.handle_;
  // The border calls below open nested updates, which only raise the count, so the whole copy is
  // compared and reported once at the end.
  InStyleUpdate(*this, [&] {
    handle_->SetAlignHorz(s->AlignHorz());
    handle_->SetAlignHorzIndent(s->AlignHorzIndent());
    handle_->SetAlignVert(s->AlignVert());
    handle_->SetBrush(s->Brush());
    handle_->SetDataFormat(s->DataFormat());
    handle_->SetFont(s->Font());
    handle_->SetStates(s->States());
    // Borders go side by side through the border objects, so a side that already matches keeps its
    // BorderIsAuto and a differing one gets false.
    for (int side = 0; side < kBorderCount; ++side)
      GetBorder(static_cast<Border>(side)).Assign(*s->Borders());
  });
}

void SpreadSheetCellStyle::Merge(const SpreadSheetCellStyle& columnStyle,
                                 const SpreadSheetCellStyle& rowStyle) {
  // The row wins over the column unless the row is default.
  const SpreadSheetCellStyle& source = rowStyle.IsDefault() ? columnStyle : rowStyle;
  // A default row or column has no borders to give: the other style is taken whole, so a
  // formatted column's top and bottom borders reach its cells in unformatted rows.
  if (rowStyle.handle_ == columnStyle.handle_ || rowStyle.IsDefault() || columnStyle.IsDefault()) {
    // During an update handle_ must stay a private clone, so the values are copied into it.
    // Otherwise the source's handle can simply be shared, with no clone and no
    // ProcessStyleChanges.
    if (updateLockCount_ > 0)
      Assign(source);
    else
      SetHandle(source.handle_);
    return;
  }
  // Here both styles are formatted and different. With a red row that has a bottom border and a
  // blue column that has a left border, the cell becomes red, with its top and bottom from the row
  // and its left and right from the column.
  InStyleUpdate(*this, [&] {
    Assign(source);
    GetBorder(Border::bTop).Assign(*rowStyle.handle_->Borders());
    GetBorder(Border::bBottom).Assign(*rowStyle.handle_->Borders());
    GetBorder(Border::bLeft).Assign(*columnStyle.handle_->Borders());
    GetBorder(Border::bRight).Assign(*columnStyle.handle_->Borders());
  });
}

// ---- Display style and data bar -------------------------------------------------------

void SpreadSheetCellDataBar::Reset() {
  AxisColor = clNone;
  AxisPosition = 0;
  BorderColor = clNone;
  Color1 = clNone;
  Color2 = clNone;
  Position = 0;
}

void SpreadSheetCellDisplayStyle::Reset() {
  iconIndex_ = -1;
  showCellValue_ = true;
  dataBar_.Reset();
}

// ---- Merge helper ---------------------------------------------------------------------

SpreadSheetCellStyleMergeHelper::SpreadSheetCellStyleMergeHelper(
    SpreadSheetCellStyleHandle* prevStyle, SpreadSheetCellStyleHandle* newStyle)
    : isUpdateBestFitNeeded_(!(prevStyle->DataFormat() == newStyle->DataFormat() &&
                               prevStyle->Font() == newStyle->Font() &&
                               prevStyle->Borders() == newStyle->Borders() &&
                               prevStyle->States() == newStyle->States())),
      newStyle_(newStyle),
      prevStyle_(prevStyle) {}

// Carries over to the style only what differs between the previous and the new style, so its own
// settings survive. If the size goes from 10 to 12 and the colour stays black, a red bold cell of
// size 10 becomes red, bold and size 12. The setters nest in one update, so the owner gets one
// ProcessStyleChanges at most.
void SpreadSheetCellStyleMergeHelper::ProcessCellStyle(SpreadSheetCellStyle& style) const {
  const SpreadSheetCellStyleHandle* p = prevStyle_;
  const SpreadSheetCellStyleHandle* n = newStyle_;
  InStyleUpdate(style, [&] {
    if (p->AlignHorz() != n->AlignHorz()) style.SetAlignHorz(n->AlignHorz());
    if (p->AlignHorzIndent() != n->AlignHorzIndent())
      style.SetAlignHorzIndent(n->AlignHorzIndent());
    if (p->AlignVert() != n->AlignVert()) style.SetAlignVert(n->AlignVert());

    // Compared by property and not by handle: a new background colour leaves the cell's own
    // foreground colour and fill style alone.
    const SpreadSheetBrushHandle* pb = p->Brush();
    const SpreadSheetBrushHandle* nb = n->Brush();
    if (pb->BackgroundColor != nb->BackgroundColor)
      style.Brush().SetBackgroundColor(nb->BackgroundColor);
    if (pb->ForegroundColor != nb->ForegroundColor)
      style.Brush().SetForegroundColor(nb->ForegroundColor);
    if (pb->Style != nb->Style) style.Brush().SetStyle(nb->Style);

    const SpreadSheetFontHandle* pf = p->Font();
    const SpreadSheetFontHandle* nf = n->Font();
    SpreadSheetCellFont& font = style.Font();
    if (pf->Charset != nf->Charset) font.SetCharset(nf->Charset);
    if (pf->Color != nf->Color) font.SetColor(nf->Color);
    if (pf->Size != nf->Size) font.SetSize(nf->Size);
    if (pf->Name != nf->Name) font.SetName(nf->Name);
    if (pf->Pitch != nf->Pitch) font.SetPitch(nf->Pitch);
    // Flags are taken one at a time, since copying the whole set would lose the cell's own: when
    // plain turns to bold, an italic cell becomes bold italic. font.Style() is read again on each
    // pass, so several changed flags add up.
    for (const FontStyle flag :
         {FontStyle::fsBold, FontStyle::fsItalic, FontStyle::fsUnderline, FontStyle::fsStrikeOut})
      if (HasStyle(pf->Style, flag) != HasStyle(nf->Style, flag))
        font.SetStyle(WithStyle(font.Style(), flag, HasStyle(nf->Style, flag)));

    for (int side = 0; side < kBorderCount; ++side) {
      SpreadSheetCellBorder& border = style.GetBorder(static_cast<Border>(side));
      // Colour and line style are checked apart, so a change of one does not bring the other
      // along.
      if (p->Borders()->BorderColor[side] != n->Borders()->BorderColor[side])
        border.SetColor(n->Borders()->BorderColor[side]);
      if (p->Borders()->BorderStyle[side] != n->Borders()->BorderStyle[side])
        border.SetStyle(n->Borders()->BorderStyle[side]);
    }

    // Starts from the cell's own states, so a flag that did not change between the two styles
    // keeps the cell's value. Turning on csWordWrap, for example, does not lock an unlocked cell.
    SpreadSheetCellStates states = style.Handle()->States();
    for (const SpreadSheetCellState flag :
         {SpreadSheetCellState::csLocked, SpreadSheetCellState::csHidden,
          SpreadSheetCellState::csShrinkToFit, SpreadSheetCellState::csWordWrap})
      if (HasState(p->States(), flag) != HasState(n->States(), flag))
        states = WithState(states, flag, HasState(n->States(), flag));
    // Written straight to the handle, which is allowed only because the open update has made it a
    // private clone.
    style.Handle()->SetStates(states);

    // The format is carried over whole, by handle: if it differs between the two styles, it
    // replaces the cell's own format entirely.
    if (p->DataFormat() != n->DataFormat()) style.Handle()->SetDataFormat(n->DataFormat());
  });
}

}  // namespace qv::sheet
