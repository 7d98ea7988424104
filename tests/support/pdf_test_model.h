// A small PDF document of test model objects (catalog, page tree, pages showing text
// in Helvetica, a shared font, an information dictionary) and a document writer for
// it, for the PDF model tests and benchmarks.
#pragma once

#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/document_information.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writer.h"
#include "pdf/model/document_writing_context.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf::test {

// A model object whose written form is a stream of the given bytes.
class TestStream : public PDFObject {
 public:
  TestStream(PDFObject* parent, std::string bytes) : PDFObject(parent), bytes_(std::move(bytes)) {}
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override {
    Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
    dictionary->SetStreamData(
        std::span(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()));
    return dictionary;
  }

 private:
  std::string bytes_;
};

class TestFont : public PDFObject {
 public:
  using PDFObject::PDFObject;
  core::String GetTypeName() const override { return u"Font"; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override {
    PDFObject::Write(helper, dictionary);
    dictionary.AddName(u"Subtype", u"Type1");
    dictionary.AddName(u"BaseFont", u"Helvetica");
    dictionary.AddName(u"Encoding", u"WinAnsiEncoding");
  }
};

// A font list: each entry is written through the context, which may rename it.
class TestFontList : public PDFObject {
 public:
  using PDFObject::PDFObject;
  core::String GetTypeName() const override { return kPDFFontsTypeName; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override {
    for (const auto& [name, font] : fonts)
      helper.Context()->AddResourceReference(dictionary, font.get(), name, GetTypeName());
  }
  std::vector<std::pair<core::String, Ref<PDFObject>>> fonts;
};

class TestPages;

class TestPage : public PDFObject {
 public:
  TestPage(PDFObject* parent, PDFObject* font, std::string content)
      : PDFObject(parent),
        fonts_(MakeRef<TestFontList>(this)),
        contents_(MakeRef<TestStream>(this, std::move(content))) {
    fonts_->fonts.emplace_back(u"F1", font);
  }
  core::String GetTypeName() const override { return u"Page"; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override {
    PDFObject::Write(helper, dictionary);
    dictionary.AddReference(u"Parent", parent_);
    dictionary.Add(u"MediaBox", PDFRectangle(0, 0, 612, 792), false);
    Ref<PDFWriterDictionary> resources = helper.CreateDictionary();
    resources->AddInline(u"Font", fonts_.get());
    dictionary.Add(u"Resources", resources.get());
    dictionary.AddReference(u"Contents", contents_.get());
    for (const auto& [key, value] : extra) dictionary.Add(key, value.get());
  }
  // Further entries written as they are.
  std::vector<std::pair<core::String, Ref<PDFBase>>> extra;
  TestFontList& Fonts() { return *fonts_; }

 private:
  Ref<TestFontList> fonts_;
  Ref<TestStream> contents_;
};

class TestPages : public PDFObject {
 public:
  using PDFObject::PDFObject;
  core::String GetTypeName() const override { return u"Pages"; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override {
    PDFObject::Write(helper, dictionary);
    Ref<PDFWriterArray> kids = helper.CreateArray();
    for (const Ref<TestPage>& page : pages) kids->AddReference(page.get());
    dictionary.Add(u"Kids", kids.get());
    dictionary.Add(u"Count", static_cast<int32_t>(pages.size()));
  }
  std::vector<Ref<TestPage>> pages;
};

class TestCatalog : public PDFObject {
 public:
  explicit TestCatalog(PDFObject* parent) : PDFObject(parent), pages(MakeRef<TestPages>(this)) {}
  core::String GetTypeName() const override { return u"Catalog"; }
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override {
    PDFObject::Write(helper, dictionary);
    dictionary.AddReference(u"Pages", pages.get());
  }
  Ref<TestPages> pages;
};

class TestInfo : public PDFObject {
 public:
  using PDFObject::PDFObject;
  void Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) override {
    dictionary.Add(u"Title", title);
    dictionary.Add(u"Producer", u"QV Office");
    for (const auto& [key, value] : extra) dictionary.Add(key, value.get());
  }
  core::String title;
  std::vector<std::pair<core::String, Ref<PDFBase>>> extra;
};

// A document of pages showing a line of text each in one shared Helvetica font.
struct TestDocument {
  Ref<PDFDocumentRepository> repository = MakeRef<PDFDocumentRepository>();
  Ref<TestInfo> info = MakeRef<TestInfo>(repository->Parent());
  Ref<TestCatalog> catalog = MakeRef<TestCatalog>(repository->Parent());
  Ref<TestFont> font = MakeRef<TestFont>(repository->Parent());

  TestPage& AddPage(std::string_view text) {
    std::string content = "BT /F1 24 Tf 72 700 Td (";
    content += text;
    content += ") Tj ET";
    catalog->pages->pages.push_back(MakeRef<TestPage>(catalog->pages.get(), font.get(), content));
    return *catalog->pages->pages.back();
  }
};

// Writes a test document: information first, then the catalog, as the document writer
// registers its roots.
class TestDocumentWriter : public PDFDocumentCustomWriter {
 public:
  TestDocumentWriter(core::Stream* stream, TestDocument& document,
                     PDFEncryptionInfoPtr encryption = nullptr)
      : PDFDocumentCustomWriter(stream, std::move(encryption)), document_(document) {}

 protected:
  void WriteHeader() override { WriteStandardHeader(u"1.7"); }
  void RegisterRootObjects() override {
    RegisterObject(document_.info.get());
    RegisterObject(document_.catalog.get());
  }
  void FillTrailer(PDFWriterDictionary& trailer) override {
    trailer.Add(u"Size", WriteObjectList().Count() + 1);
    trailer.AddReference(u"Info", document_.info.get());
    trailer.AddReference(u"Root", document_.catalog.get());
    auto id = MakeRef<PDFArray>();
    id->Add(MakeRef<PDFSpecialBytes>(PDFBytesArray{0x01, 0x23, 0x45, 0x67}).get());
    id->Add(MakeRef<PDFSpecialBytes>(PDFBytesArray{0x89, 0xAB, 0xCD, 0xEF}).get());
    trailer.Add(u"ID", id.get());
  }

 private:
  TestDocument& document_;
};

// Writes a loaded document's model: the catalog with its page list and pages, and what
// they keep as read.
class TestModelWriter : public PDFDocumentCustomWriter {
 public:
  TestModelWriter(core::Stream* stream, PDFDocument& document)
      : PDFDocumentCustomWriter(stream, nullptr), document_(document) {}

 protected:
  void WriteHeader() override { WriteStandardHeader(u"1.7"); }
  void RegisterRootObjects() override {
    RegisterObject(&document_.DocumentInformation());
    RegisterObject(document_.Catalog());
  }
  void FillTrailer(PDFWriterDictionary& trailer) override {
    trailer.Add(u"Size", WriteObjectList().Count() + 1);
    trailer.AddReference(u"Info", &document_.DocumentInformation());
    trailer.AddReference(u"Root", document_.Catalog());
  }

 private:
  PDFDocument& document_;
};

// The saved file of a loaded document's model, its objects packed into object streams
// when asked.
inline std::string SaveModel(PDFDocument& document, bool objectStreams = false) {
  core::MemoryStream stream;
  {
    TestModelWriter writer(&stream, document);
    writer.SetUsesObjectStreams(objectStreams);
    writer.Write();
  }
  return std::string(stream.Data().begin(), stream.Data().end());
}

}  // namespace qv::pdf::test
