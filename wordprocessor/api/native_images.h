// The pictures of a story in the document interface. The collection stores nothing: each
// query walks the story; no run yields an image object yet, so every walk is empty, and
// inserting a picture is not available.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/api/api_lists.h"

namespace qv::platform::graphics {
class Graphic;
}

namespace qv::wp {

class NativeDocumentPosition;
class NativeDocumentRange;
class NativeSubDocument;

class IRichTextDocumentImage {
 public:
  virtual ~IRichTextDocumentImage() = default;
};

class IRichTextReadOnlyDocumentImageCollection
    : public virtual IReadOnlyList<IRichTextDocumentImage> {};

class IRichTextDocumentImageCollection : public virtual IRichTextReadOnlyDocumentImageCollection {
 public:
  // The images whose range starts inside the range.
  virtual std::shared_ptr<IRichTextReadOnlyDocumentImageCollection> Get(
      std::shared_ptr<NativeDocumentRange> range) const = 0;
  virtual std::shared_ptr<IRichTextDocumentImage> Append(
      const platform::graphics::Graphic* image) = 0;
  // None for no graphic.
  virtual std::shared_ptr<IRichTextDocumentImage> Insert(
      const NativeDocumentPosition& position, const platform::graphics::Graphic* image) = 0;
};

class NativeDocumentImageCollection : public IRichTextDocumentImageCollection {
 public:
  // Without a range, the whole story.
  explicit NativeDocumentImageCollection(NativeSubDocument* document,
                                         std::shared_ptr<NativeDocumentRange> range = nullptr);
  ~NativeDocumentImageCollection() override;

  std::shared_ptr<IRichTextDocumentImage> GetItem(int32_t index) const override;
  int32_t Count() const override;
  // After the sub-document's validity and range checks.
  std::shared_ptr<IRichTextReadOnlyDocumentImageCollection> Get(
      std::shared_ptr<NativeDocumentRange> range) const override;
  std::shared_ptr<IRichTextDocumentImage> Append(const platform::graphics::Graphic* image) override;
  // After the checks: none for no graphic, else core::NotImplementedException.
  std::shared_ptr<IRichTextDocumentImage> Insert(const NativeDocumentPosition& position,
                                                 const platform::graphics::Graphic* image) override;

 private:
  NativeSubDocument* document_;
  std::shared_ptr<NativeDocumentRange> range_;
};

}  // namespace qv::wp
