// The per-document store of what drawing a font needs: the name the font's program was
// registered under (or its installed substitute) and the registrator that keeps the program
// registered, by font, for at most 33 fonts at a time.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/strings.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/text_state.h"

namespace qv::pdf {

class PDFFontCustomRegistrator;
class PDFFontSubstitutionHelper;

// The registration data of one font and the registrator that keeps its program
// registered. Handed out shared: a purged or deleted font's program stays registered
// until the last renderer drawing with it lets go.
struct PDFFontRegistration {
  PDFFontRegistration();
  ~PDFFontRegistration();
  PDFFontRegistration(const PDFFontRegistration&) = delete;
  PDFFontRegistration& operator=(const PDFFontRegistration&) = delete;
  PDFFontRegistrationData Data;
  std::unique_ptr<PDFFontCustomRegistrator> Registrator;
};
using PDFFontRegistrationPtr = std::shared_ptr<const PDFFontRegistration>;

// Every operation takes the storage's lock: the background renderer adds fonts while the
// interactive side deletes or looks them up. The storage listens for the destruction of
// the fonts it holds.
class PDFFontDataStorage : public IPDFDocumentSharedObjectListener {
 public:
  // More fonts than this queued empty the storage before the next one is added.
  static constexpr size_t kMaxQueuedFonts = 32;

  // The folder for programs written out (Type 1); the helper is shared, not owned.
  PDFFontDataStorage(core::String folder, const PDFFontSubstitutionHelper* helper);
  ~PDFFontDataStorage() override;
  PDFFontDataStorage(const PDFFontDataStorage&) = delete;
  PDFFontDataStorage& operator=(const PDFFontDataStorage&) = delete;

  // The font's data: kept ones, else registered now (a font without a registrator gets its
  // own name, weight, italic flag and pitch and family). Raises what the registrator
  // raises (a folder that cannot be made).
  PDFFontRegistrationPtr Add(PDFCustomFont& font);
  // The font kept under the object number, or null.
  PDFCustomFont* TryGetValue(int32_t number);
  void Delete(PDFCustomFont& font);
  void Clear();
  size_t Count();
  void SharedObjectDestroyed(PDFObject* object) override;

 protected:
  // The registrator of the font, or null.
  virtual std::unique_ptr<PDFFontCustomRegistrator> CreateRegistrator(const PDFCustomFont& font);

 private:
  void DeleteLocked(PDFCustomFont* font);
  void AddToCache(PDFCustomFont& font, PDFFontRegistrationPtr data);

  core::String folderName_;
  const PDFFontSubstitutionHelper* helper_;
  std::recursive_mutex lock_;
  std::unordered_map<PDFCustomFont*, PDFFontRegistrationPtr> dictionary_;
  std::unordered_map<int32_t, PDFCustomFont*> byNumber_;
  std::deque<PDFCustomFont*> queue_;
  PDFCustomFont* lastRegisteredFont_ = nullptr;
  PDFFontRegistrationPtr lastRegisteredFontData_;
};

}  // namespace qv::pdf
