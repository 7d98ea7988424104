// The font factory: the font class of each subtype name, and fonts made from their
// dictionaries (a Type 0 font as its descendant's class).
#pragma once

#include "core/strings.h"
#include "pdf/objects/containers.h"
#include "pdf/objects/referenced_object.h"

namespace qv::pdf {

class PDFCustomFont;
class PDFDictionary;
class PDFObject;

using PDFFontClass = Ref<PDFCustomFont> (*)(PDFObject* parent);

// The registry of font classes by subtype name (first registration wins), filled once on
// first use with TrueType, Type1, MMType1, Type3, CIDFontType0 and CIDFontType2.
class PDFFontFactory {
 public:
  static PDFFontFactory& Instance();
  bool Register(core::StringView key, PDFFontClass cls) { return classes_.Register(key, cls); }
  void UnregisterClass(core::StringView key) { classes_.UnregisterClass(key); }
  bool TryGetClass(core::StringView key, PDFFontClass& cls) const {
    return classes_.TryGetClass(key, cls);
  }
  // The font of a font dictionary, read: the class of its "Subtype" (a Type 0 font's
  // descendant's); an unknown subtype, or a Type 0 font without one descendant, gives the
  // unknown font.
  Ref<PDFCustomFont> CreateFont(PDFObject* parent, PDFDictionary& dictionary) const;

 private:
  PDFFontFactory();
  PDFFactory<PDFFontClass> classes_;
};

}  // namespace qv::pdf
