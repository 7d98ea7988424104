// The registry of picture formats: every picture operation of the report engine asks it
// for the format that handles a graphic, a graphic class, a name, an extension, a code or
// the content of a stream, stating the capabilities it needs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "platform/components/enum_set.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class ClassInfo;
class Persistent;
class StringList;
}  // namespace qv::platform::components

namespace qv::report {

enum class GraphicFormatCap : uint8_t {
  gcSaveTo,
  gcLoadFrom,
  gcGetCanvas,
  gcDraw,
  gcConvert,
  gcConvertToBitmap,
  gcInternalAdapters
};
using GraphicFormatCaps = platform::components::EnumSet<GraphicFormatCap>;

// What a format list shows of each format.
enum class GraphicStringType : uint8_t { stClassName, stName, stExtension, stMime };

// An operation a format does not provide.
class AbstractGraphicFormatException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// One kind of picture. Formats are stateless: each class has one shared instance, and
// the registry holds pointers to those instances.
class CustomGraphicFormat {
 public:
  virtual ~CustomGraphicFormat() = default;
  virtual core::String ClassName() const = 0;

  virtual const platform::components::ClassInfo& GetGraphicClass() const;
  virtual core::String GetGraphicMime() const;
  virtual core::String GetGraphicName() const;
  virtual core::String GetGraphicExt() const;
  virtual int32_t GetGraphicConst() const;
  virtual GraphicFormatCaps GetFormatCapabilities() const;
  // Whether the stream holds a picture of this kind, read ahead from the current
  // position; the position is restored.
  virtual bool IsSupportedFormat(core::Stream& stream) const;

  // Every capability.
  static GraphicFormatCaps AllCaps();

 protected:
  // Raises AbstractGraphicFormatException "Method <name> in <class name>".
  [[noreturn]] void Abstract(const char* method) const;
};
using GraphicFormatClass = const CustomGraphicFormat*;

// The process-wide, ordered list of formats; every search answers the first match in
// registration order, or null.
class GraphicFormats {
 public:
  int32_t Count() const { return static_cast<int32_t>(formats_.size()); }
  GraphicFormatClass Items(int32_t index) const { return formats_.at(static_cast<size_t>(index)); }

  // The first format whose graphic class is the given class or one of its ancestors.
  GraphicFormatClass FindByGraphic(const platform::components::Persistent& graphic,
                                   GraphicFormatCaps requiredCaps = {}) const;
  GraphicFormatClass FindByGraphic(const platform::components::ClassInfo& graphicClass,
                                   GraphicFormatCaps requiredCaps = {}) const;
  // Exact, case-sensitive.
  GraphicFormatClass FindByName(core::StringView name, GraphicFormatCaps requiredCaps = {}) const;
  // Without regard to case, the dot included (".png").
  GraphicFormatClass FindByExt(core::StringView ext, GraphicFormatCaps requiredCaps = {}) const;
  GraphicFormatClass FindByConst(int32_t index, GraphicFormatCaps requiredCaps = {}) const;
  // The first format whose content test accepts the stream (its position is kept).
  GraphicFormatClass FindByFormat(core::Stream& stream, GraphicFormatCaps requiredCaps = {}) const;
  static GraphicFormatClass GetDefault();

  // One entry per qualifying format: class name, name, "*" + extension, or mime type.
  std::unique_ptr<platform::components::StringList> BuildFormatsStrings(
      GraphicStringType type, GraphicFormatCaps requiredCaps = {}) const;
  // The same entries as delimited text, the delimiter being separator's first character.
  core::String BuildFormatsString(GraphicStringType type, core::StringView separator,
                                  GraphicFormatCaps requiredCaps = {}) const;

  static void RegisterFormat(GraphicFormatClass format);
  // Removes the first occurrence; the registry is freed when its last format leaves and
  // the accessor creates an empty one on its next use.
  static void UnregisterFormat(GraphicFormatClass format);

 private:
  friend GraphicFormats& GraphicFormatList();
  std::vector<GraphicFormatClass> formats_;
};

// The registry, created on first use with the built-in formats in their order.
GraphicFormats& GraphicFormatList();

}  // namespace qv::report
