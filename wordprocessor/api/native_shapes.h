// The shapes (floating objects) of a story in the document interface. The collection stores
// nothing: each query walks the story; no run yields a shape object yet, so every walk is
// empty, and inserting a picture or a text box is not available.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/api/api_lists.h"

namespace qv::platform::graphics {
class Graphic;
}

namespace qv::wp {

class NativeDocumentPosition;
class NativeDocumentRange;
class NativeSubDocument;

class IRichTextShape {
 public:
  virtual ~IRichTextShape() = default;
};

class IRichTextReadOnlyShapeCollection : public virtual IReadOnlyList<IRichTextShape> {
 public:
  // The shape of that name; none when there is none.
  virtual std::shared_ptr<IRichTextShape> GetItem(const core::String& name) const = 0;
  using IReadOnlyList<IRichTextShape>::GetItem;
};

class IRichTextShapeCollection : public virtual IRichTextReadOnlyShapeCollection {
 public:
  // The shapes whose range starts inside the range.
  virtual std::shared_ptr<IRichTextReadOnlyShapeCollection> Get(
      std::shared_ptr<NativeDocumentRange> range) const = 0;
  virtual std::shared_ptr<IRichTextShape> InsertTextBox(const NativeDocumentPosition& position) = 0;
  // None for no graphic.
  virtual std::shared_ptr<IRichTextShape> InsertPicture(
      const NativeDocumentPosition& position, const platform::graphics::Graphic* image) = 0;
};

class NativeShapeCollection : public IRichTextShapeCollection {
 public:
  // Without a range, the whole story.
  explicit NativeShapeCollection(NativeSubDocument* document,
                                 std::shared_ptr<NativeDocumentRange> range = nullptr);
  ~NativeShapeCollection() override;

  std::shared_ptr<IRichTextShape> GetItem(int32_t index) const override;
  std::shared_ptr<IRichTextShape> GetItem(const core::String& name) const override;
  int32_t Count() const override;
  std::shared_ptr<IRichTextReadOnlyShapeCollection> Get(
      std::shared_ptr<NativeDocumentRange> range) const override;
  // After the sub-document's checks: core::NotImplementedException (no shape objects yet).
  std::shared_ptr<IRichTextShape> InsertTextBox(const NativeDocumentPosition& position) override;
  // After the checks: none for no graphic, else core::NotImplementedException.
  std::shared_ptr<IRichTextShape> InsertPicture(const NativeDocumentPosition& position,
                                                const platform::graphics::Graphic* image) override;

 private:
  NativeSubDocument* document_;
  std::shared_ptr<NativeDocumentRange> range_;
};

}  // namespace qv::wp
