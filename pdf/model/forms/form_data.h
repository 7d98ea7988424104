// Form data: a tree of named items with text values, free-standing or bound to a form's
// fields, read from and written to FDF, XFDF, a simple XML layout and tab-separated text.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/strings.h"
#include "pdf/model/forms/form_base.h"

namespace qv::core {
class Stream;
}

namespace qv::pdf {

enum class PDFFormDataFormat : uint8_t { dfFDF, dfXFDF, dfXML, dfTXT };

// The extension of each format, in the order of the formats.
core::StringView PDFFormDataFormatExtension(PDFFormDataFormat format);
// From a file name's extension, without regard to case: "fdf", "xfd" or "xfdf", "xml",
// anything else text.
PDFFormDataFormat PDFFormDataFormatOfFileName(core::StringView fileName);

// An item's values, one per line.
class PDFFormDataValue {
 public:
  virtual ~PDFFormDataValue() = default;
  virtual const std::vector<core::String>& GetValues();
  virtual void SetValues(std::vector<core::String> values);
  virtual PDFInteractiveFormFieldType GetFieldType() const {
    return PDFInteractiveFormFieldType::ftUnknown;
  }
  virtual void Reset() { values_.clear(); }

 protected:
  std::vector<core::String> values_;
};

// The values of a form field: read from its value, written to it through its export path.
class PDFFormDataFieldValue : public PDFFormDataValue {
 public:
  explicit PDFFormDataFieldValue(PDFInteractiveFormField* field) : field_(field) {}
  const std::vector<core::String>& GetValues() override;
  void SetValues(std::vector<core::String> values) override;
  PDFInteractiveFormFieldType GetFieldType() const override { return field_->FieldType(); }
  void Reset() override;
  PDFInteractiveFormField* Field() const { return field_.get(); }

 private:
  Ref<PDFInteractiveFormField> field_;
};

class PDFFormData {
 public:
  // A free-standing item.
  PDFFormData();
  // An item bound to the field.
  explicit PDFFormData(PDFInteractiveFormField* field);
  ~PDFFormData();
  PDFFormData(const PDFFormData&) = delete;
  PDFFormData& operator=(const PDFFormData&) = delete;

  // The lines joined with CR LF, trimmed.
  static core::String PrepareValue(const std::vector<core::String>& lines);

  const core::String& Name() const { return name_; }
  // The item at a dotted path, missing items made on the way.
  PDFFormData& GetItem(core::StringView key);
  // Null when there is none (nothing is made).
  PDFFormData* FindItem(core::StringView key) const;
  // Null removes the key; otherwise the item takes the key as its name.
  void SetItem(core::StringView key, std::unique_ptr<PDFFormData> item);
  // The children in the order they were added.
  const std::vector<std::unique_ptr<PDFFormData>>& Items() const { return items_; }

  core::String GetValue() const { return PrepareValue(value_->GetValues()); }
  // The text split at its line breaks.
  void SetValue(core::StringView text);
  const std::vector<core::String>& GetValues() const { return value_->GetValues(); }
  void SetValues(std::vector<core::String> values) { value_->SetValues(std::move(values)); }
  void AddValue(core::StringView value);
  PDFInteractiveFormFieldType GetFieldType() const { return value_->GetFieldType(); }
  PDFFormDataValue& Value() const { return *value_; }

  // Copies the data's value and, for children named as here, their values, when the
  // data has this item's name; what either side lacks is left alone.
  void Assign(const PDFFormData& data);
  void Reset();

  // Raises PDFException when the data cannot be read; what was read before stays.
  void LoadFromFile(const core::String& fileName);
  // The format from the first bytes: "%FDF-" (any case) FDF, "<?xml" XML or XFDF, else
  // text; a UTF-8 byte-order mark is passed over.
  void LoadFromStream(core::Stream& stream);
  void LoadFromStream(core::Stream& stream, PDFFormDataFormat format);
  // Written to a temporary file renamed over the target, so a failed write keeps the old
  // file; the format from the extension.
  void SaveToFile(const core::String& fileName) const;
  void SaveToStream(core::Stream& stream, PDFFormDataFormat format) const;

  // The items below this one, breadth first, with their full names.
  std::vector<std::pair<core::String, const PDFFormData*>> Walk() const;

 private:
  void LoadBytes(std::span<const uint8_t> bytes, PDFFormDataFormat format);
  void ReadFDF(std::span<const uint8_t> bytes);
  void ReadXML(std::span<const uint8_t> bytes);
  void ReadText(std::span<const uint8_t> bytes);
  std::string WriteFDF() const;
  std::string WriteXFDF() const;
  std::string WriteXML() const;
  std::string WriteText() const;

  std::vector<std::unique_ptr<PDFFormData>> items_;
  std::unordered_map<core::String, size_t> index_;
  core::String name_;
  std::unique_ptr<PDFFormDataValue> value_;
};

// The name of an element for a full field name: spaces left out, other characters XML
// names do not allow (and a leading digit, "-" or ".") turned into "_".
core::String PDFFormDataElementName(core::StringView fullName);

}  // namespace qv::pdf
