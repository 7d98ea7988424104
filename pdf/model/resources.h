// The resources of a page, node or form: six lists of named objects created on first
// use, lookups that fall back to the parent's resources, new names for built content,
// packing of lists no longer needed, and writing back.
#pragma once

#include <mutex>

#include "pdf/objects/object_list.h"

namespace qv::pdf {

class PDFCustomFont;
class PDFGraphicsStateParameters;

class PDFResources : public PDFObject {
 public:
  explicit PDFResources(PDFObject* parent);
  ~PDFResources() override;
  core::String GetTypeName() const override { return u"Resources"; }

  // The resource dictionary read; null for new resources.
  PDFDictionary* Dictionary() const { return dictionary_.get(); }
  // The lists, each read from its sub-dictionary when first asked for and published
  // only once complete.
  PDFNamedObjectList& Fonts() { return List(fonts_, u"Font", u"FNT", u"Subtype", true); }
  PDFNamedObjectList& XObjects() { return List(xObjects_, u"XObject", u"O", u"Subtype", false); }
  PDFNamedObjectList& ColorSpaces() {
    return List(colorSpaces_, u"ColorSpace", u"CS", u"Subtype", true);
  }
  PDFNamedObjectList& Shadings() { return List(shadings_, u"Shading", u"S", u"Subtype", true); }
  PDFNamedObjectList& Patterns() { return List(patterns_, u"Pattern", u"Ptrn", u"Subtype", true); }
  PDFNamedObjectList& GraphicsStateParametersList() {
    return List(graphicsStates_, u"ExtGState", u"P", u"Type", true);
  }

  // Lookups in the own list, then in the parent's resources; null when absent.
  PDFCustomFont* GetFont(core::StringView name);
  PDFGraphicsStateParameters* GetGraphicsStateParameters(core::StringView name);
  PDFObject* GetXObject(core::StringView name);
  PDFObject* GetColorSpace(core::StringView name);
  PDFObject* GetPattern(core::StringView name);
  PDFObject* GetShading(core::StringView name);
  // Marked-content property lists are not modelled: always null.
  PDFObject* GetProperties(core::StringView name) {
    (void)name;
    return nullptr;
  }
  // The resources of the page whose page data these are, or of the page list; null for
  // resources the repository shares.
  PDFResources* GetParentResources() const;

  // The new name of the object, or empty when an object of its number is listed.
  core::String AddFont(PDFObject* font) { return Fonts().Add(font); }
  core::String AddGraphicsStateParameters(PDFObject* parameters) {
    return GraphicsStateParametersList().Add(parameters);
  }
  core::String AddPattern(PDFObject* pattern) { return Patterns().Add(pattern); }
  core::String AddXObject(PDFObject* xObject) { return XObjects().Add(xObject); }

  // Releases the lists when nothing else uses the resources (a count of 1, or 2 for
  // resources the repository shares); they are read again on next use.
  void Pack(bool shared);

  // "Type", "ProcSet", then each list that is not empty, inline.
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  PDFNamedObjectList& List(Ref<PDFNamedObjectList>& field, const char16_t* typeName,
                           const char16_t* prefix, const char16_t* kindKey, bool readAllDeferred);

  std::recursive_mutex lock_;
  Ref<PDFDictionary> dictionary_;
  Ref<PDFNamedObjectList> fonts_;
  Ref<PDFNamedObjectList> xObjects_;
  Ref<PDFNamedObjectList> colorSpaces_;
  Ref<PDFNamedObjectList> shadings_;
  Ref<PDFNamedObjectList> patterns_;
  Ref<PDFNamedObjectList> graphicsStates_;
};

}  // namespace qv::pdf
