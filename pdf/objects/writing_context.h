// The contexts objects are written in: the interface the writer helper and the object
// writers ask, the type names of the resource lists, and the neutral context in which
// objects keep their numbers and names stay as they are.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::pdf {

class PDFCustomTree;
class PDFObject;
class PDFWriterDictionary;

// The type names of the resource lists (the keys of a resource dictionary), as they
// come to AddResourceReference, and of document images, which copies share.
inline constexpr char16_t kPDFFontsTypeName[] = u"Font";
inline constexpr char16_t kPDFXObjectsTypeName[] = u"XObject";
inline constexpr char16_t kPDFColorSpacesTypeName[] = u"ColorSpace";
inline constexpr char16_t kPDFPatternsTypeName[] = u"Pattern";
inline constexpr char16_t kPDFShadingsTypeName[] = u"Shading";
inline constexpr char16_t kPDFGraphicsStateParametersTypeName[] = u"ExtGState";
inline constexpr char16_t kPDFDocumentImageTypeName[] = u"Image";

// What the writer helper and the object writers ask of the current context.
class IPDFWriterContext {
 public:
  virtual ~IPDFWriterContext() = default;
  // The key under which an entry of a name tree is written.
  virtual core::String GetTreeKey(PDFCustomTree* tree, core::StringView key) = 0;
  // Told before a destination name is written.
  virtual void RegisterDestinationName(core::StringView name) = 0;
  // Adds a reference to the object under the key; the type name names the kind of
  // resource list being written.
  virtual void AddResourceReference(PDFWriterDictionary& dictionary, PDFObject* object,
                                    core::StringView key, core::StringView typeName) = 0;
  // Whether a page-tree node writes its boxes against its parent's.
  virtual bool CanInheritPageAttributes() = 0;
  virtual core::String GetDestinationName(core::StringView name) = 0;
  // The number under which the object is written.
  virtual int32_t GetObjectNumber(PDFObject* object) = 0;
  virtual core::String GetColorSpaceName(core::StringView name) = 0;
  virtual core::String GetFontName(core::StringView name) = 0;
  virtual core::String GetFormFieldName(core::StringView name) = 0;
  virtual core::String GetGraphicsStateParametersName(core::StringView name) = 0;
  virtual core::String GetPatternName(core::StringView name) = 0;
  virtual core::String GetShadingName(core::StringView name) = 0;
  virtual core::String GetXObjectName(core::StringView name) = 0;
  // Whether every resource name is written as it is (no Get...Name above maps one), so
  // content read from a file may be written back as its bytes.
  virtual bool KeepsResourceNames() const = 0;
};

// The neutral context: objects keep their numbers, names stay as they are.
class PDFWritingContext : public IPDFWriterContext {
 public:
  // The shared instance, for code that turns operators into bytes outside any save.
  static IPDFWriterContext& GetDefault();

  core::String GetTreeKey(PDFCustomTree* tree, core::StringView key) override;
  void RegisterDestinationName(core::StringView name) override;
  void AddResourceReference(PDFWriterDictionary& dictionary, PDFObject* object,
                            core::StringView key, core::StringView typeName) override;
  bool CanInheritPageAttributes() override { return true; }
  core::String GetDestinationName(core::StringView name) override;
  int32_t GetObjectNumber(PDFObject* object) override;
  core::String GetColorSpaceName(core::StringView name) override;
  core::String GetFontName(core::StringView name) override;
  core::String GetFormFieldName(core::StringView name) override;
  core::String GetGraphicsStateParametersName(core::StringView name) override;
  core::String GetPatternName(core::StringView name) override;
  core::String GetShadingName(core::StringView name) override;
  core::String GetXObjectName(core::StringView name) override;
  bool KeepsResourceNames() const override { return true; }
};

}  // namespace qv::pdf
