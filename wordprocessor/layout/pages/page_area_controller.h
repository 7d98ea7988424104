// Page areas handed to the column controller: the next area on a new page, or below the
// current page's last area after a section that goes on in the same page (a continuous
// start, or a column start with an unchanged column count).
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

class PageAreaController;
class PageController;
class Section;

class PageAreaControllerState {
 public:
  explicit PageAreaControllerState(PageAreaController& owner) : owner_(owner) {}
  virtual ~PageAreaControllerState() = default;

  PageAreaController& Owner() const { return owner_; }
  PageAreaCollection* Areas() const;
  const core::Rect& CurrentAreaBounds() const { return currentAreaBounds_; }
  void SetCurrentAreaBounds(const core::Rect& bounds) { currentAreaBounds_ = bounds; }

  virtual CompleteFormattingResult CompleteCurrentAreaFormatting() = 0;
  virtual PageArea* GetNextPageArea(bool keepFloatingObjects) = 0;
  virtual void Reset(Section& section) { BeginSectionFormatting(section, 0); }
  virtual void BeginSectionFormatting(Section& section, int32_t currentColumnsCount);
  virtual void RestartFormattingFromTheStartOfSection(Section& section,
                                                      int32_t currentAreaIndex) = 0;
  virtual void RestartFormattingFromTheMiddleOfSection(Section& section,
                                                       int32_t currentAreaIndex) = 0;
  virtual void RestartFormattingFromTheStartOfRowAtCurrentPage() {}
  void CreateCurrentAreaBounds() { currentAreaBounds_ = CreateCurrentAreaBoundsCore(); }
  virtual core::Rect CreateCurrentAreaBoundsCore() const = 0;
  virtual void ApplySectionStart(Section& section, int32_t currentColumnsCount) = 0;

 private:
  PageAreaController& owner_;
  core::Rect currentAreaBounds_;
};

// The next area index is 0 when the next area starts a new page, k > 0 when it goes below
// area k of the current page. Once an area stands below area k, the next one asked for
// means the page is full.
class DefaultPageAreaControllerState : public PageAreaControllerState {
 public:
  DefaultPageAreaControllerState(PageAreaController& owner, int32_t nextAreaIndex)
      : PageAreaControllerState(owner), nextAreaIndex_(nextAreaIndex) {}
  int32_t NextAreaIndex() const { return nextAreaIndex_; }

  CompleteFormattingResult CompleteCurrentAreaFormatting() override;
  PageArea* GetNextPageArea(bool keepFloatingObjects) override;
  void RestartFormattingFromTheStartOfSection(Section& section, int32_t currentAreaIndex) override;
  void RestartFormattingFromTheMiddleOfSection(Section& section, int32_t currentAreaIndex) override;
  core::Rect CreateCurrentAreaBoundsCore() const override;
  void ApplySectionStart(Section& section, int32_t currentColumnsCount) override;
  // The section goes on below the content of the current page's last area, which ends
  // there; without a page it starts one.
  virtual void ApplyContinuousSectionStart(Section& section);

 private:
  // An area already stands below area k, so the current page has no room left.
  bool AreaBelowNextAreaIndexExists() const;

  int32_t nextAreaIndex_;
};

class PageAreaController {
 public:
  explicit PageAreaController(PageController& pageController);
  virtual ~PageAreaController();
  PageAreaController(const PageAreaController&) = delete;
  PageAreaController& operator=(const PageAreaController&) = delete;

  PageController& GetPageController() const { return pageController_; }
  PageAreaControllerState& State() const { return *state_; }
  // The areas of the last page (none without pages).
  virtual PageAreaCollection* Areas() const;
  virtual core::Rect CurrentAreaBounds() const { return state_->CurrentAreaBounds(); }

  virtual PageArea* GetNextPageArea(bool keepFloatingObjects) {
    return state_->GetNextPageArea(keepFloatingObjects);
  }
  virtual void Reset(Section& section) { state_->Reset(section); }
  virtual void BeginSectionFormatting(Section& section, int32_t currentColumnsCount) {
    state_->BeginSectionFormatting(section, currentColumnsCount);
  }
  virtual void RestartFormattingFromTheStartOfSection(Section& section, int32_t currentAreaIndex) {
    state_->RestartFormattingFromTheStartOfSection(section, currentAreaIndex);
  }
  virtual void RestartFormattingFromTheMiddleOfSection(Section& section, int32_t currentAreaIndex) {
    state_->RestartFormattingFromTheMiddleOfSection(section, currentAreaIndex);
  }
  virtual void RestartFormattingFromTheStartOfRowAtCurrentPage() {
    state_->RestartFormattingFromTheStartOfRowAtCurrentPage();
  }
  // Deletes the last page's areas after the one holding the position.
  virtual void ClearInvalidatedContent(FormatterPosition position);
  virtual CompleteFormattingResult CompleteCurrentAreaFormatting() {
    return state_->CompleteCurrentAreaFormatting();
  }
  void SwitchToState(std::unique_ptr<PageAreaControllerState> state) { state_ = std::move(state); }
  // The last area of the last page, and the page when it has no area left.
  void RemoveLastPageArea();

 protected:
  virtual std::unique_ptr<PageAreaControllerState> CreateDefaultState(int32_t currentAreaIndex) {
    return std::make_unique<DefaultPageAreaControllerState>(*this, currentAreaIndex);
  }

 private:
  PageController& pageController_;
  std::unique_ptr<PageAreaControllerState> state_;
};

}  // namespace qv::wp
