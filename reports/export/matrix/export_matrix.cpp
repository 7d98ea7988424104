// The export matrix: grid lines, placing, cells, empty rows, cutting covered objects,
// and the readers.
#include "reports/export/matrix/export_matrix.h"

#include <algorithm>
#include <cmath>

#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/model/bands/band.h"
#include "reports/prepared/picture_cache.h"

namespace qv::report {

namespace {

void CheckCells(int64_t count, const char16_t* what) {
  if (count > kMaxExportCells)
    throw ExportMatrixTooLarge(core::String(u"The page is too large to export: it needs ") +
                               core::IntToStr(count) + u" " + what + u", more than " +
                               core::IntToStr(kMaxExportCells) + u".");
}

}  // namespace

namespace {

IEMatrix::ProgressHook& PrepareProgress() {
  static IEMatrix::ProgressHook hook;
  return hook;
}

}  // namespace

IEMatrix::IEMatrix() : pictures_(std::make_unique<PictureCache>()) {
  static const bool messages = [] {
    foundation::ReportMessages().Register({{u"ProgressWait", u"Please wait"}});
    return true;
  }();
  (void)messages;
  if (!GraphicFormatList().FindByName(u"PNG", GraphicFormatCaps{})) rasterFormat_ = u"BMP";
}

IEMatrix::ProgressHook IEMatrix::SetProgressHook(ProgressHook hook) {
  ProgressHook previous = std::move(PrepareProgress());
  PrepareProgress() = std::move(hook);
  return previous;
}

void IEMatrix::Progress(int32_t step) {
  if (ShowProgress && PrepareProgress())
    PrepareProgress()(foundation::ResourceString(u"ProgressWait"), step, 11);
}

void IEMatrix::SetGraphicType(const core::String& typeName) {
  if (GraphicFormatList().FindByName(typeName, GraphicFormatCaps{})) rasterFormat_ = typeName;
}

int32_t IEMatrix::GetPicturesCount() const {
  return pictures_->Count();
}

const platform::graphics::Graphic* IEMObject::Image() {
  if (!image_ && cache_ && ImageIndex > 0) image_ = cache_->GetGraphic(ImageIndex);
  return image_.get();
}

core::String IEMObject::ImageID() const {
  if (!cache_ || ImageIndex < 0) return core::String();
  const core::String hash = cache_->GetPictureHashByIndex(ImageIndex - 1);
  if (!hash.empty() && hash != u"-1") return hash;
  return core::IntToStr(cache_->HistoryCount() + ImageIndex);
}

IEMatrix::~IEMatrix() {
  Clear(true);
}

void IEMatrix::AddPosition(std::vector<long double>& list, long double value) {
  const size_t from = list.size() > 100 ? list.size() - 100 : 0;
  for (size_t i = from; i < list.size(); ++i)
    if (list[i] == value) return;
  list.push_back(value);
}

void IEMatrix::AddIEMObject(std::unique_ptr<IEMObject> object) {
  IEMObject& o = *object;
  maxHeight_ = std::max(maxHeight_, o.Top + o.Height);
  maxWidth_ = std::max(maxWidth_, o.Left + o.Width);
  minLeft_ = std::min(minLeft_, o.Left);
  minTop_ = std::min(minTop_, o.Top);
  if (left_ == 0 || o.Left < left_) left_ = o.Left;
  if (top_ == 0 || o.Top < top_) top_ = o.Top;
  AddPosition(xPos_, o.Left);
  AddPosition(xPos_, o.Left + o.Width);
  AddPosition(yPos_, o.Top);
  AddPosition(yPos_, o.Top + o.Height);
  IEMObjectList entry;
  entry.Obj = std::move(object);
  objects_.push_back(std::move(entry));
}

void IEMatrix::AddPage(PageOrientation orientation, long double width, long double height,
                       long double leftMargin, long double topMargin, long double rightMargin,
                       long double bottomMargin, bool mirrorMargins, int32_t index) {
  deltaY_ = maxHeight_;
  IEMPage page;
  page.Value = maxHeight_;
  page.Orientation = orientation;
  page.Width = width;
  page.Height = height;
  page.TopMargin = topMargin;
  page.BottomMargin = bottomMargin;
  page.MirrorMargin = mirrorMargins && index % 2 == 1;
  page.LeftMargin = page.MirrorMargin ? rightMargin : leftMargin;
  page.RightMargin = page.MirrorMargin ? leftMargin : rightMargin;
  pages_.push_back(page);
}

void IEMatrix::OrderPositions(std::vector<long double>& list, long double maxCell) {
  std::sort(list.begin(), list.end());
  // A chain of lines closer than Inaccuracy collapses to its last member.
  std::vector<long double> merged;
  merged.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (i + 1 < list.size() && list[i + 1] - list[i] < Inaccuracy) continue;
    merged.push_back(list[i]);
  }
  list = std::move(merged);
  if (maxCell <= 0 || list.size() < 2) return;
  int64_t added = 0;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const long double gap = list[i + 1] - list[i];
    if (gap > maxCell) added += static_cast<int64_t>(std::min<long double>(gap / maxCell, 1e18L));
    CheckCells(added, u"grid lines");
  }
  if (added == 0) return;
  const size_t count = list.size();
  for (size_t i = 0; i + 1 < count; ++i) {
    const long double previous = list[i];
    const long double gap = list[i + 1] - previous;
    if (gap <= maxCell) continue;
    const int64_t pieces = static_cast<int64_t>(gap / maxCell);
    for (int64_t k = 1; k <= pieces; ++k) AddPosition(list, previous + k * maxCell);
  }
  std::sort(list.begin(), list.end());
}

void IEMatrix::PlaceObjects() {
  const auto place = [](const std::vector<long double>& lines, long double start, long double size,
                        int32_t& at, int32_t& span) {
    const auto first = std::lower_bound(lines.begin(), lines.end(), start);
    if (first == lines.end()) {
      at = 0;
      span = 1;
      return;
    }
    at = static_cast<int32_t>(first - lines.begin());
    auto end = std::lower_bound(first, lines.end(), start + size);
    if (end == lines.end()) --end;
    span = static_cast<int32_t>(end - first);
  };
  for (IEMObjectList& e : objects_) {
    place(xPos_, e.Obj->Left, e.Obj->Width, e.x, e.dx);
    place(yPos_, e.Obj->Top, e.Obj->Height, e.y, e.dy);
  }
}

void IEMatrix::BuildCells() {
  cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), -1);
  for (size_t i = 0; i < objects_.size(); ++i) {
    IEMObjectList& e = objects_[i];
    if (e.dx <= 0 || e.dy <= 0) continue;
    IEMObject& o = *e.Obj;
    // A transparent object takes the background of what lies under its corner.
    if (o.Style && o.Style->Color == kClNone && e.x < width_ && e.y < height_) {
      const int32_t under = Cell(e.x, e.y);
      if (under >= 0) {
        const IEMStyle* s = objects_[static_cast<size_t>(under)].Obj->Style;
        if (s && s->Color != kClNone && s->Color != o.Style->Font->Color()) {
          const uint32_t color = s->Color;
          RestyleObject(o, [color](IEMStyle& style) { style.Color = color; });
        }
      }
    }
    const int32_t right = std::min(width_, e.x + e.dx), bottom = std::min(height_, e.y + e.dy);
    for (int32_t y = e.y; y < bottom; ++y)
      for (int32_t x = e.x; x < right; ++x) Cell(x, y) = static_cast<int32_t>(i);
  }
}

void IEMatrix::DeleteMatrixLine(int32_t y) {
  if (y < 0 || y >= height_) return;
  const long double rowHeight =
      y + 1 < height_ ? yPos_[static_cast<size_t>(y) + 1] - yPos_[static_cast<size_t>(y)] : 0;
  for (size_t i = static_cast<size_t>(y) + 1; i < yPos_.size(); ++i) yPos_[i] -= rowHeight;
  yPos_.erase(yPos_.begin() + y);
  std::vector<bool> moved(objects_.size(), false);
  for (int32_t row = y; row + 1 < height_; ++row)
    for (int32_t x = 0; x < width_; ++x) {
      const int32_t index = Cell(x, row + 1);
      Cell(x, row) = index;
      if (index >= 0 && !moved[static_cast<size_t>(index)]) {
        objects_[static_cast<size_t>(index)].y = row;
        moved[static_cast<size_t>(index)] = true;
      }
    }
  cells_.resize(cells_.size() - static_cast<size_t>(width_));
  --height_;
}

void IEMatrix::DeleteEmptyLines() {
  // One pass with the result of deleting every empty row but the last one by one.
  std::vector<int32_t> keep;
  long double removed = 0;
  std::vector<long double> lines;
  for (int32_t y = 0; y < height_; ++y) {
    bool empty = y + 1 < height_;
    for (int32_t x = 0; empty && x < width_; ++x)
      if (Cell(x, y) >= 0) empty = false;
    const long double line = yPos_[static_cast<size_t>(y)];
    if (empty) {
      removed += yPos_[static_cast<size_t>(y) + 1] - line;
      continue;
    }
    keep.push_back(y);
    lines.push_back(line - removed);
  }
  if (static_cast<int32_t>(keep.size()) == height_) return;
  std::vector<int32_t> cells(keep.size() * static_cast<size_t>(width_));
  std::vector<bool> moved(objects_.size(), false);
  for (size_t row = 0; row < keep.size(); ++row)
    for (int32_t x = 0; x < width_; ++x) {
      const int32_t index = Cell(x, keep[row]);
      cells[row * static_cast<size_t>(width_) + static_cast<size_t>(x)] = index;
      if (index >= 0 && !moved[static_cast<size_t>(index)] &&
          keep[row] != static_cast<int32_t>(row)) {
        objects_[static_cast<size_t>(index)].y = static_cast<int32_t>(row);
        moved[static_cast<size_t>(index)] = true;
      }
    }
  cells_ = std::move(cells);
  yPos_ = std::move(lines);
  height_ = static_cast<int32_t>(keep.size());
}

void IEMatrix::CutObject(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
  IEMObject& object = *objects_[static_cast<size_t>(index)].Obj;
  auto fragment = std::make_unique<IEMObject>();
  fragment->StyleIndex = object.StyleIndex;
  fragment->Style = object.Style;
  fragment->Name = object.Name;
  fragment->URL = object.URL;
  fragment->Left = xPos_[static_cast<size_t>(x)];
  fragment->Top = yPos_[static_cast<size_t>(y)];
  fragment->Width = xPos_[static_cast<size_t>(x + w)] - fragment->Left;
  fragment->Height = yPos_[static_cast<size_t>(y + h)] - fragment->Top;
  fragment->Parent = &object;
  fragment->IsText = object.IsText;
  fragment->IsRichText = object.IsRichText;
  fragment->HTMLTags = object.HTMLTags;
  const long double bottom = object.Top + object.Height, right = object.Left + object.Width;
  if (bottom - fragment->Top > object.Height / 3 && right - fragment->Left > object.Width / 3) {
    fragment->ImageIndex = object.ImageIndex;
    fragment->Link = object.Link;
    fragment->IsText = object.IsText;
    fragment->Memo = std::move(object.Memo);
    object.Memo.clear();
    object.IsText = true;
    object.Link = nullptr;
    object.ImageIndex = -1;
  }
  AdjustFragmentFrame(*fragment, object);
  const int32_t fragmentIndex = static_cast<int32_t>(objects_.size());
  IEMObjectList entry;
  entry.Obj = std::move(fragment);
  entry.x = x;
  entry.y = y;
  entry.dx = w;
  entry.dy = h;
  entry.Exist = true;
  objects_.push_back(std::move(entry));
  for (int32_t row = y; row < y + h; ++row)
    for (int32_t col = x; col < x + w; ++col)
      if (Cell(col, row) == index) Cell(col, row) = fragmentIndex;
}

void IEMatrix::SplitIrregularObjects() {
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      const int32_t index = Cell(x, y);
      if (index < 0) continue;
      IEMObjectList& e = objects_[static_cast<size_t>(index)];
      if (e.Exist) continue;
      int32_t w = 0;
      while (x + w < width_ && Cell(x + w, y) == index) ++w;
      int32_t h = 1;
      for (; y + h < height_; ++h) {
        int32_t run = 0;
        while (run < w && Cell(x + run, y + h) == index) ++run;
        if (run < w) break;
      }
      if (e.dx == w && e.dy == h) {
        e.x = x;
        e.y = y;
      }
      if (e.x == x && e.y == y && e.dx == w && e.dy == h)
        e.Exist = true;
      else
        CutObject(index, x, y, w, h);
    }
}

void IEMatrix::Prepare() {
  ReleasePrevious(nullptr);
  Progress(0);
  struct Done {
    IEMatrix& m;
    ~Done() { m.Progress(-1); }
  } done{*this};
  if (AreaFill) {
    auto style = std::make_unique<IEMStyle>();
    style->FrameTyp = FrameTypes();
    style->Color = 0xFFFFFF;
    const int32_t styleIndex = FindOrAddStyle(std::move(style));
    auto fill = std::make_unique<IEMObject>();
    fill->StyleIndex = styleIndex;
    fill->Style = styles_[static_cast<size_t>(styleIndex)].get();
    fill->IsText = true;
    fill->Left = CropAreaFill ? minLeft_ : 0;
    fill->Top = CropAreaFill ? minTop_ : 0;
    fill->Width = maxWidth_;
    fill->Height = maxHeight_;
    AddPosition(xPos_, fill->Left);
    AddPosition(xPos_, fill->Left + fill->Width);
    AddPosition(yPos_, fill->Top);
    AddPosition(yPos_, fill->Top + fill->Height);
    AddPosition(xPos_, 0);
    AddPosition(yPos_, 0);
    IEMObjectList entry;
    entry.Obj = std::move(fill);
    objects_.insert(objects_.begin(), std::move(entry));
  }
  OrderPositions(xPos_, MaxCellWidth);
  for (int32_t step = 1; step <= 4; ++step) Progress(step);
  OrderPositions(yPos_, MaxCellHeight);
  for (int32_t step = 5; step <= 8; ++step) Progress(step);
  PlaceObjects();
  Progress(9);
  width_ = static_cast<int32_t>(xPos_.size());
  height_ = static_cast<int32_t>(yPos_.size());
  CheckCells(static_cast<int64_t>(width_) * height_, u"cells");
  BuildCells();
  Progress(10);
  if (!EmptyLines) DeleteEmptyLines();
  SplitIrregularObjects();
  Progress(11);
  if (FramesOptimization) OptimizeFrames();
}

void IEMatrix::Clear(bool clearPictureCacheHistory) {
  ReleasePrevious(nullptr);
  if (pictures_) pictures_->Clear(clearPictureCacheHistory);
  objects_.clear();
  styles_.clear();
  styleBuckets_.clear();
  xPos_.clear();
  yPos_.clear();
  pages_.clear();
  cells_.clear();
  fontCharsets_.clear();
  width_ = height_ = 0;
  deltaY_ = maxWidth_ = maxHeight_ = 0;
}

int32_t IEMatrix::GetCell(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  return cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void IEMatrix::ReleasePrevious(IEMObject* next) {
  if (prevObject_ && prevObject_ != next) prevObject_->UnloadImage();
  prevObject_ = next;
}

IEMObject* IEMatrix::GetObject(int32_t x, int32_t y) {
  const int32_t index = GetCell(x, y);
  IEMObject* object = index >= 0 ? objects_[static_cast<size_t>(index)].Obj.get() : nullptr;
  ReleasePrevious(object);
  return object;
}

IEMObject* IEMatrix::GetObjectById(int32_t index) {
  IEMObject* object = index >= 0 && index < ObjectsCount()
                          ? objects_[static_cast<size_t>(index)].Obj.get()
                          : nullptr;
  ReleasePrevious(object);
  return object;
}

void IEMatrix::GetObjectPos(int32_t index, int32_t& x, int32_t& y, int32_t& dx, int32_t& dy) const {
  const IEMObjectList& e = objects_.at(static_cast<size_t>(index));
  x = e.x;
  y = e.y;
  dx = e.dx;
  dy = e.dy;
}

IEMStyle* IEMatrix::GetStyle(int32_t x, int32_t y) {
  const int32_t index = GetCell(x, y);
  return index >= 0 ? objects_[static_cast<size_t>(index)].Obj->Style : nullptr;
}

IEMPage* IEMatrix::GetIEPages(int32_t index) {
  return index >= 0 && index < PagesCount() ? &pages_[static_cast<size_t>(index)] : nullptr;
}

#define QV_PAGE_FIELD(name, field, empty)                                                      \
  auto IEMatrix::name(int32_t page) const->decltype(IEMPage{}.field) {                         \
    return page >= 0 && page < PagesCount() ? pages_[static_cast<size_t>(page)].field : empty; \
  }
QV_PAGE_FIELD(GetPageBreak, Value, 0)
QV_PAGE_FIELD(GetPageWidth, Width, 0)
QV_PAGE_FIELD(GetPageHeight, Height, 0)
QV_PAGE_FIELD(GetPageLMargin, LeftMargin, 0)
QV_PAGE_FIELD(GetPageTMargin, TopMargin, 0)
QV_PAGE_FIELD(GetPageRMargin, RightMargin, 0)
QV_PAGE_FIELD(GetPageBMargin, BottomMargin, 0)
QV_PAGE_FIELD(GetPageMirrorMargin, MirrorMargin, false)
QV_PAGE_FIELD(GetPageOrientation, Orientation, PageOrientation::poPortrait)
#undef QV_PAGE_FIELD

}  // namespace qv::report
