// Report utility functions.
#include "reports/foundation/report_utils.h"

#include <cmath>
#include <cstdio>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/components/collection.h"
#include "platform/components/component.h"
#include "platform/components/filer.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/graphics/color.h"
#include "platform/text/locale_format.h"
#include "platform/text/time_zone.h"
#include "reports/foundation/lists.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"

namespace qv::report::foundation {

namespace {

constexpr long double kAreaEpsilon = 0.0001L;
constexpr char16_t kUpperHex[] = u"0123456789ABCDEF";

int ReportHexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

[[noreturn]] void ThrowBadPageNumber(StringView piece) {
  throw core::ConvertException(u"'" + String(piece) + u"' is not a valid integer value");
}

int32_t PageNumber(StringView piece) {
  int32_t v = 0;
  // Only digits reach here, so TryStrToInt fails only for empty or over-long pieces.
  if (piece.empty() || !core::TryStrToInt(piece, v)) ThrowBadPageNumber(piece);
  return v;
}

String FilterPageRange(StringView text) {
  String s;
  for (const char16_t c : text)
    if ((c >= u'0' && c <= u'9') || c == u',' || c == u'-') s.push_back(c);
  return s;
}

// An empty delimiter matches nowhere.
bool MatchesAt(StringView text, size_t pos, StringView what) {
  return !what.empty() && pos < text.size() && core::StartsWith(text.substr(pos), what);
}

}  // namespace

RectF MakeRectF(long double left, long double top, long double right, long double bottom) {
  return RectF{left, top, right, bottom};
}

PointF MakePointF(long double x, long double y) {
  return PointF{x, y};
}

bool RectArea::InterceptsX(const RectArea& other) const {
  return other.X < X1 - kAreaEpsilon && other.X1 > X + kAreaEpsilon;
}

bool RectArea::InterceptsY(const RectArea& other) const {
  return other.Y < Y1 - kAreaEpsilon && other.Y1 > Y + kAreaEpsilon;
}

std::unique_ptr<RectArea> RectArea::InterceptX(const RectArea& other) const {
  if (!InterceptsX(other)) return nullptr;
  return std::make_unique<RectArea>(Max(X, other.X), 0, Min(X1, other.X1), 0);
}

std::unique_ptr<RectArea> RectArea::InterceptY(const RectArea& other) const {
  if (!InterceptsY(other)) return nullptr;
  return std::make_unique<RectArea>(0, Max(Y, other.Y), 0, Min(Y1, other.Y1));
}

bool FloatDiffers(long double a, long double b) {
  return std::fabs(a - b) > kAreaEpsilon;
}

bool IsPageBackground(const platform::components::Component* object) {
  return object && object->ClassName() == u"TrpPictureView" &&
         core::AsciiEqualsIgnoreCase(object->Name(), u"_pagebackground");
}

long double TextToFloat(StringView text) {
  // Whole numbers, most of the values templates and prepared pages hold, without the
  // locale's conversion (exact below 2^53; "-0" keeps the sign the conversion gives it).
  if (!text.empty() && text.size() <= 15) {
    const size_t first = text[0] == u'-' ? 1 : 0;
    int64_t whole = 0;
    size_t i = first;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
      whole = whole * 10 + (text[i] - u'0');
    if (i == text.size() && i > first && !(first == 1 && whole == 0))
      return first == 1 ? -static_cast<long double>(whole) : static_cast<long double>(whole);
  }
  const char16_t sep = platform::text::UserFormatSettings().DecimalSeparator;
  String s;
  for (const char16_t c : text) {
    if (c == u' ') continue;
    s.push_back(c == u',' || c == u'.' ? sep : c);
  }
  double v = 0;
  if (!platform::text::TryStrToFloatLocale(s, v))
    throw core::ConvertException(u"'" + s + u"' is not a valid floating point value");
  return v;
}

bool IsFloat(StringView text) {
  try {
    TextToFloat(text);
    return true;
  } catch (const core::ConvertException&) {
    return false;
  }
}

String FloatToText(long double value, int32_t decimals, char16_t decimalSeparator) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*Lf", static_cast<int>(decimals), value);
  String out = core::U16(buf);
  for (char16_t& c : out)
    if (c == u'.') c = decimalSeparator;
  return out;
}

String ColorToHex(uint32_t color) {
  const uint32_t rgb = platform::graphics::ColorToRGB(color);
  String out;
  for (const uint32_t byte : {rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF}) {
    out.push_back(kUpperHex[byte >> 4]);
    out.push_back(kUpperHex[byte & 15]);
  }
  return out;
}

String ColorToARGBHex(uint32_t color) {
  return u"FF" + ColorToHex(color);
}

String ColorToHTML(uint32_t color) {
  return u"#" + ColorToHex(color);
}

String IntToBinary(uint32_t value) {
  String out;
  for (int bit = 31; bit >= 0; --bit) out.push_back((value >> bit) & 1 ? u'1' : u'0');
  if (value == 0) return out;
  size_t drop = 0;
  while (drop + 8 <= out.size() && out.compare(drop, 8, u"00000000") == 0) drop += 8;
  return out.substr(drop);
}

String WideToHex(StringView text) {
  String out;
  out.reserve(text.size() * 4);
  for (const char16_t c : text) {
    for (const unsigned byte : {c & 0xFFu, (c >> 8) & 0xFFu}) {
      out.push_back(kUpperHex[byte >> 4]);
      out.push_back(kUpperHex[byte & 15]);
    }
  }
  return out;
}

String HexToWide(StringView hex) {
  String out;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) {
    int v[4];
    bool ok = true;
    for (size_t k = 0; k < 4; ++k)
      if ((v[k] = ReportHexValue(hex[i + k])) < 0) ok = false;
    if (!ok) break;
    const int lo = v[0] * 16 + v[1], hi = v[2] * 16 + v[3];
    out.push_back(static_cast<char16_t>(hi << 8 | lo));
  }
  return out;
}

String StreamToHex(core::MemoryStream& stream) {
  const std::vector<uint8_t>& data = stream.Data();
  String out;
  out.reserve(data.size() * 2);
  for (const uint8_t b : data) {
    out.push_back(kUpperHex[b >> 4]);
    out.push_back(kUpperHex[b & 15]);
  }
  return out;
}

String ReplaceChar(StringView text, char16_t from, char16_t to) {
  String out(text);
  for (char16_t& c : out)
    if (c == from) c = to;
  return out;
}

String SlashesToBackslashes(StringView text) {
  return ReplaceChar(text, u'/', u'\\');
}

double LocalToUTC(double localDateTime) {
  return localDateTime - platform::text::LocalUtcOffsetMinutes(localDateTime) / 1440.0;
}

String ResourceString(StringView name) {
  return ReportMessages().Get(name);
}

String ReferenceName(const platform::components::Component* component,
                     const platform::components::Component* writer,
                     const platform::components::Component* reportOwner) {
  using platform::components::ContainerKind;
  if (!component) return String();
  const platform::components::Component* owner = component->Owner();
  if (!owner || owner == writer || (reportOwner && owner == reportOwner)) return component->Name();
  switch (owner->GetContainerKind()) {
    case ContainerKind::Form:
    case ContainerKind::DataModule:
      return owner->Name() + u"." + component->Name();
    case ContainerKind::Frame:
      if (!owner->Owner()) return owner->Name() + u"." + component->Name();
      return owner->Owner()->Name() + u"." + owner->Name() + u"." + component->Name();
    case ContainerKind::None:
      break;
  }
  return String();
}

void SplitValues(StringView text, platform::components::StringList& list, char16_t separator) {
  list.Clear();
  size_t start = 0;
  bool taken = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == separator && i > start) {
      list.Add(String(text.substr(start, i - start)));
      start = i + 1;
      taken = true;
    }
  }
  if (taken) list.Add(String(text.substr(start)));
}

void ReportError(StringView text, SilentMode mode) {
  switch (mode) {
    case SilentMode::MessageBoxes:
      platform::ui::MessageBox(text, ResourceString(u"mbError"), platform::ui::MsgDlgType::Error,
                               {platform::ui::MsgDlgBtn::OK});
      break;
    case SilentMode::Silent:
      break;
    case SilentMode::ReThrow:
      throw core::Exception(String(text));
  }
}

int ConfirmMessage(StringView text, platform::ui::MsgDlgButtons buttons) {
  return platform::ui::MessageBox(text, ResourceString(u"mbConfirm"),
                                  platform::ui::MsgDlgType::Confirmation, buttons);
}

void InfoMessage(StringView text) {
  platform::ui::MessageBox(text, ResourceString(u"mbInfo"), platform::ui::MsgDlgType::Information,
                           {platform::ui::MsgDlgBtn::OK});
}

void PageRangeToList(StringView text, platform::components::StringList& list, int32_t lastPage) {
  list.Clear();
  String s = FilterPageRange(text);
  if (s.empty()) return;
  if (s.back() == u'-') s += core::IntToStr(lastPage);
  s.push_back(u',');
  list.BeginUpdate();
  try {
    size_t start = 0;
    bool inRange = false;
    int32_t rangeStart = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const char16_t c = s[i];
      if (c != u'-' && c != u',') continue;
      const int32_t n = PageNumber(StringView(s).substr(start, i - start));
      start = i + 1;
      if (c == u'-') {
        rangeStart = n;
        inRange = true;
      } else if (inRange) {
        // A range never runs beyond the last page, however large its end.
        const int32_t last = std::min(n, lastPage);
        for (int64_t p = rangeStart; p <= last; ++p) list.Add(core::IntToStr(p));
        inRange = false;
      } else {
        list.Add(core::IntToStr(n));
      }
    }
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

String ShiftPageRange(StringView text, int32_t offset) {
  String s = FilterPageRange(text);
  const bool open = !s.empty() && s.back() == u'-';
  if (open) s.pop_back();
  String out;
  if (!s.empty()) {
    size_t start = 0;
    s.push_back(u',');
    for (size_t i = 0; i < s.size(); ++i) {
      const char16_t c = s[i];
      if (c != u'-' && c != u',') continue;
      const int64_t n = int64_t{PageNumber(StringView(s).substr(start, i - start))} + offset;
      start = i + 1;
      out += core::IntToStr(n);
      if (i + 1 < s.size()) out.push_back(c);
    }
  }
  if (open) out.push_back(u'-');
  return out;
}

void GetBracketedText(StringView text, StringView openDelimiter, StringView closeDelimiter,
                      String& result, int32_t& end, int32_t& start) {
  result.clear();
  end = start;
  if (text.empty() || start < 0 || static_cast<size_t>(start) >= text.size()) return;
  int depth = 0;
  bool inDouble = false, inSingle = false;
  // Only a quote or a delimiter's first character changes the state: the characters between
  // them are passed over at once.
  const char16_t open0 = openDelimiter.empty() ? u'"' : openDelimiter[0];
  const char16_t close0 = closeDelimiter.empty() ? u'"' : closeDelimiter[0];
  const auto next = [&](size_t from) {
    while (from + 1 < text.size()) {
      const char16_t c = text[from];
      if (c == open0 || c == close0 || c == u'"' || c == u'\'') break;
      ++from;
    }
    return from;
  };
  auto i = static_cast<size_t>(start);
  for (;; i = next(i + 1)) {
    if (!inDouble && !inSingle) {
      if (MatchesAt(text, i, openDelimiter)) {
        if (depth == 0) start = static_cast<int32_t>(i);
        ++depth;
      } else if (MatchesAt(text, i, closeDelimiter)) {
        --depth;
      }
    }
    if (text[i] == u'"' && !inSingle)
      inDouble = !inDouble;
    else if (text[i] == u'\'' && !inDouble)
      inSingle = !inSingle;
    if (depth <= 0 || i + 1 >= text.size()) break;
  }
  const auto stop = static_cast<int32_t>(i);
  const size_t from = static_cast<size_t>(start) + openDelimiter.size();
  if (static_cast<size_t>(stop) > from)
    result = String(text.substr(from, static_cast<size_t>(stop) - from));
  if (start != stop) end = stop + static_cast<int32_t>(closeDelimiter.size()) - 1;
}

XMLItem* WriteCollectionToXML(platform::components::Collection& collection, StringView elementName,
                              XMLItem& parent, bool makeElement, ITemplateSerializer& serializer,
                              const platform::components::Collection* ancestor) {
  XMLItem* target = &parent;
  if (makeElement && (collection.Count() > 0 || (ancestor && ancestor->Count() > 0)))
    target = parent.Add(elementName);
  const auto* inheriting = dynamic_cast<const Collection*>(&collection);
  const auto* ancestorCollection = dynamic_cast<const Collection*>(ancestor);
  for (int32_t i = 0; i < collection.Count(); ++i) {
    platform::components::CollectionItem* item = collection.Items(i);
    auto* ownItem = dynamic_cast<CollectionItem*>(item);
    const CollectionItem* ancestorItem = nullptr;
    if (inheriting && ancestorCollection && ownItem)
      ancestorItem = ancestorCollection->FindByName(ownItem->InheritedName());
    XMLItem* element = target->Add(u"item");
    String text;
    if (ancestorItem) text = u"InheritedName=\"" + XMLEscape(ancestorItem->InheritedName()) + u"\"";
    text += serializer.ObjToXML(*item, ancestorItem);
    element->SetText(core::TrimLeft(text));
    if (ownItem) {
      ownItem->WriteProperties(*element, ancestorCollection, collection.GetOwner());
      if (inheriting && ownItem->IsUniqueNameStored())
        element->SetPropAsInteger(u"uin", ownItem->UniqueIndex());
    }
  }
  return target;
}

void ReadCollectionFromXML(platform::components::Collection& collection, const XMLItem& element,
                           ITemplateSerializer& serializer, bool ancestorRead) {
  auto* inheriting = dynamic_cast<Collection*>(&collection);
  collection.BeginUpdate();
  try {
    if (ancestorRead && !inheriting) collection.Clear();
    for (int32_t i = 0; i < element.Count(); ++i) {
      const XMLItem* child = element.GetItems(i);
      if (ancestorRead && inheriting) {
        const String inherited = child->GetProp(u"InheritedName");
        if (!inherited.empty()) {
          if (CollectionItem* item = inheriting->FindByName(inherited)) {
            serializer.XMLToObj(child->Text(), *item);
            item->SetIsInherited(true);
          }
          continue;
        }
      }
      platform::components::CollectionItem* item = collection.Add();
      serializer.XMLToObj(child->Text(), *item);
      if (auto* ownItem = dynamic_cast<CollectionItem*>(item)) {
        for (int32_t k = 0; k < child->Count(); ++k) {
          const XMLItem* property = child->GetItems(k);
          ownItem->ReadProperties(property->Name(), *property, nullptr);
        }
        if (inheriting && ownItem->IsUniqueNameStored() && child->PropExists(u"uin"))
          ownItem->SetUniqueIndex(child->GetPropAsInteger(u"uin"));
      }
    }
  } catch (...) {
    collection.EndUpdate();
    throw;
  }
  collection.EndUpdate();
}

namespace {

// Character 1 followed by a character stands for the character 128 above it.
String DecodeHighCharacters(StringView text) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\x01' && i + 1 < text.size()) {
      out.push_back(static_cast<char16_t>(text[i + 1] + 128));
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

void DecodeItemTexts(platform::components::Persistent& item) {
  using platform::components::PropertyKind;
  for (const platform::components::PropertyInfo* p : item.GetClassInfo().Properties()) {
    if (p->Kind == PropertyKind::String && p->Text != platform::components::StringType::Unicode &&
        p->SetString) {
      const String v = p->GetString(item);
      if (v.find(u'\x01') != String::npos) p->SetString(item, DecodeHighCharacters(v));
    } else if (p->Kind == PropertyKind::Variant && p->SetVariant) {
      const core::Variant v = p->GetVariant(item);
      if (v.Type() == core::VariantType::String && v.AsString().find(u'\x01') != String::npos)
        p->SetVariant(item, core::Variant(DecodeHighCharacters(v.AsString())));
    }
  }
}

}  // namespace

void WriteCollection(const platform::components::Collection& collection,
                     platform::components::Writer& writer, ITemplateSerializer* serializer) {
  if (!serializer) {
    writer.WriteCollection(collection);
    return;
  }
  writer.WriteListBegin();
  for (int32_t i = 0; i < collection.Count(); ++i) {
    writer.WriteListBegin();
    writer.WriteString(core::TrimLeft(serializer->ObjToXML(*collection.Items(i), nullptr)));
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void ReadCollection(platform::components::Collection& collection,
                    platform::components::Reader& reader, ITemplateSerializer& serializer) {
  if (reader.NextValue() == platform::components::ValueType::Collection) {
    reader.ReadCollection(collection);
    for (int32_t i = 0; i < collection.Count(); ++i) DecodeItemTexts(*collection.Items(i));
    return;
  }
  reader.ReadListBegin();
  collection.BeginUpdate();
  try {
    collection.Clear();
    while (!reader.EndOfList()) {
      reader.ReadListBegin();
      const String text = reader.ReadString();
      reader.ReadListEnd();
      serializer.XMLToObj(text, *collection.Add());
    }
  } catch (...) {
    collection.EndUpdate();
    throw;
  }
  collection.EndUpdate();
  reader.ReadListEnd();
}

void WritePersistent(const platform::components::Persistent& object,
                     platform::components::Writer& writer, ITemplateSerializer& serializer) {
  writer.WriteString(core::TrimLeft(serializer.ObjToXML(object, nullptr)));
}

void ReadPersistent(platform::components::Persistent& object, platform::components::Reader& reader,
                    ITemplateSerializer& serializer) {
  serializer.XMLToObj(reader.ReadString(), object);
}

}  // namespace qv::report::foundation
