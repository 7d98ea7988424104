// Report utility functions: rectangle overlap tests, bracketed expressions in text,
// page ranges, number and colour texts, error reporting by silent mode, and the reading
// and writing of collections inside templates.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "platform/ui/services/message_dialog.h"

namespace qv::platform::storage {
class XMLItem;
}
namespace qv::core {
class Stream;
class MemoryStream;
}  // namespace qv::core
namespace qv::platform::components {
class Collection;
class Component;
class Persistent;
class Reader;
class StringList;
class Writer;
}  // namespace qv::platform::components

namespace qv::report::foundation {

using core::String;
using core::StringView;

using platform::storage::XMLItem;

struct RectF {
  long double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct PointF {
  long double X = 0, Y = 0;
};
RectF MakeRectF(long double left, long double top, long double right, long double bottom);
PointF MakePointF(long double x, long double y);

// An area of a page in report units: X, Y the top-left corner, X1, Y1 the bottom-right.
class RectArea {
 public:
  RectArea(long double left, long double top, long double right, long double bottom)
      : X(left), Y(top), X1(right), Y1(bottom) {}
  // The area of a report component: anything with AbsLeft, AbsTop, Width and Height.
  template <typename ReportComponent>
  static std::unique_ptr<RectArea> FromComponent(const ReportComponent& c) {
    return std::make_unique<RectArea>(c.AbsLeft(), c.AbsTop(), c.AbsLeft() + c.Width(),
                                      c.AbsTop() + c.Height());
  }

  // Overlap by more than 0.0001 (areas that only touch do not overlap).
  bool InterceptsX(const RectArea& other) const;
  bool InterceptsY(const RectArea& other) const;
  // The horizontal (vertical) overlap with top and bottom (left and right) 0; null
  // without overlap.
  std::unique_ptr<RectArea> InterceptX(const RectArea& other) const;
  std::unique_ptr<RectArea> InterceptY(const RectArea& other) const;
  static long double Max(long double a, long double b) { return a > b ? a : b; }
  static long double Min(long double a, long double b) { return a < b ? a : b; }

  long double X, Y, X1, Y1;
};

// The values differ by more than 0.0001.
bool FloatDiffers(long double a, long double b);
// The page's background picture, which exports skip: a picture view named
// "_pagebackground".
bool IsPageBackground(const platform::components::Component* object);

// "," and "." become the user's decimal separator and blanks go, then the text is read
// with the user's settings; raises core::ConvertException for anything else.
long double TextToFloat(StringView text);
bool IsFloat(StringView text);
// Fixed-point text with `decimals` decimals and the given separator, without grouping.
String FloatToText(long double value, int32_t decimals, char16_t decimalSeparator);
// Six upper-case hexadecimal digits, red first (system colours resolved).
String ColorToHex(uint32_t color);
String ColorToARGBHex(uint32_t color);
String ColorToHTML(uint32_t color);
// 32 binary digits with leading groups of eight zeros removed (0 keeps all 32).
String IntToBinary(uint32_t value);
// Each code unit as four hexadecimal digits, low byte first.
String WideToHex(StringView text);
// The reverse, stopping at the first pair that is not hexadecimal.
String HexToWide(StringView hex);
// A whole stream as two upper-case hexadecimal digits per byte.
String StreamToHex(core::MemoryStream& stream);
String ReplaceChar(StringView text, char16_t from, char16_t to);
String SlashesToBackslashes(StringView text);
// A local date-time as universal time.
double LocalToUTC(double localDateTime);
// The report message registered under the name (the name itself when there is none).
String ResourceString(StringView name);
// The name under which a reference to `component` is stored by `writer`: the plain name
// without an owner, for a component of the writer or (when writing a report) of
// `reportOwner`; "Owner.Name" when the owner is a form or data module;
// "FrameOwner.Frame.Name" when it is a frame ("Frame.Name" for a frame without owner);
// empty for any other owner.
String ReferenceName(const platform::components::Component* component,
                     const platform::components::Component* writer,
                     const platform::components::Component* reportOwner = nullptr);
// Splits at separators that do not directly follow the previous cut (a doubled
// separator stays in the next piece); the rest after the last cut is added only when a
// piece was taken, so a text without separators gives an empty list.
void SplitValues(StringView text, platform::components::StringList& list, char16_t separator);

// How report errors reach the user (the engine option SilentMode).
enum class SilentMode { MessageBoxes, Silent, ReThrow };

// An error message box (caption "mbError"), nothing, or core::Exception with the text.
void ReportError(StringView text, SilentMode mode);
// A question message box (caption "mbConfirm"); answers the modal result of the button.
int ConfirmMessage(StringView text, platform::ui::MsgDlgButtons buttons);
// An information message box (caption "mbInfo").
void InfoMessage(StringView text);

// Clears the list and adds the pages of a range text ("1,3,5-7"; a trailing "-" runs to
// the last page; range ends beyond the last page are cut to it). Characters other than
// digits, ',' and '-' are dropped; an empty piece or an over-long number raises
// core::ConvertException.
void PageRangeToList(StringView text, platform::components::StringList& list, int32_t lastPage);
// Adds `offset` to every page number of a range text.
String ShiftPageRange(StringView text, int32_t offset);
// The text between the opening delimiter at `start` and its closing delimiter (nested
// pairs counted, delimiters in single or double quotes ignored). Positions count from 0.
// On return `start` is the opening delimiter and `end` the last character of the closing
// delimiter; both stay when `start` holds no opening delimiter. Unclosed, the result runs
// to the character before the last one.
void GetBracketedText(StringView text, StringView openDelimiter, StringView closeDelimiter,
                      String& result, int32_t& end, int32_t& start);

// What the collection functions need of the template serializer, which the report model
// provides: an object's published properties as attribute text and back.
class ITemplateSerializer {
 public:
  // The attributes of the object's published properties that differ from the
  // ancestor's (all of them without one), each preceded by a blank.
  virtual String ObjToXML(const platform::components::Persistent& object,
                          const platform::components::Persistent* ancestor) = 0;
  // Applies an attribute text to the object.
  virtual void XMLToObj(StringView attributeText, platform::components::Persistent& object) = 0;

 protected:
  ~ITemplateSerializer() = default;
};

// Writes the items of a collection as "item" elements, under a new child element named
// `elementName` when `makeElement` and either collection has items, else under `parent`;
// answers the element that received them. Items of a foundation collection take part in
// inheritance: with an ancestor item of the same internal name they get InheritedName
// and only differing properties, and items whose class stores unique names get "uin".
XMLItem* WriteCollectionToXML(platform::components::Collection& collection, StringView elementName,
                              XMLItem& parent, bool makeElement, ITemplateSerializer& serializer,
                              const platform::components::Collection* ancestor);
// Reads the "item" elements of `element` into the collection. `ancestorRead`: the
// template being read is an ancestor of another; its elements with an InheritedName
// update the items of that internal name.
void ReadCollectionFromXML(platform::components::Collection& collection, const XMLItem& element,
                           ITemplateSerializer& serializer, bool ancestorRead);

// Collections and settings objects inside the platform's binary component stream. With
// a serializer (the owning component is being written by the template serializer) a
// collection is written as a list of lists, each holding one string: an item's
// attribute text; without one, in the platform's collection form.
void WriteCollection(const platform::components::Collection& collection,
                     platform::components::Writer& writer, ITemplateSerializer* serializer);
// Reads either form. After the platform's form, the texts of byte-string, wide-string
// and string-variant properties of every item are decoded (character 1 followed by a
// character stands for the character 128 above it); the list form clears the collection
// and applies each string to a new item.
void ReadCollection(platform::components::Collection& collection,
                    platform::components::Reader& reader, ITemplateSerializer& serializer);
// The object's published properties as one string, its attribute text; and back.
void WritePersistent(const platform::components::Persistent& object,
                     platform::components::Writer& writer, ITemplateSerializer& serializer);
void ReadPersistent(platform::components::Persistent& object, platform::components::Reader& reader,
                    ITemplateSerializer& serializer);

}  // namespace qv::report::foundation
