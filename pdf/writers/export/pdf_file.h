// The in-memory PDF document of the export writer: the object model every written object
// derives from, the catalog with its page tree and shared resources, document information,
// the font base and the file that saves it all as one PDF 1.4 file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/writers/export/pdf_writer.h"
#include "platform/fonts/font.h"

namespace qv::core {
class Stream;
}

namespace qv::pdf {

class PSPDFObjectList;
class PSPDFLength;
class PSPDFFile;
class PSPDFCatalog;
class PSPDFPage;
class PSPDFPageContent;
class PSPDFFontList;
class PSPDFImageList;
class PSPDFPatternList;
class PSPDFSecurityOptions;
class PSPDFSignatureOptions;
class PSPDFSignature;
class PSPDFGraphicInfo;

// Base of every written object. Its number is assigned just before writing; an object
// with a stream lists a length object right after itself.
class PSPDFCustomObject {
 public:
  PSPDFCustomObject();
  virtual ~PSPDFCustomObject();
  PSPDFCustomObject(const PSPDFCustomObject&) = delete;
  PSPDFCustomObject& operator=(const PSPDFCustomObject&) = delete;

  virtual PSPDFStreamType GetStreamType() const { return PSPDFStreamType::pstNone; }
  virtual void BeginStream(PSPDFWriter& writer);
  virtual void BeginObject(PSPDFWriter& writer);
  virtual void EndObject(PSPDFWriter& writer);
  virtual void WriteStreamContent(PSPDFWriter&) {}
  virtual void WriteStreamParams(PSPDFWriter& writer);
  virtual void WriteParams(PSPDFWriter&) {}
  virtual void PopulateExportList(PSPDFObjectList& list);
  virtual void SaveTo(PSPDFWriter& writer);
  // The encryption dictionary answers true; the trailer refers to it.
  virtual bool IsEncryptInfo() const { return false; }

  int32_t Index() const { return index_; }
  void SetIndex(int32_t index) { index_ = index; }
  PSPDFLength* ContentStreamLength() const { return contentStreamLength_.get(); }

 protected:
  std::unique_ptr<PSPDFLength> contentStreamLength_;
  int32_t index_ = 0;
};

// An object with "/Type" and "/Subtype" entries (values with their leading slash).
class PSPDFObject : public PSPDFCustomObject {
 public:
  virtual std::string GetSubType() const { return {}; }
  virtual std::string GetType() const { return {}; }
  void WriteParams(PSPDFWriter& writer) override;
};

// A list of objects that owns them or not, as its creator says. An object is held once.
class PSPDFObjectList {
 public:
  explicit PSPDFObjectList(bool ownsObjects) : ownsObjects_(ownsObjects) {}
  virtual ~PSPDFObjectList();
  PSPDFObjectList(const PSPDFObjectList&) = delete;
  PSPDFObjectList& operator=(const PSPDFObjectList&) = delete;

  void Add(PSPDFCustomObject* object);
  bool Contains(const PSPDFCustomObject* object) const { return members_.count(object) != 0; }
  // Removes the item at index (freeing it when the list owns it).
  void Delete(size_t index);
  void Clear();
  size_t Count() const { return items_.size(); }
  PSPDFCustomObject* Item(size_t index) const { return items_[index]; }
  void PopulateExportList(PSPDFObjectList& list);
  void SaveTo(PSPDFWriter& writer);

 private:
  std::vector<PSPDFCustomObject*> items_;
  std::unordered_set<const PSPDFCustomObject*> members_;
  bool ownsObjects_;
};

// A stream's length: a bare integer object.
class PSPDFLength : public PSPDFCustomObject {
 public:
  int64_t Length() const { return length_; }
  void SetLength(int64_t v) { length_ = v; }
  void SaveTo(PSPDFWriter& writer) override;

 private:
  int64_t length_ = 0;
};

class PSPDFDocumentInfo : public PSPDFCustomObject {
 public:
  core::String Title, Author, Subject, Producer, Keywords, Creator;
  double Created = 0;  // 0 = not set
  void WriteParams(PSPDFWriter& writer) override;
};

// Base of the fonts of the export writer. Its resource name "F<n>" is fixed when it is made.
class PSPDFCustomFont : public PSPDFObject {
 public:
  PSPDFCustomFont(PSPDFFontList& owner, const platform::fonts::Font& font, bool embed);

  std::string GetType() const override { return "/Font"; }
  virtual bool CanEncodeText(char16_t c) = 0;
  bool CanEncodeText(core::StringView text);
  // Whether the font is the platform font's face (name compared without case).
  virtual bool Compare(const platform::fonts::Font& font) const;
  // A platform font with this font's charset, style and family.
  virtual std::unique_ptr<platform::fonts::Font> CreateFont() const;
  // The font's name as written: BaseFontName with its blanks, delimiters and other bytes
  // escaped.
  std::string EncodeFontName() const;
  // The font's name in UTF-8 with its style (",Bold", ",Italic", ",BoldItalic").
  virtual std::string BaseFontName() const;
  // The string operand (a literal or hexadecimal PDF string) of the text.
  virtual std::string EncodeText(core::StringView text) = 0;
  // The advance of the text in thousandths of an em.
  virtual double TextWidth(core::StringView text) = 0;
  void WriteParams(PSPDFWriter& writer) override;

  int32_t Charset() const { return charset_; }
  int32_t CodePage() const;
  bool Embed() const { return embed_; }
  const core::String& FamilyName() const { return familyName_; }
  const std::string& Name() const { return name_; }
  platform::fonts::FontStyles Style() const { return style_; }
  bool Used() const { return used_; }
  void SetUsed(bool v) { used_ = v; }
  PSPDFFontList& Owner() const { return owner_; }

 protected:
  // A composite font's entries: "/Encoding /Identity-H", then, with a descendant font, the
  // "/DescendantFonts" naming it and the "/ToUnicode" map.
  static void AddCompositeEntries(PSPDFWriter& writer, const PSPDFCustomObject* descendant,
                                  const PSPDFCustomObject* toUnicode);
  PSPDFFontList& owner_;
  int32_t charset_;
  bool embed_;
  core::String familyName_;
  std::string name_;
  platform::fonts::FontStyles style_;
  bool used_ = false;
};

// The charset a platform font stands for: the default charset (1) becomes the system's (0).
int32_t PSPDFFontCharset(const platform::fonts::Font& font);

class PSPDFFontList : public PSPDFObjectList {
 public:
  PSPDFFontList() : PSPDFObjectList(true) {}
  // The font that matches the platform font, else a new one: composite when allowed and the
  // font supports it, else simple TrueType.
  PSPDFCustomFont* Add(const platform::fonts::Font& font, bool compositeAllowed, bool embed);
  // Appends a font made by the caller (the list owns it).
  PSPDFCustomFont* Append(std::unique_ptr<PSPDFCustomFont> font);
  PSPDFCustomFont* FindFont(const platform::fonts::Font& font) const;
  void RemoveUnusedFonts();
  PSPDFCustomFont* GetItem(size_t index) const;
};

// One resource dictionary for every page: fonts, images and patterns.
class PSPDFResources : public PSPDFCustomObject {
 public:
  explicit PSPDFResources(PSPDFCatalog& catalog);
  ~PSPDFResources() override;
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;
  // Adds the picture once (an equal one already listed is reused) and returns its image
  // index; -1 when it cannot be added, and then nothing is to be drawn. A picture that
  // cannot be added is kept with why, and an equal one drawn again only adds its page.
  int32_t AddImage(std::unique_ptr<PSPDFGraphicInfo> info);
  struct PictureLeftOut {
    std::unique_ptr<PSPDFGraphicInfo> Info;
    bool Svg = false;
    core::String Reason;
    std::vector<int32_t> Pages;  // the document's page numbers, each once, in the order met
  };
  const std::vector<PictureLeftOut>& PicturesLeftOut() const { return picturesLeftOut_; }
  void ForgetPicturesLeftOut();
  PSPDFFontList& FontList() const { return *fontList_; }
  PSPDFImageList& ImageList() const { return *imageList_; }
  PSPDFPatternList& Patterns() const { return *patterns_; }
  PSPDFCatalog& Catalog() const { return catalog_; }

 private:
  PSPDFCatalog& catalog_;
  std::unique_ptr<PSPDFFontList> fontList_;
  std::unique_ptr<PSPDFImageList> imageList_;
  std::unique_ptr<PSPDFPatternList> patterns_;
  std::vector<PictureLeftOut> picturesLeftOut_;
};

class PSPDFPageList : public PSPDFObject {
 public:
  explicit PSPDFPageList(PSPDFCatalog& catalog) : catalog_(catalog), list_(true) {}
  std::string GetType() const override { return "/Pages"; }
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;
  int32_t PageCount() const { return static_cast<int32_t>(list_.Count()); }
  PSPDFPage* Page(size_t index) const;
  PSPDFPage* Add();
  void Clear() { list_.Clear(); }
  PSPDFCatalog& Catalog() const { return catalog_; }

 private:
  PSPDFCatalog& catalog_;
  PSPDFObjectList list_;
};

class PSPDFPage : public PSPDFObject {
 public:
  explicit PSPDFPage(PSPDFPageList& parent);
  ~PSPDFPage() override;
  std::string GetType() const override { return "/Page"; }
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;

  PSPDFPageContent& Content() const { return *content_; }
  int32_t PageWidth() const { return pageWidth_; }
  int32_t PageHeight() const { return pageHeight_; }
  void SetPageWidth(int32_t v) { pageWidth_ = v; }
  void SetPageHeight(int32_t v) { pageHeight_ = v; }
  core::Rect PageBounds() const { return {0, 0, pageWidth_, pageHeight_}; }
  PSPDFResources& PageResources() const;
  PSPDFObjectList& AnnotationList() { return annotationList_; }
  PSPDFPageList& Parent() const { return parent_; }

 private:
  PSPDFPageList& parent_;
  std::unique_ptr<PSPDFPageContent> content_;
  int32_t pageWidth_ = 612;
  int32_t pageHeight_ = 792;
  PSPDFObjectList annotationList_{false};
};

// An invisible annotation: printed, locked, with an empty rectangle.
class PSPDFCustomAnnotation : public PSPDFObject {
 public:
  std::string GetType() const override { return "/Annot"; }
  void WriteParams(PSPDFWriter& writer) override;
};

// A form field; its type ("/Sig", ...) is the subclass's.
class PSPDFCustomField : public PSPDFObject {
 public:
  explicit PSPDFCustomField(core::String name) : name_(std::move(name)) {}
  // The field's entries in its widget: "/FT" and "/T".
  virtual void WriteFieldParams(PSPDFWriter& writer);
  const core::String& Name() const { return name_; }

 private:
  core::String name_;
};

// The widget of a field on a page; it owns the field and lists it after itself.
class PSPDFWidgetAnnotation : public PSPDFCustomAnnotation {
 public:
  PSPDFWidgetAnnotation(PSPDFPage& page, std::unique_ptr<PSPDFCustomField> field);
  ~PSPDFWidgetAnnotation() override;
  std::string GetSubType() const override { return "/Widget"; }
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;
  PSPDFCustomField& Field() const { return *field_; }

 private:
  PSPDFPage& page_;
  std::unique_ptr<PSPDFCustomField> field_;
};

// The interactive form that carries a signature field; written only for a signed file.
class PSPDFAcroForm : public PSPDFObject {
 public:
  PSPDFAcroForm() : fieldList_(true) {}
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;
  PSPDFObjectList& FieldList() { return fieldList_; }

 private:
  PSPDFObjectList fieldList_;
};

class PSPDFCatalog : public PSPDFObject {
 public:
  explicit PSPDFCatalog(PSPDFFile& parent);
  ~PSPDFCatalog() override;
  std::string GetType() const override { return "/Catalog"; }
  void PopulateExportList(PSPDFObjectList& list) override;
  void WriteParams(PSPDFWriter& writer) override;
  // Makes the signature field with its widget on the first page; a certificate naming no
  // signature algorithm leaves the file unsigned. Throws PSPDFException for a document
  // without pages (signing itself fails the save when the signer fails).
  void AddSignature();
  // Fills the signature's placeholders in the written file (nothing without a signature).
  void WriteSignature(PSPDFWriter& writer);
  // The signature of this save, or null (its field owns it).
  PSPDFSignature* Signature() const { return signature_; }
  void ForgetSignature() { signature_ = nullptr; }

  PSPDFFile& Parent() const { return parent_; }
  PSPDFPageList& PageList() const { return *pageList_; }
  PSPDFResources& Resources() const { return *resources_; }
  PSPDFAcroForm& AcroForm() const { return *acroForm_; }

 private:
  PSPDFFile& parent_;
  std::unique_ptr<PSPDFPageList> pageList_;
  std::unique_ptr<PSPDFResources> resources_;
  std::unique_ptr<PSPDFAcroForm> acroForm_;
  PSPDFSignature* signature_ = nullptr;
};

// The document being exported, filled page by page and saved once.
class PSPDFFile {
 public:
  PSPDFFile();
  virtual ~PSPDFFile();
  PSPDFFile(const PSPDFFile&) = delete;
  PSPDFFile& operator=(const PSPDFFile&) = delete;

  PSPDFPage* AddPage();
  PSPDFCustomFont* AddFont(const platform::fonts::Font& font);
  void Reset();
  void SaveToStream(core::Stream& stream);
  // Writes a temporary file beside the target and renames it over the target only when
  // the whole save succeeded, so a failed export keeps the previous file.
  void SaveToFile(const core::String& fileName);

  bool CompressStreams() const { return compressStreams_; }
  void SetCompressStreams(bool v) { compressStreams_ = v; }
  bool EmbedFonts() const { return embedFonts_; }
  void SetEmbedFonts(bool v) { embedFonts_ = v; }
  int32_t JPEGQuality() const { return jpegQuality_; }
  void SetJPEGQuality(int32_t v);
  bool UseCIDFonts() const { return useCIDFonts_; }
  void SetUseCIDFonts(bool v) { useCIDFonts_ = v; }
  bool UseJPEGCompression() const { return useJPEGCompression_; }
  void SetUseJPEGCompression(bool v) { useJPEGCompression_ = v; }
  PSPDFSecurityOptions& SecurityOptions() const { return *securityOptions_; }
  void SetSecurityOptions(const PSPDFSecurityOptions& v);
  PSPDFSignatureOptions& SignatureOptions() const { return *signatureOptions_; }
  void SetSignatureOptions(const PSPDFSignatureOptions& v);
  PSPDFCatalog& Catalog() const { return *catalog_; }
  PSPDFDocumentInfo& DocumentInfo() const { return *documentInfo_; }
  PSPDFFontList& FontList() const;
  // True when the signature options are enabled and hold a certificate.
  bool IsSignatureEnabled() const;
  // What the export left out of the file and why, for the caller to show; Reset forgets
  // them. The texts added come first, each once, then one text for each picture left out
  // and why with the pages it is on (equal texts listed once).
  const std::vector<core::String>& Warnings() const;
  void AddWarning(core::String text);
  // The document's number of the page being drawn, for the warnings (0: its place in the
  // file, as when pages are added directly).
  int32_t DrawnPageNumber() const { return drawnPageNumber_; }
  void SetDrawnPageNumber(int32_t v) { drawnPageNumber_ = v; }

 protected:
  virtual std::unique_ptr<PSPDFEncryptCustomHelper> CreateEncryptHelper();
  virtual std::unique_ptr<PSPDFObjectList> CreateExportList();
  virtual std::unique_ptr<PSPDFWriter> CreateWriter(core::Stream& stream,
                                                    PSPDFEncryptCustomHelper* helper);
  virtual void AssignObjectNumbers(PSPDFObjectList& list);

 private:
  std::unique_ptr<PSPDFCatalog> catalog_;
  std::unique_ptr<PSPDFDocumentInfo> documentInfo_;
  std::unique_ptr<PSPDFSecurityOptions> securityOptions_;
  std::unique_ptr<PSPDFSignatureOptions> signatureOptions_;
  std::vector<core::String> warnings_;
  mutable std::vector<core::String> told_;  // what Warnings gave last
  int32_t drawnPageNumber_ = 0;
  bool compressStreams_ = false;
  bool embedFonts_ = false;
  int32_t jpegQuality_ = 90;
  bool useCIDFonts_ = false;
  bool useJPEGCompression_ = false;
};

}  // namespace qv::pdf
