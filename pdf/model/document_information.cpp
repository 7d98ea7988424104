// Document information and XMP metadata.
#include "pdf/model/document_information.h"

#include "core/date_time.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"
#include "platform/storage/xml_document.h"

namespace qv::pdf {

void PDFDocumentInformation::SetText(core::String& field, core::StringView value) {
  if (field == value) return;
  field = core::String(value);
  DataChanged();
}

void PDFDocumentInformation::ReadDictionary(PDFDictionary& dictionary) {
  author_ = dictionary.GetTextString(u"Author");
  application_ = dictionary.GetTextString(u"Creator");
  keywords_ = dictionary.GetTextString(u"Keywords");
  producer_ = dictionary.GetTextString(u"Producer");
  subject_ = dictionary.GetTextString(u"Subject");
  title_ = dictionary.GetTextString(u"Title");
  creationDate_ = dictionary.GetDate(u"CreationDate");
  modificationDate_ = dictionary.GetDate(u"ModDate");
}

void PDFDocumentInformation::Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  creationDate_ = modificationDate_ = core::DateTimeNow();
  const std::pair<const char16_t*, const core::String*> texts[] = {
      {u"Author", &author_},     {u"Creator", &application_}, {u"Keywords", &keywords_},
      {u"Producer", &producer_}, {u"Subject", &subject_},     {u"Title", &title_}};
  for (const auto& [key, text] : texts)
    if (!text->empty()) dictionary.Add(key, core::StringView(*text));
  dictionary.AddDate(u"CreationDate", creationDate_);
  dictionary.AddDate(u"ModDate", modificationDate_);
}

PDFMetadata::PDFMetadata(PDFObject* parent) : PDFObject(parent) {}

PDFMetadata::~PDFMetadata() = default;

void PDFMetadata::Clear() {
  data_.clear();
  packet_.reset();
}

void PDFMetadata::ReadData(PDFStream* stream) {
  Clear();
  if (!stream) return;
  data_ = stream->UncompressedData();
  try {
    packet_ = platform::storage::XmlDocument::Parse(data_, u"Metadata");
  } catch (const platform::storage::XmlException&) {
    // Not well-formed: the document still opens; the bytes are kept to write back.
    packet_.reset();
  }
}

Ref<PDFBase> PDFMetadata::CreateValue(PDFWriterHelper& helper) {
  Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
  PDFObject::Write(helper, *dictionary);
  dictionary->AddName(u"Subtype", u"XML");
  dictionary->SetStreamData(data_, false, helper.EncryptMetadata());
  return dictionary;
}

}  // namespace qv::pdf
