// The picture object: loading (files, blobs, streams with a blob header, data links), the
// picture cache's side, the graphic queries and drawing through the picture formats.
#include "reports/model/views/picture_view.h"

#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/graphics/graphic.h"
#include "reports/model/data/dataset.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;
using platform::components::PropertyTable;

// Holds a picture that comes from a file, a blob, a data link or the picture cache, and draws it
// through the matching graphic format. The graphic is either the object's own or a shared cached
// one, and the queries and drawing work with whichever is present. Changes to the own graphic lead
// to PictureChanged, which drops the cached graphic, the cache index and the remembered format, so
// that the next SaveToCache stores the picture anew. Fills from the cache raise a flag to keep
// them from counting as such changes.
PictureView::PictureView(pc::Component* owner)
    : StyledView(owner), picture_(std::make_unique<pg::Picture>()) {
  SetRfComponentStyle(RfComponentStyle().Exclude(ComponentStyleFlag::DefaultDiff));
  // The report's graphic classes (its metafile, GIF and SVG pictures) become known with
  // the format registry: a template's picture of such a class must find its class.
  GraphicFormatList();
}

PictureView::~PictureView() = default;

const ClassInfo& PictureView::StaticClassInfo() {
  using P = PictureView;
  // Built once, on the first call. Calls such as Default, StoredWhen and NotStored qualify the
  // property named just before them. URL can only be set here: reading it gives an empty string,
  // and it is not stored.
  static const ClassInfo info(
      u"TrpPictureView", &StyledView::StaticClassInfo(),
      PropertyTable<P>()
          .Integer(u"Cursor", &View::Cursor, &View::SetCursor)
          .Default(0)
          .Boolean(u"AutoSize", &P::AutoSize, &P::SetAutoSize)
          .Default(0)
          .Boolean(u"Center", &P::Center, &P::SetCenter)
          .Default(0)
          .String(u"DataField", &View::DataField, &View::SetDataField)
          .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
          .Object(u"DataLink", [](P& p) -> pc::Persistent* { return &p.GetDataLink(); })
          .StoredWhen([](const P& p) {
            // Asks HasDataLink first because GetDataLink would create a link object merely by
            // being called.
            return p.HasDataLink() && DataLink::IsDataLinkStored(p.dataLink_.get(), false);
          })
          .Object(u"Frame", [](P& p) -> pc::Persistent* { return &p.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType)
          .Default(0)
          .Object(u"Fill", [](P& p) -> pc::Persistent* { return &p.Fill(); })
          .Holds(&CustomFill::StaticClassInfo)
          .String(u"FileLink", &P::FileLink, &P::SetFileLink)
          .Integer(u"ImageIndex", &P::ImageIndex, &P::SetImageIndex)
          .StoredWhen([](const P& p) { return p.imageIndexStored_; })
          .Boolean(u"KeepAspectRatio", &P::KeepAspectRatio, &P::SetKeepAspectRatio)
          .Default(1)
          .Object(u"Picture", [](P& p) -> pc::Persistent* { return p.picture_.get(); })
          .Boolean(u"Stretched", &P::Stretched, &P::SetStretched)
          .Default(1)
          .String(u"Style", &View::Style, &View::SetStyle)
          .String(u"TagStr", &View::TagStr, &View::SetTagStr)
          .String(
              u"URL", [](const P&) { return String(); }, &View::SetURL)
          .NotStored()
          .Boolean(u"HightQuality", &P::HightQuality, &P::SetHightQuality)
          .Boolean(u"Transparent", &P::Transparent, &P::SetTransparent)
          .Integer(u"TransparentColor", &P::TransparentColor, &P::SetTransparentColor)
          .Take(),
      pc::ComponentFactory<PictureView>());
  return info;
}

// Fills the own picture from the cached original on first need, so that callers get a picture they
// can work with.
pg::Picture& PictureView::GetPicture() {
  pg::Graphic* own = picture_->GetGraphic();
  if ((!own || own->Empty()) && cachedGraphic_) {
    if (pg::Graphic* original = cachedGraphic_->GetOriginalGraphic()) {
      // With the flag up, a change notice during the copy does not reset cachedGraphic_, which
      // holds the original being copied, nor mark the picture as new.
      fillingFromCache_ = true;
      picture_->SetGraphic(original);
      fillingFromCache_ = false;
      WatchGraphic();
    }
  }
  return *picture_;
}

void PictureView::SetPicture(const pg::Picture& picture) {
  picture_->SetGraphic(picture.GetGraphic());
  PictureChanged();
}

void PictureView::ClearPicture() {
  picture_->SetGraphic(nullptr);
  PictureChanged();
}

// The link is created on first use. Other methods pass the bare pointer, which stays null for a
// picture without a link.
report::DataLink& PictureView::GetDataLink() {
  if (!dataLink_) dataLink_ = std::make_unique<report::DataLink>();
  return *dataLink_;
}

// Switching on fits the frame to the own graphic at once; switching off leaves the present size.
// PictureChanged calls this again with true to refit a new graphic.
void PictureView::SetAutoSize(bool on) {
  drawProps_.Set(GraphicDrawProp::fgdAutoSize, on);
  const pg::Graphic* g = picture_->GetGraphic();
  // A picture of no size (an SVG picture while its library is missing) leaves the frame
  // as it is, so that saving keeps the size the template gave it.
  if (on && g && !g->Empty() && g->Width() > 0 && g->Height() > 0) {
    SetWidth(g->Width());
    SetHeight(g->Height());
  }
}

// The handler sits on the graphic, not on the picture, so it must be attached again whenever the
// graphic may have been replaced.
void PictureView::WatchGraphic() {
  if (pg::Graphic* g = picture_->GetGraphic()) g->OnChange = [this] { PictureChanged(); };
}

void PictureView::PictureChanged() {
  WatchGraphic();
  // The handler is attached even during a cache fill; only the resets below are skipped.
  if (fillingFromCache_) return;
  if (AutoSize()) SetAutoSize(true);
  // Together these make SaveToCache add the picture again and keep stale cache data from being
  // shown in its place.
  pictureChanged_ = true;
  cachedGraphic_.reset();
  imageIndex_ = 0;
  format_ = nullptr;
}

// ---- the graphic ----

bool PictureView::IsEmpty() const {
  if (cachedGraphic_) return false;
  const pg::Graphic* g = picture_->GetGraphic();
  return !g || g->Empty();
}

// A cached graphic takes precedence over the own one. The caller does not own the result, which
// may go away when the picture changes or the cached graphic is released.
pg::Graphic* PictureView::GetGraphic() const {
  if (IsEmpty()) return nullptr;
  if (cachedGraphic_) return cachedGraphic_->GetDisplayGraphic();
  return picture_->GetGraphic();
}

// Remembers the format found last and looks it up again only when the graphic's class no longer
// fits it. Returns null without a graphic and possibly for an unknown one, so callers test the
// result.
GraphicFormatClass PictureView::GraphicFormat() const {
  const pg::Graphic* g = picture_->GetGraphic();
  if ((!g || g->Empty()) && cachedGraphic_) g = cachedGraphic_->GetDisplayGraphic();
  if (!g) {
    format_ = nullptr;
    return nullptr;
  }
  if (format_ && !g->GetClassInfo().InheritsFrom(format_->GetGraphicClass())) format_ = nullptr;
  if (!format_) format_ = GraphicFormatList().FindByGraphic(*g);
  return format_;
}

int32_t PictureView::GraphicWidth() const {
  const pg::Graphic* g = GetGraphic();
  return g ? g->Width() : 0;
}

int32_t PictureView::GraphicHeight() const {
  const pg::Graphic* g = GetGraphic();
  return g ? g->Height() : 0;
}

bool PictureView::GraphicHasAlpha() const {
  const GraphicFormatClass f = GraphicFormat();
  const pg::Graphic* g = GetGraphic();
  // Alpha is reported as absent when high quality is on and Transparent is off, even if the
  // graphic has an alpha channel.
  return f && g && f->HasAlphaChanel(*g) && (Transparent() || !HightQuality());
}

bool PictureView::GraphicHasMaskColor() const {
  const GraphicFormatClass f = GraphicFormat();
  const pg::Graphic* g = GetGraphic();
  return f && g && f->HasMaskColor(*g);
}

bool PictureView::GraphicIsTranslucent() const {
  const GraphicFormatClass f = GraphicFormat();
  return f && f->IsTranslucent();
}

bool PictureView::GraphicIsVector() const {
  const GraphicFormatClass f = GraphicFormat();
  return f && f->IsVector();
}

bool PictureView::GraphicTransparency() const {
  const pg::Graphic* g = GetGraphic();
  // Without a graphic the property alone decides; with one, its own transparency or an alpha
  // channel is enough.
  if (!g) return Transparent();
  const GraphicFormatClass f = GraphicFormat();
  return Transparent() || g->Transparent() || (f && f->HasAlphaChanel(*g));
}

uint32_t PictureView::GraphicTransparentColor() const {
  // kClNone leaves the choice to the graphic's mask colour. GraphicHasMaskColor has already
  // established that both format and graphic exist, so they can be dereferenced here.
  if (transparentColor_ == kClNone && GraphicHasMaskColor())
    return GraphicFormat()->GetTransparentColor(*GetGraphic());
  return transparentColor_;
}

bool PictureView::IsEMFExportable() const {
  const GraphicFormatClass f = GraphicFormat();
  return f && AllowVectorExport() && f->IsVector();
}

// Loads from the start or from the current position, skipping a blob header if there is one. An
// empty stream, an unknown format or a core::Exception leaves the picture empty and returns
// kLoadInvalidArgument.
int32_t PictureView::LoadPictureFromStream(core::Stream& stream, bool resetPosition) {
  int32_t result = kLoadInvalidArgument;
  try {
    const int64_t start = resetPosition ? 0 : stream.Position();
    stream.SetPosition(start);
    const int64_t size = stream.Size();
    if (size > 0) {
      // A shorter stream cannot hold the header and goes straight to the format loader. In a
      // 108-byte stream the header must give a length of 100, and loading then continues at byte
      // 8; on a mismatch the position returns to the start, since those bytes belong to the
      // picture.
      if (size >= 8) {
        uint8_t head[8] = {};
        const int64_t got = stream.Read(head, 8);
        const uint32_t w1 = head[0] | head[1] << 8, w2 = head[2] | head[3] << 8;
        const int64_t length =
            static_cast<int32_t>(uint32_t{head[4]} | uint32_t{head[5]} << 8 |
                                 uint32_t{head[6]} << 16 | uint32_t{head[7]} << 24);
        // A blob header: the words 1 and $0100 and the length of what follows.
        if (!(got == 8 && w1 == 1 && w2 == 0x0100 && length == size - 8)) stream.SetPosition(start);
      }
      if (GraphicFormatList().LoadFromStream(*picture_, stream)) result = kLoadOk;
    }
  } catch (const core::Exception&) {
    result = kLoadInvalidArgument;
  }
  if (result != kLoadOk) picture_->SetGraphic(nullptr);
  // Runs after failures too, because the earlier picture is gone and its cache index no longer
  // applies.
  PictureChanged();
  return result;
}

// ---- data links ----

bool PictureView::LoadDataLinkContent(core::Stream& stream, StringView) {
  return LoadPictureFromStream(stream, true) == kLoadOk;
}

void PictureView::ClearDataLinkContent() {
  // Clearing the own picture also drops the cached graphic through PictureChanged; when only a
  // cached graphic is present, it is released and the cache index is kept.
  const pg::Graphic* g = picture_->GetGraphic();
  if (g && !g->Empty())
    ClearPicture();
  else if (cachedGraphic_)
    ReleaseCachedGraphic();
}

String PictureView::GetDataLink(DataLinkLoadMethod method) {
  return DataLink::GetLink(dataLink_.get(), method);
}

bool PictureView::IsExpressionDataLink() {
  return DataLink::IsExpressionLink(dataLink_.get());
}

// ---- the picture cache ----

void PictureView::SaveToCache(IPictureCache& cache) {
  // An unchanged picture keeps its index, so repeated saves do not add it again.
  if (!pictureChanged_) return;
  imageIndex_ = cache.AddPicture(picture_->GetGraphic());
  pictureChanged_ = false;
}

void PictureView::LoadFromCache(CachedGraphicType flag, IPictureCache& cache) {
  // A cache of ready images lends a shared graphic and leaves the own picture untouched. Otherwise
  // the own picture is filled under the flag, which preserves imageIndex_ and does not mark the
  // picture for saving.
  if (cache.IsCachedImages()) {
    cachedGraphic_ = cache.GetCachedBitmap(flag, imageIndex_);
    return;
  }
  fillingFromCache_ = true;
  cache.GetPicture(*picture_, imageIndex_);
  fillingFromCache_ = false;
  WatchGraphic();
  format_ = nullptr;
}

bool PictureView::IsCacheUpdateRequired(CachedGraphicType flag) const {
  // An update is due when the cached graphic is of another type than the one asked for, or when an
  // index is set but nothing is loaded. Index 0 stands for no cache entry.
  return (cachedGraphic_ && cachedGraphic_->CacheType() != flag) || (imageIndex_ > 0 && IsEmpty());
}

void PictureView::ReleaseCachedGraphic() {
  cachedGraphic_.reset();
}

// ---- building and drawing ----

void PictureView::GetData() {
  StyledView::GetData();
  // A file link takes precedence over a data field. Its expressions are expanded for each call,
  // and a missing file clears the picture so that the one from an earlier record does not stay.
  if (!fileLink_.empty()) {
    const String name = ExpandExpressions(fileLink_, true);
    if (core::FileExists(name)) {
      core::MemoryStream bytes(core::ReadFileBytes(name));
      LoadPictureFromStream(bytes, true);
    } else {
      ClearPicture();
    }
  } else if (IsDataField() && GetDataSet()->IsBlobField(DataField())) {
    BlobStream blob;
    GetDataSet()->AssignBlobTo(DataField(), &blob);
    // Reads from position 0, wherever filling the stream has left it.
    LoadPictureFromStream(blob.Stream, true);
  }
}

void PictureView::BeforePrint() {
  StyledView::BeforePrint();
  DataLink::SaveState(dataLink_.get());
}

void PictureView::AfterPrint() {
  // Mirrors BeforePrint: the link's state is saved after the base class's and restored before it.
  DataLink::RestoreState(dataLink_.get());
  StyledView::AfterPrint();
}

// The order sets the layers: background, picture, then frame on top. The background is left out
// when drawing as a mask.
void PictureView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                       long double offsetX, long double offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  if (!DrawAsMask()) RenderBackground();
  const pg::Graphic* g = GetGraphic();
  if (g && !g->Empty()) {
    DrawGraphicExt props;
    props.DrawProps = drawProps_;
    props.TransparentColor = transparentColor_;
    // Printing outranks the high quality setting.
    props.Quality = IsPrinting()     ? GraphicQuality::gqPrint
                    : HightQuality() ? GraphicQuality::gqHiQuality
                                     : GraphicQuality::gqDefault;
    GraphicFormatClass f = GraphicFormat();
    // A graphic that no registered format claims is drawn by the default format.
    if (!f) f = GraphicFormats::GetDefault();
    f->DrawExt(props, canvas, *g, PixelRect(), static_cast<double>(scaleX),
               static_cast<double>(scaleY));
  }
  RenderFrame();
}

String PictureView::Diff(Component* dictionaryObject) {
  String out = StyledView::Diff(dictionaryObject);
  // The index is written without a comparison, whereas Stretched is written only if the dictionary
  // object is a picture too and differs. Transparent and its colour are compared with fixed
  // values, not with the dictionary object.
  AppendDiff(out, u"ImageIndex", core::IntToStr(imageIndex_));
  auto* d = dynamic_cast<PictureView*>(dictionaryObject);
  if (d && Stretched() != d->Stretched()) AppendDiff(out, u"Stretched", Stretched() ? u"1" : u"0");
  if (Transparent()) AppendDiff(out, u"Transparent", u"1");
  if (transparentColor_ != 0xFFFFFF)
    AppendDiff(out, u"TransparentColor", core::IntToStr(static_cast<int64_t>(transparentColor_)));
  return out;
}

}  // namespace qv::report
