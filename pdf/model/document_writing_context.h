// The writing contexts of a document: the document context numbers a save 1, 2, 3 in
// order of registration; the cloning context copies objects into another document under
// new numbers and renames what would collide there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/writing_context.h"

namespace qv::pdf {

class PDFDocumentCustomWriter;
class PDFDocumentRepository;
class PDFWriterHelper;

// The context of one save: an object's number is its position in the writer's write
// list plus 1, given on first registration and stored in the object.
class PDFDocumentWritingContext : public PDFWritingContext {
 public:
  explicit PDFDocumentWritingContext(PDFDocumentCustomWriter& writer) : writer_(writer) {}
  int32_t GetObjectNumber(PDFObject* object) override;

 private:
  PDFDocumentCustomWriter& writer_;
};

// The resource kinds whose names a copy maps.
enum class PDFResourceKind : uint8_t {
  Font,
  XObject,
  ColorSpace,
  Pattern,
  Shading,
  GraphicsStateParameters
};

// The context that copies objects from one document into another. Each copied object
// is written into bytes under a new number after the target's highest and filed in
// the target repository as an indirect object, which the target parses like any
// object of a file when it is first used; every object it refers to is copied once.
// Names of resources, destinations and form fields that would collide in the target
// are mapped to new ones.
class PDFCloningContext : public PDFWritingContext {
 public:
  explicit PDFCloningContext(PDFDocumentRepository& repository);
  ~PDFCloningContext() override;

  // Copies the object and everything it refers to; the copy's number, or kNotSetValue
  // when writing a copy failed (the copy stops there).
  int32_t CloneObject(PDFObject* object);
  // When the copy succeeds and the target holds an object under its number, the
  // callback receives that object.
  void CloneTo(PDFObject* object, const std::function<void(PDFBase*)>& callback);

  // The name a source resource takes in the target: a name the target already holds
  // is replaced by the target's new unique name, and the map of that kind records it.
  core::String MergeResourceName(PDFResourceKind kind, core::StringView name,
                                 const std::function<bool(core::StringView)>& targetContains,
                                 const std::function<core::String()>& newUniqueName);
  // Maps source field names that the target's fields already use to
  // Name_Field<n>, n counting up from 0 while a name is taken (and going on from
  // where it stopped for the next field); every new name counts as taken.
  void MapFormFieldNames(std::span<const core::String> targetFieldNames,
                         std::span<const core::String> sourceFieldNames);
  // Gives every source destination key the target tree holds a new unique name.
  void MapDestinationNames(std::span<const core::String> sourceKeys,
                           const std::function<bool(core::StringView)>& targetContains,
                           const std::function<core::String()>& newUniqueName);
  // The destination names the copied objects refer to.
  const PDFStringHashSet& SavedDestinationNames() const { return savedDestinationNameList_; }
  PDFWriterHelper& WriterHelper() { return *writerHelper_; }

  core::String GetTreeKey(PDFCustomTree* tree, core::StringView key) override;
  void RegisterDestinationName(core::StringView name) override;
  void AddResourceReference(PDFWriterDictionary& dictionary, PDFObject* object,
                            core::StringView key, core::StringView typeName) override;
  bool CanInheritPageAttributes() override { return false; }
  core::String GetDestinationName(core::StringView name) override;
  int32_t GetObjectNumber(PDFObject* object) override;
  core::String GetColorSpaceName(core::StringView name) override;
  core::String GetFontName(core::StringView name) override;
  core::String GetFormFieldName(core::StringView name) override;
  core::String GetGraphicsStateParametersName(core::StringView name) override;
  core::String GetPatternName(core::StringView name) override;
  core::String GetShadingName(core::StringView name) override;
  core::String GetXObjectName(core::StringView name) override;
  bool KeepsResourceNames() const override { return false; }

 private:
  PDFStringStringDictionary& MapOf(PDFResourceKind kind);
  static core::String Lookup(const PDFStringStringDictionary& map, core::StringView name);

  PDFStringStringDictionary colorSpaceNameMap_;
  PDFStringStringDictionary destinationNameMap_;
  PDFStringStringDictionary fontNameMap_;
  PDFStringStringDictionary formFieldNameMap_;
  PDFStringStringDictionary graphicsStateParametersNameMap_;
  PDFStringStringDictionary patternNameMap_;
  PDFDocumentRepository& repository_;
  PDFStringHashSet savedDestinationNameList_;
  PDFStringStringDictionary shadingNameMap_;
  int32_t startObjectNumber_ = 1;
  std::unique_ptr<PDFWriterHelper> writerHelper_;
  PDFStringStringDictionary xObjectNameMap_;
  std::unordered_map<const PDFObject*, int32_t> clonedObjects_;
  std::vector<PDFObject*> sourceObjectToCloneList_;
  std::unordered_map<const PDFObject*, int32_t> sourceObjectToCloneNumberMap_;
  std::vector<core::String> sharedTypes_;
};

}  // namespace qv::pdf
