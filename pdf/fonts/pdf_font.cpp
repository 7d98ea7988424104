// The CID system info of the PDF font classes.
#include "pdf/fonts/pdf_font.h"

#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

void PDFCIDSystemInfo::ReadDictionary(PDFDictionary& dictionary) {
  Registry = dictionary.GetString(u"Registry");
  Ordering = dictionary.GetString(u"Ordering");
  Supplement = dictionary.GetInteger(u"Supplement", 0);
}

void PDFCIDSystemInfo::Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  dictionary.Add(u"Registry", MakeRef<PDFString>(Registry));
  dictionary.Add(u"Ordering", MakeRef<PDFString>(Ordering));
  dictionary.Add(u"Supplement", MakeRef<PDFInteger>(Supplement));
}

}  // namespace qv::pdf
