/*
 * Keeps the process-wide list of picture formats, answers searches over it, and supplies content
 * tests, graphic classes and capability sets for built-in formats. A search walks the list from
 * the front, passes over formats lacking a required capability, and asks the others for a class,
 * name, extension, code or verdict on a stream until one matches. The list is built on first
 * access, under the mutex that also covers adding and removing formats. Formats are static
 * instances, so the list holds plain pointers and compares formats by address. The content tests
 * here leave the stream where they found it, so one search can try several formats on it.
 */
#include "reports/graphics/graphic_formats.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/stream.h"
#include "platform/components/persistent.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/graphics/builtin_graphic_formats.h"
#include "reports/graphics/graphic_classes.h"
#include "reports/graphics/report_graphics.h"

namespace qv::report {

using platform::components::ClassInfo;

namespace graphic_formats_cpp {

// Reads up to `count` bytes from the current position and puts the position back.
std::vector<uint8_t> Peek(core::Stream& stream, size_t count) {
  // The buffer starts at full size and is cut to what was read, so a short stream gives a shorter
  // vector. Callers therefore check the size before indexing.
  std::vector<uint8_t> head(count);
  const int64_t start = stream.Position();
  int64_t got = 0;
  try {
    got = stream.Read(head.data(), static_cast<int64_t>(count));
  } catch (...) {
    // The position is put back on failure too, so a caller that catches the exception can still
    // use the stream from where it was.
    stream.SetPosition(start);
    throw;
  }
  stream.SetPosition(start);
  // A negative count from Read is treated as nothing read; cast directly to size_t it would become
  // a huge size.
  head.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  return head;
}

// Needs at + 3 to be inside the vector; there is no bounds check. Each byte is widened to uint32_t
// before shifting, so a high top byte does not land in the sign bit of an int. Bytes 20 45 4D 46
// give 0x464D4520.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

bool IsEmfHeader(core::Stream& stream) {
  const auto head = Peek(stream, 108);
  // The size test comes first, because Le32 reads bytes 40 to 43. The value there is " EMF" in
  // file order. A stream with fewer than 108 bytes left is refused, even if it has the signature.
  return head.size() == 108 && Le32(head, 40) == 0x464D4520u;
}

bool Qualifies(GraphicFormatClass format, GraphicFormatCaps required) {
  // Every required bit must be present, not just one. An empty requirement gives 0 == 0, so each
  // format qualifies, which is what the searches' default argument relies on.
  return (format->GetFormatCapabilities() & required) == required;
}

// A function-local static is constructed on first call, so the lock also works when another unit's
// static initialiser reaches the registry. The mutex is not recursive: code holding it must not
// call GraphicFormatList.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
// Guarded by RegistryLock.
std::unique_ptr<GraphicFormats>& RegistrySlot() {
  static std::unique_ptr<GraphicFormats> slot;
  return slot;
}
// Kept apart from the slot so that it outlives the list: a list recreated after the last format
// left stays empty instead of regaining the built-in formats. Read and written under RegistryLock.
bool builtInsRegistered = false;

}  // namespace graphic_formats_cpp

using namespace graphic_formats_cpp;

// ---- graphic classes ----

// The platform's graphic classes and the report's own.
const ClassInfo& GraphicClassInfo() {
  return platform::graphics::Graphic::StaticClassInfo();
}
const ClassInfo& MetafileClassInfo() {
  return platform::graphics::GraphicMetafile::StaticClassInfo();
}
const ClassInfo& RpMetafileClassInfo() {
  return RpMetafile::StaticClassInfo();
}
const ClassInfo& PngImageClassInfo() {
  return platform::graphics::PngImage::StaticClassInfo();
}
const ClassInfo& GifGraphicClassInfo() {
  return GifGraphic::StaticClassInfo();
}
const ClassInfo& WicImageClassInfo() {
  return platform::graphics::WicImage::StaticClassInfo();
}
const ClassInfo& SvgGraphicClassInfo() {
  return SvgGraphic::StaticClassInfo();
}
const ClassInfo& IconClassInfo() {
  return platform::graphics::Icon::StaticClassInfo();
}
const ClassInfo& JpegImageClassInfo() {
  return platform::graphics::JpegImage::StaticClassInfo();
}
const ClassInfo& BitmapClassInfo() {
  return platform::graphics::GraphicBitmap::StaticClassInfo();
}

// ---- the format base ----

void CustomGraphicFormat::Abstract(const char* method) const {
  // ClassName is virtual, so the message names the concrete format, not this base. The function
  // does not return, which is why the getters below need no return statement after calling it.
  throw AbstractGraphicFormatException(u"Method " + core::Utf8ToUtf16(method) + u" in " +
                                       ClassName());
}

const ClassInfo& CustomGraphicFormat::GetGraphicClass() const {
  Abstract("GetGraphicClass");
}
core::String CustomGraphicFormat::GetGraphicMime() const {
  Abstract("GetGraphicMime");
}
core::String CustomGraphicFormat::GetGraphicName() const {
  Abstract("GetGraphicName");
}
core::String CustomGraphicFormat::GetGraphicExt() const {
  Abstract("GetGraphicExt");
}
int32_t CustomGraphicFormat::GetGraphicConst() const {
  Abstract("GetGraphicConst");
}
// A registered format that keeps this version makes FindByFormat throw when the search reaches it,
// instead of moving on to the next format.
bool CustomGraphicFormat::IsSupportedFormat(core::Stream&) const {
  Abstract("IsSupportedFormat");
}

// The set for formats that do not override it. Saving, canvas access and gcConvert are absent, so
// a search requiring one of those passes over such a format.
GraphicFormatCaps CustomGraphicFormat::GetFormatCapabilities() const {
  return {GraphicFormatCap::gcLoadFrom, GraphicFormatCap::gcDraw,
          GraphicFormatCap::gcConvertToBitmap, GraphicFormatCap::gcInternalAdapters};
}

GraphicFormatCaps CustomGraphicFormat::AllCaps() {
  // 0x7F sets the seven low bits, one for each GraphicFormatCap value from gcSaveTo to
  // gcInternalAdapters. An eighth capability needs a wider mask here.
  return GraphicFormatCaps::FromBits(0x7F);
}

// ---- the formats ----

#define QV_FORMAT_INSTANCE(cls) \
  const cls& cls::Instance() {  \
    static const cls instance;  \
    return instance;            \
  }
// Each line defines one shared object, constructed on first call. Its address is the format's
// identity: it is what the registry stores and what UnregisterFormat looks for.
QV_FORMAT_INSTANCE(BitmapGraphicFormat)
QV_FORMAT_INSTANCE(WMFGraphicFormat)
QV_FORMAT_INSTANCE(EMFGraphicFormat)
QV_FORMAT_INSTANCE(RPEMFGraphicFormat)
QV_FORMAT_INSTANCE(PNGGraphicFormat)
QV_FORMAT_INSTANCE(GIFGraphicFormat)
QV_FORMAT_INSTANCE(TIFFGraphicFormat)
QV_FORMAT_INSTANCE(SVGGraphicFormat)
QV_FORMAT_INSTANCE(ICOGraphicFormat)
QV_FORMAT_INSTANCE(JPEGPictureFormat)
QV_FORMAT_INSTANCE(DefaultGraphicFormat)
#undef QV_FORMAT_INSTANCE

const ClassInfo& BitmapGraphicFormat::GetGraphicClass() const {
  return BitmapClassInfo();
}
bool BitmapGraphicFormat::IsSupportedFormat(core::Stream& stream) const {
  // Only the two letters are compared, but 16 bytes must be available, so a bare "BM" is refused.
  const auto head = Peek(stream, 16);
  return head.size() == 16 && head[0] == 'B' && head[1] == 'M';
}

// Formats that inherit this answer share one class, so a search by class returns whichever
// qualifying one was registered first.
const ClassInfo& BaseMetafileGraphicFormat::GetGraphicClass() const {
  return MetafileClassInfo();
}

GraphicFormatCaps WMFGraphicFormat::GetFormatCapabilities() const {
  return AllCaps().Exclude(GraphicFormatCap::gcInternalAdapters);
}
bool WMFGraphicFormat::IsSupportedFormat(core::Stream& stream) const {
  const auto head = Peek(stream, 18);
  // The key is stored as bytes D7 CD C6 9A. A metafile that does not begin with it fails this
  // test.
  return head.size() == 18 && Le32(head, 0) == 0x9AC6CDD7u;
}

GraphicFormatCaps EMFGraphicFormat::GetFormatCapabilities() const {
  return AllCaps().Exclude(GraphicFormatCap::gcInternalAdapters);
}
bool EMFGraphicFormat::IsSupportedFormat(core::Stream& stream) const {
  return IsEmfHeader(stream);
}

const ClassInfo& RPEMFGraphicFormat::GetGraphicClass() const {
  return RpMetafileClassInfo();
}

const ClassInfo& PNGGraphicFormat::GetGraphicClass() const {
  return PngImageClassInfo();
}
bool PNGGraphicFormat::IsSupportedFormat(core::Stream& stream) const {
  static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                        0x0D, 0x0A, 0x1A, 0x0A};
  const auto head = Peek(stream, 8);
  // The size test guards std::equal, which takes its length from the first range only.
  return head.size() == 8 && std::equal(head.begin(), head.end(), kSignature.begin());
}

const ClassInfo& GIFGraphicFormat::GetGraphicClass() const {
  return GifGraphicClassInfo();
}
bool GIFGraphicFormat::IsSupportedFormat(core::Stream& stream) const {
  auto head = Peek(stream, 6);
  if (head.size() != 6) return false;
  // Upper-cases ASCII letters in the local copy only, so "gif89a" and "GIF89a" both become
  // "GIF89A" for the comparisons below.
  for (auto& b : head)
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
  return std::memcmp(head.data(), "GIF87A", 6) == 0 || std::memcmp(head.data(), "GIF89A", 6) == 0;
}

const ClassInfo& TIFFGraphicFormat::GetGraphicClass() const {
  return WicImageClassInfo();
}
bool TIFFGraphicFormat::IsSupportedFormat(core::Stream& stream) const {
  // Little-endian files only, as the decoder behind this entry reads.
  const auto head = Peek(stream, 8);
  return head.size() == 8 && head[0] == 'I' && head[1] == 'I';
}

const ClassInfo& SVGGraphicFormat::GetGraphicClass() const {
  return SvgGraphicClassInfo();
}
GraphicFormatCaps SVGGraphicFormat::GetFormatCapabilities() const {
  // SVG keeps gcConvertToBitmap but drops gcConvert, so it can be found as a source for bitmaps
  // but not by a search that requires gcConvert.
  return AllCaps().Exclude(GraphicFormatCap::gcGetCanvas).Exclude(GraphicFormatCap::gcConvert);
}
bool SVGGraphicFormat::IsSupportedFormat(core::Stream& stream) const {
  // An SVG document names its root element "svg" near the start, after an optional
  // byte-order mark, XML declaration, comments or document type.
  const auto head = Peek(stream, 4096);
  const std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  size_t at = text.find("<svg");
  if (at == std::string_view::npos) return false;
  // The name must end after "<svg", so "<svgfoo" is refused. When the text read stops right after
  // the "g" there is nothing to check and the name is accepted.
  if (at + 4 < text.size()) {
    const char next = text[at + 4];
    if (!(next == ' ' || next == '>' || next == '\t' || next == '\r' || next == '\n' ||
          next == '/'))
      return false;
  }
  // Skips a UTF-8 byte-order mark and white space, after which markup must begin. For the mark, a
  // newline and "<svg>", lead goes from 3 to 4 and finds "<". Plain text that merely mentions
  // "<svg" later is refused.
  size_t lead = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (lead < text.size() &&
         (text[lead] == ' ' || text[lead] == '\t' || text[lead] == '\r' || text[lead] == '\n'))
    ++lead;
  return lead < text.size() && text[lead] == '<';
}

const ClassInfo& ICOGraphicFormat::GetGraphicClass() const {
  return IconClassInfo();
}
bool ICOGraphicFormat::IsSupportedFormat(core::Stream& stream) const {
  const auto head = Peek(stream, 6);
  if (head.size() != 6) return false;
  // Both fields are little-endian 16-bit values: 00 00 01 00 gives reserved 0 and type 1. Type 2
  // is refused.
  const unsigned reserved = head[0] | head[1] << 8;
  const unsigned type = head[2] | head[3] << 8;
  return reserved == 0 && (type == 0 || type == 1);
}

const ClassInfo& JPEGPictureFormat::GetGraphicClass() const {
  return JpegImageClassInfo();
}
bool JPEGPictureFormat::IsSupportedFormat(core::Stream& stream) const {
  const auto head = Peek(stream, 2);
  return head.size() == 2 && head[0] == 0xFF && head[1] == 0xD8;
}

// This is the general graphic class, so a class search would match it for any graphic derived from
// it. The built-in list leaves this format out; GetDefault hands it out instead.
const ClassInfo& DefaultGraphicFormat::GetGraphicClass() const {
  return GraphicClassInfo();
}
GraphicFormatCaps DefaultGraphicFormat::GetFormatCapabilities() const {
  return {GraphicFormatCap::gcLoadFrom, GraphicFormatCap::gcDraw};
}

// ---- the registry ----

GraphicFormats& GraphicFormatList() {
  std::lock_guard guard(RegistryLock());
  auto& slot = RegistrySlot();
  if (!slot) slot.reset(new GraphicFormats);
  if (!builtInsRegistered) {
    // Static libraries have no unit start that could register the formats, so the
    // first use registers the built-in ones in their fixed order.
    builtInsRegistered = true;
    // Pairs a class name with a factory for the report's own graphic classes. This runs once per
    // process, even if the list is later freed and created again.
    platform::graphics::RegisterGraphicClass(u"TrpMetafile",
                                             []() -> std::unique_ptr<platform::graphics::Graphic> {
                                               return std::make_unique<RpMetafile>();
                                             });
    platform::graphics::RegisterGraphicClass(u"TrpGIFGraphic",
                                             []() -> std::unique_ptr<platform::graphics::Graphic> {
                                               return std::make_unique<GifGraphic>();
                                             });
    platform::graphics::RegisterGraphicClass(u"TrpSVGGraphic",
                                             []() -> std::unique_ptr<platform::graphics::Graphic> {
                                               return std::make_unique<SvgGraphic>();
                                             });
    // The order decides which format wins when several match, since searches stop at the first
    // one. Moving an entry can change the result for a graphic or stream that two formats accept.
    slot->formats_ = {&WMFGraphicFormat::Instance(),   &EMFGraphicFormat::Instance(),
                      &RPEMFGraphicFormat::Instance(), &PNGGraphicFormat::Instance(),
                      &GIFGraphicFormat::Instance(),   &TIFFGraphicFormat::Instance(),
                      &SVGGraphicFormat::Instance(),   &ICOGraphicFormat::Instance(),
                      &JPEGPictureFormat::Instance(),  &BitmapGraphicFormat::Instance()};
  }
  return *slot;
}

void GraphicFormats::RegisterFormat(GraphicFormatClass format) {
  // Fetched before locking, because GraphicFormatList takes the same mutex and would deadlock
  // otherwise. It also puts the built-in formats in first, so a new format is appended behind them
  // and loses to an earlier one that matches as well. Duplicates are not filtered; the pointer
  // must not be null, as searches dereference it.
  GraphicFormats& list = GraphicFormatList();
  std::lock_guard guard(RegistryLock());
  list.formats_.push_back(format);
}

void GraphicFormats::UnregisterFormat(GraphicFormatClass format) {
  // Called for its effect: it creates the list and registers the built-in formats if that has not
  // happened yet, so a built-in format can be removed before any other use.
  GraphicFormatList();
  std::lock_guard guard(RegistryLock());
  auto& slot = RegistrySlot();
  auto& formats = slot->formats_;
  const auto it = std::find(formats.begin(), formats.end(), format);
  if (it != formats.end()) formats.erase(it);
  // Destroys the list object itself, so a reference obtained earlier from GraphicFormatList is no
  // longer valid. An unknown format leaves a non-empty list as it was.
  if (formats.empty()) slot.reset();
}

GraphicFormatClass GraphicFormats::FindByGraphic(const platform::components::Persistent& graphic,
                                                 GraphicFormatCaps requiredCaps) const {
  // Searches by the class info the object reports, not by the static type of the reference.
  return FindByGraphic(graphic.GetClassInfo(), requiredCaps);
}

GraphicFormatClass GraphicFormats::FindByGraphic(const ClassInfo& graphicClass,
                                                 GraphicFormatCaps requiredCaps) const {
  // Capabilities are tested first, so GetGraphicClass is not called on formats that do not
  // qualify. The given class must be the format's class or descend from it; passing an ancestor of
  // the format's class does not match.
  for (GraphicFormatClass f : formats_)
    if (Qualifies(f, requiredCaps) && graphicClass.InheritsFrom(f->GetGraphicClass())) return f;
  return nullptr;
}

GraphicFormatClass GraphicFormats::FindByName(core::StringView name,
                                              GraphicFormatCaps requiredCaps) const {
  for (GraphicFormatClass f : formats_)
    if (Qualifies(f, requiredCaps) && f->GetGraphicName() == name) return f;
  return nullptr;
}

GraphicFormatClass GraphicFormats::FindByExt(core::StringView ext,
                                             GraphicFormatCaps requiredCaps) const {
  for (GraphicFormatClass f : formats_)
    if (Qualifies(f, requiredCaps) && platform::text::EqualsIgnoreCase(f->GetGraphicExt(), ext))
      return f;
  return nullptr;
}

// The index is the code a format reports through GetGraphicConst, not its position in the list;
// Items takes positions.
GraphicFormatClass GraphicFormats::FindByConst(int32_t index,
                                               GraphicFormatCaps requiredCaps) const {
  for (GraphicFormatClass f : formats_)
    if (Qualifies(f, requiredCaps) && f->GetGraphicConst() == index) return f;
  return nullptr;
}

GraphicFormatClass GraphicFormats::FindByFormat(core::Stream& stream,
                                                GraphicFormatCaps requiredCaps) const {
  for (GraphicFormatClass f : formats_)
    if (Qualifies(f, requiredCaps) && f->IsSupportedFormat(stream)) return f;
  return nullptr;
}

GraphicFormatClass GraphicFormats::GetDefault() {
  return &DefaultGraphicFormat::Instance();
}

std::unique_ptr<platform::components::StringList> GraphicFormats::BuildFormatsStrings(
    GraphicStringType type, GraphicFormatCaps requiredCaps) const {
  auto list = std::make_unique<platform::components::StringList>();
  for (GraphicFormatClass f : formats_) {
    // Skipped formats leave no entry, so with required capabilities a position in the result may
    // differ from the position Items expects.
    if (!Qualifies(f, requiredCaps)) continue;
    switch (type) {
      case GraphicStringType::stClassName:
        list->Add(f->ClassName());
        break;
      case GraphicStringType::stName:
        list->Add(f->GetGraphicName());
        break;
      case GraphicStringType::stExtension:
        // Makes a file mask: the extension already carries its dot, so ".png" becomes "*.png".
        list->Add(u"*" + f->GetGraphicExt());
        break;
      case GraphicStringType::stMime:
        list->Add(f->GetGraphicMime());
        break;
    }
  }
  return list;
}

core::String GraphicFormats::BuildFormatsString(GraphicStringType type, core::StringView separator,
                                                GraphicFormatCaps requiredCaps) const {
  auto list = BuildFormatsStrings(type, requiredCaps);
  // Only one character is used: ", " separates with a comma. With an empty separator the string
  // list keeps its own delimiter, and front() is not called on an empty view.
  if (!separator.empty()) list->SetDelimiter(separator.front());
  return list->DelimitedText();
}

}  // namespace qv::report
