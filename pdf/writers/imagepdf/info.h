// The catalog and information dictionaries around a document's pages.
#pragma once

#include <memory>
#include <string>

#include "core/strings.h"
#include "pdf/writers/imagepdf/objects.h"

namespace qv::pdf {

class PdfDocument;

// Wraps a dictionary that is written by the final save.
class PdfDictionaryWrapper {
 public:
  virtual ~PdfDictionaryWrapper() = default;
  PdfDictionary& Data() { return *data_; }
  const std::shared_ptr<PdfDictionary>& DataPtr() const { return data_; }
  void SetData(std::shared_ptr<PdfDictionary> data);

 private:
  std::shared_ptr<PdfDictionary> data_;
};

// The document information dictionary: texts are text strings, dates "D:YYYYMMDDHHmmSSZ".
class PdfInfo : public PdfDictionaryWrapper {
 public:
  core::String Author() const { return Text("Author"); }
  void SetAuthor(core::StringView v) { Data().AddItemTextString("Author", v); }
  core::String Creator() const { return Text("Creator"); }
  void SetCreator(core::StringView v) { Data().AddItemTextString("Creator", v); }
  core::String Keywords() const { return Text("Keywords"); }
  void SetKeywords(core::StringView v) { Data().AddItemTextString("Keywords", v); }
  core::String Subject() const { return Text("Subject"); }
  void SetSubject(core::StringView v) { Data().AddItemTextString("Subject", v); }
  core::String Title() const { return Text("Title"); }
  void SetTitle(core::StringView v) { Data().AddItemTextString("Title", v); }
  // Local date-times (days since 1899-12-30); 0 when absent or unreadable.
  double CreationDate() const { return Date("CreationDate"); }
  void SetCreationDate(double localDateTime);
  double ModDate() const { return Date("ModDate"); }
  void SetModDate(double localDateTime);

 private:
  core::String Text(const char* key) const;
  double Date(const char* key) const;
};

enum class PdfPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };

// The document catalog.
class PdfCatalog : public PdfDictionaryWrapper {
 public:
  explicit PdfCatalog(PdfDocument* owner) : owner_(owner) {}
  PdfPageLayout PageLayout() const;
  void SetPageLayout(PdfPageLayout layout);
  // PdfInvalidOperation "GetPages" without a "Pages" entry.
  PdfDictionary& Pages() const;
  // Accepts only a dictionary whose "Type" is "Pages".
  void SetPages(const std::shared_ptr<PdfDictionary>& pages);
  PdfDocument* Owner() const { return owner_; }

 private:
  PdfDocument* owner_;
};

// The producer text of every document.
inline constexpr const char* kPdfProducer = "QV Office 1.0";

// The current local date-time (days since 1899-12-30, fraction of the day).
double NowLocalDateTime();
// "D:" and the date-time in UTC as year, month, day, hour, minute and second, then "Z".
std::string DateTimeToPdfDate(double localDateTime);
// The local date-time of such a text; 0 when it is shorter than 16 characters or out of
// range.
double PdfDateToDateTime(std::string_view text);

}  // namespace qv::pdf
