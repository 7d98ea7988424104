// Document information and XMP metadata.
#include "pdf/model/document_information.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"
#include "platform/storage/xml_document.h"
#include "platform/text/time_zone.h"

namespace qv::pdf {

void PDFDocumentInformation::SetText(core::String& field, core::StringView value) {
  if (field == value) return;
  field = core::String(value);
  DataChanged();
}

void PDFDocumentInformation::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
  author_ = dictionary.GetTextString(u"Author");
  application_ = dictionary.GetTextString(u"Creator");
  keywords_ = dictionary.GetTextString(u"Keywords");
  producer_ = dictionary.GetTextString(u"Producer");
  subject_ = dictionary.GetTextString(u"Subject");
  title_ = dictionary.GetTextString(u"Title");
  creationDate_ = dictionary.GetDate(u"CreationDate");
  modificationDate_ = dictionary.GetDate(u"ModDate");
}

void PDFDocumentInformation::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  // What the file says about itself stays as read: only the time of this change and the
  // program that made it are new. A document that was not read from a file is created now.
  modificationDate_ = core::DateTimeNow();
  if (creationDate_ == kNotSetDate && !dictionary_) creationDate_ = modificationDate_;
  producer_ = kDocumentInformationProducer;
  const std::pair<const char16_t*, const core::String*> texts[] = {
      {u"Author", &author_},     {u"Creator", &application_}, {u"Keywords", &keywords_},
      {u"Producer", &producer_}, {u"Subject", &subject_},     {u"Title", &title_}};
  // An entry the file held empty is written empty again.
  for (const auto& [key, text] : texts) {
    if (!text->empty())
      dictionary.Add(key, core::StringView(*text));
    else if (dictionary_ && dictionary_->Contains(key))
      dictionary.Add(key, new PDFString(core::String()));
  }
  // A creation date read goes back byte for byte, below, with the keys the model does not
  // read.
  const bool creationAsRead = dictionary_ && dictionary_->Contains(u"CreationDate");
  if (!creationAsRead) dictionary.AddDate(u"CreationDate", creationDate_);
  dictionary.AddDate(u"ModDate", modificationDate_);
  // Keys of the file's dictionary the model does not read ("Trapped", custom keys).
  auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
  if (!dictionary_ || !repository) return;
  if (creationAsRead)
    PDFFileValueObject::AddOtherValuesAsRead(
        helper, *repository, *dictionary_, dictionary,
        {u"Author", u"Creator", u"Keywords", u"Producer", u"Subject", u"Title", u"ModDate"});
  else
    PDFFileValueObject::AddOtherValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                             {u"Author", u"Creator", u"Keywords", u"Producer",
                                              u"Subject", u"Title", u"CreationDate", u"ModDate"});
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

namespace metadata_detail {

constexpr char16_t kXmpMetaNamespace[] = u"adobe:ns:meta/";
constexpr char16_t kRdfNamespace[] = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr char16_t kDublinCoreNamespace[] = u"http://purl.org/dc/elements/1.1/";
constexpr char16_t kPdfNamespace[] = u"http://ns.adobe.com/pdf/1.3/";
constexpr char16_t kXmpNamespace[] = u"http://ns.adobe.com/xap/1.0/";

// The properties the information sets, in the order they are written.
constexpr const char16_t* kInformationProperties[] = {
    u"xmp:CreateDate", u"xmp:CreatorTool", u"xmp:ModifyDate", u"pdf:Producer", u"pdf:Keywords",
    u"dc:creator",     u"dc:description",  u"dc:title",       u"dc:format"};

// A local date-time as universal time with milliseconds and "Z".
core::String XmpDate(double local) {
  const double universal = local - platform::text::LocalUtcOffsetMinutes(local) / 1440.0;
  const core::DateTimeParts p = core::DecodeDateTime(universal);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", p.Year, p.Month, p.Day,
                p.Hour, p.Minute, p.Second, p.Millisecond);
  return core::U16(text);
}

}  // namespace metadata_detail

void PDFMetadata::Update(const PDFDocumentInformation& information) {
  namespace md = metadata_detail;
  using platform::storage::XmlElement;
  // A packet that does not parse is written back as it was read.
  if (!data_.empty() && !packet_) return;
  if (!packet_) packet_ = platform::storage::XmlDocument::Create();
  XmlElement root = packet_->DocumentElement();
  if (!root || root.Name() != u"x:xmpmeta") {
    root = packet_->CreateRoot(u"x:xmpmeta");
    root.SetAttribute(u"xmlns:x", md::kXmpMetaNamespace);
    root.SetAttribute(u"x:xmptk", u"XMP Core 5.5.0");
  }
  XmlElement rdf = root.Child(u"rdf:RDF");
  if (!rdf) {
    rdf = root.AddChild(u"rdf:RDF");
    rdf.SetAttribute(u"xmlns:rdf", md::kRdfNamespace);
  }
  std::vector<XmlElement> descriptions;
  for (const XmlElement& child : rdf.Children())
    if (child.Name() == u"rdf:Description") descriptions.push_back(child);
  if (descriptions.empty()) {
    descriptions.push_back(rdf.AddChild(u"rdf:Description"));
    descriptions.back().SetAttribute(u"rdf:about", u"");
  }
  // Earlier values of the properties go, as elements or as attributes, wherever they
  // stand; the rest of the packet stays.
  for (const XmlElement& description : descriptions) {
    for (const char16_t* property : md::kInformationProperties) {
      description.RemoveAttribute(property);
      for (const XmlElement& child : description.Children())
        if (child.Name() == property) child.Remove();
    }
  }
  const XmlElement target = descriptions.front();
  target.SetAttribute(u"xmlns:dc", md::kDublinCoreNamespace);
  target.SetAttribute(u"xmlns:pdf", md::kPdfNamespace);
  target.SetAttribute(u"xmlns:xmp", md::kXmpNamespace);
  const auto text = [&](const char16_t* name, core::StringView value) {
    if (!value.empty()) target.AddChild(name).SetText(value);
  };
  const auto list = [&](const char16_t* name, const char16_t* kind, core::StringView value) {
    if (value.empty()) return;
    const XmlElement item = target.AddChild(name).AddChild(kind).AddChild(u"rdf:li");
    if (core::StringView(kind) == u"rdf:Alt") item.SetAttribute(u"xml:lang", u"x-default");
    item.SetText(value);
  };
  if (information.CreationDate() != kNotSetDate)
    text(u"xmp:CreateDate", md::XmpDate(information.CreationDate()));
  text(u"xmp:CreatorTool", information.Application());
  if (information.ModificationDate() != kNotSetDate)
    text(u"xmp:ModifyDate", md::XmpDate(information.ModificationDate()));
  text(u"pdf:Producer", information.Producer());
  text(u"pdf:Keywords", information.Keywords());
  list(u"dc:creator", u"rdf:Seq", information.Author());
  list(u"dc:description", u"rdf:Alt", information.Subject());
  list(u"dc:title", u"rdf:Alt", information.Title());
  text(u"dc:format", u"application/pdf");

  static constexpr char kHeader[] =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\r\n";
  static constexpr char kFooter[] = "\r\n<?xpacket end=\"w\"?>";
  const std::vector<uint8_t> body = packet_->SaveRoot();
  data_.assign(kHeader, kHeader + sizeof kHeader - 1);
  data_.insert(data_.end(), body.begin(), body.end());
  data_.insert(data_.end(), kFooter, kFooter + sizeof kFooter - 1);
  DataChanged();
}

}  // namespace qv::pdf
