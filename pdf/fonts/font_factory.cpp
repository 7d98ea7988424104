// The font factory.
#include "pdf/fonts/font_factory.h"

#include "pdf/fonts/pdf_font.h"
#include "pdf/objects/dictionary.h"

namespace qv::pdf {

namespace font_factory_detail {

// Gives each font class a creator of the same signature, so the factory can store them all under
// their names.
template <typename T>
Ref<PDFCustomFont> CreateFontOf(PDFObject* parent) {
  return MakeRef<T>(parent);
}

}  // namespace font_factory_detail

// "Type0" is left out on purpose of the lookup: CreateFont replaces it with the subtype of the
// descendant font.
PDFFontFactory::PDFFontFactory() {
  namespace ffc = font_factory_detail;
  Register(u"TrueType", ffc::CreateFontOf<PDFTrueTypeFont>);
  Register(u"Type1", ffc::CreateFontOf<PDFType1Font>);
  Register(u"MMType1", ffc::CreateFontOf<PDFMMType1Font>);
  Register(u"Type3", ffc::CreateFontOf<PDFType3Font>);
  Register(u"CIDFontType0", ffc::CreateFontOf<PDFCIDType0Font>);
  Register(u"CIDFontType2", ffc::CreateFontOf<PDFCIDType2Font>);
}

PDFFontFactory& PDFFontFactory::Instance() {
  static PDFFontFactory instance;
  return instance;
}

Ref<PDFCustomFont> PDFFontFactory::CreateFont(PDFObject* parent, PDFDictionary& dictionary) const {
  core::String key = dictionary.GetString(u"Subtype");
  if (key == u"Type0") {
    // A composite font is created as its descendant's class, so Type0 over CIDFontType2 gives a
    // PDFCIDType2Font. Without a descendant the key is empty.
    const PDFDictionary* descendant = PDFType0Font::GetDictionary(dictionary);
    key = descendant ? descendant->GetString(u"Subtype") : core::String();
  }
  PDFFontClass cls = nullptr;
  // The key can still be "Type0" if the descendant names it; that and any unregistered subtype
  // give a PDFUnknownFont, so font is set before Read.
  Ref<PDFCustomFont> font = key != u"Type0" && TryGetClass(key, cls)
                                ? cls(parent)
                                : Ref<PDFCustomFont>(MakeRef<PDFUnknownFont>(parent));
  font->Read(&dictionary);
  return font;
}

}  // namespace qv::pdf
