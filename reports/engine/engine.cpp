// The engine's run: initialization and its checks, dialogs, one or two passes, the loop
// over report pages and page instances, and the master-detail loop over data bands.
#include "reports/engine/engine.h"

#include "core/date_time.h"
#include "core/strings.h"
#include "platform/components/string_list.h"
#include "reports/engine/aggregates.h"
#include "reports/engine/db_components.h"
#include "reports/engine/shift_engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"

namespace qv::report {

namespace {

// A function-local static is built on first use, so the hook can be set during static
// initialization; every engine in the process shares it.
std::function<void()>& ProcessMessagesHookRef() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void HeaderList::RemoveItem(Band* band) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->ItemBand == band) {
      // Erasing invalidates `it`, so the loop has to end here; a band listed twice keeps its
      // second item.
      items_.erase(it);
      return;
    }
}

Engine::Engine(report::Report* report)
    : CustomEngine(report),
      aggregates_(std::make_unique<AggregateList>(report)),
      shiftEngine_(std::make_unique<ObjectShiftEngine>()),
      outputStack_(std::make_unique<SubreportOutputStack>()) {}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
Engine::~Engine() = default;

void Engine::SetProcessMessagesHook(std::function<void()> hook) {
  ProcessMessagesHookRef() = std::move(hook);
}

CustomAggregateList* Engine::Aggregates() {
  return aggregates_.get();
}

Page* Engine::GetCurrentPage() {
  return page_;
}

bool Engine::Terminated() const {
  return Report()->Terminated();
}

void Engine::ProcessMessages() {
  if (Report()->GetEngineOptions().EnableThreadSafe) return;
  // Calling an empty std::function throws, so an unset hook is skipped.
  if (auto& hook = ProcessMessagesHookRef()) hook();
}

// Built anew on each call, in the report's object order and with subreport pages included; callers
// that must not print those check IsSubReport themselves.
std::vector<ReportPage*> Engine::ReportPages() const {
  std::vector<ReportPage*> pages;
  for (int32_t i = 0; i < Report()->ObjectCount(); ++i)
    if (auto* page = dynamic_cast<ReportPage*>(Report()->ObjectAt(i))) pages.push_back(page);
  return pages;
}

// The value is taken in the context of curBand_ and CurVColumn. Bit 1 of `flags` counts invisible
// bands and bit 2 sets DontReset, so 3 asks for both.
core::Variant Engine::GetAggregateValue(const String& name, const String& expression,
                                        Component* dataRow, int32_t flags) {
  AggregateLookupOptions options;
  options.CountInvisibleBands = (flags & 1) != 0;
  options.DontReset = (flags & 2) != 0;
  return aggregates_->GetValue(curBand_, CurVColumn, options, dataRow, expression, name);
}

void Engine::ProcessObject(View* view) {
  if (view && view->GetProcessing().ProcessAt == ProcessAtMode::Custom && PreviewPages())
    PreviewPages()->PostProcessor().ProcessObject(Report(), view);
}

// ---- run --------------------------------------------------------------------------------

bool Engine::Run(bool runDialogs, bool clearLast, Page* page) {
  (void)clearLast;
  bool result = false;
  struct FinalizeAlways {
    Engine& E;
    ~FinalizeAlways() { E.Finalize(); }
  };
  if (!PreviewPages()) SetPreviewPages(Report()->PreviewPages());
  if (!PreviewPages()) return false;
  const bool initialized = Initialize();
  // Built before the check below, so a failed initialization is finalized as well.
  FinalizeAlways finalize{*this};
  if (!initialized) return false;
  // Declared after `finalize` and therefore destroyed before it: OnStopReport fires while the
  // datasets are still initialized. It also fires when a dialog cancels the run.
  struct StopReportAlways {
    report::Report& R;
    ~StopReportAlways() {
      // Destructors are noexcept by default, so an exception that got out of here would end the
      // program.
      try {
        R.DoNotifyEvent(&R, R.OnStopReport);
      } catch (...) {
        // An exception of the run itself is what the caller hears about.
      }
    }
  } stop{*Report()};
  Report()->DataSets().Initialize();
  Report()->DoNotifyEvent(Report(), Report()->OnStartReport);
  if (runDialogs && !RunDialogs()) return false;
  result = true;
  for (ReportPage* p :
       page ? std::vector<ReportPage*>{dynamic_cast<ReportPage*>(page)} : ReportPages()) {
    // A requested page that is not a report page became null in the cast and is passed over.
    if (!p) continue;
    page_ = p;
    PreviewPages()->AddSourcePage(p);
    aggregates_->AddItems(p);
  }
  // A single pass is final from the start; with two, only the second is.
  FinalPass = !DoublePass();
  TotalPages = 0;
  PreviewPages()->BeginPass();
  int32_t lastColumn = 0;
  long double lastColumnX = 0;
  // The prepared pages may hold earlier output. Where its last column ended is noted before the
  // first pass prints and put back before the second.
  if (PreviewPages()->Count() > 0 && DoublePass())
    PreviewPages()->GetLastColumnPos(lastColumn, lastColumnX);
  RunReportPass(page);
  if (DoublePass()) {
    // The second pass can print the page total: 12 prepared pages after the first pass give
    // TotalPages 12. In a single pass it stays 0 here.
    TotalPages = PreviewPages()->Count();
    PreviewPages()->CurPage = PreviewPages()->Count() - 1;
    PreviewPages()->ClearFirstPassPages();
    if (PreviewPages()->CurPage >= 0)
      PreviewPages()->UpdatePageLastColumn(lastColumn, lastColumnX, true);
    // The second pass reads the same rows again, so values gathered in the first must not carry
    // over; the items added above stay.
    aggregates_->ClearValues();
    FinalPass = true;
    RunReportPass(page);
  }
  return result;
}

// Returns false when the report's error list has entries. The list is not emptied here, so an
// error recorded earlier stops the run too.
bool Engine::Initialize() {
  prevFooterHeight_ = 0;
  PreviewPages()->Initialize();
  PreviewPages()->AddPageAction = AddPageAction::apAdd;
  const double now = core::DateTimeNow();
  // The whole part of the date-time is the day and the rest the time: 45000.75 gives StartDate
  // 45000 and StartTime 0.75.
  StartDate = static_cast<double>(static_cast<int64_t>(now));
  StartTime = now - StartDate;
  Running = true;
  keeping_ = false;
  keepBand_ = nullptr;
  CurVColumn = 0;
  vMasterBand_ = nullptr;
  outputStack_->Clear();
  aggregates_->Clear();
  platform::components::StringList& errors = Report()->Errors();
  const std::vector<ReportPage*> pages = ReportPages();
  for (ReportPage* p : pages) {
    // PrepareBands is not told its page, so page_ has to be set first.
    page_ = p;
    PrepareBands(errors, false);
    PrepareBands(errors, true);
  }
  DataSet* reportData = Report()->DataSet();
  for (ReportPage* p : pages) {
    page_ = p;
    // Nested loops over one dataset would share its cursor: the inner loop would run it to the end
    // and the outer loop would stop after its first record. The checks below refuse the same clash
    // between report and band and between page and band.
    if (reportData && reportData == p->GetDataSet()) {
      errors.Add(u"Cannot use the same dataset for Report.DataSet and Page.DataSet");
      break;
    }
    for (Band* b : p->HorizontalSubBands()) {
      auto* data = dynamic_cast<DataBand*>(b);
      DataSet* ds = data ? data->GetDataSet() : nullptr;
      if (!ds) continue;
      if (ds == reportData) {
        errors.Add(u"Cannot use the same dataset for Report.DataSet and Band.DataSet");
        break;
      }
      if (ds == p->GetDataSet()) {
        errors.Add(u"Cannot use the same dataset for Page.DataSet and Band.DataSet");
        break;
      }
    }
  }
  return errors.Count() == 0;
}

void Engine::Finalize() {
  // The destructor does this after the steps below, so the prepared pages are finished last.
  struct Always {
    Engine& E;
    ~Always() {
      E.Running = false;
      if (E.PreviewPages()) E.PreviewPages()->Finish();
    }
  } always{*this};
  // The run's shift structures go before the template objects they point at may.
  shiftEngine_->Clear();
  outputStack_->Clear();
  // The run moved these objects within the template itself; left there, they would be in the wrong
  // bands at the next run.
  RestoreVerticalObjects();
  Report()->DataSets().Finalize();
}

bool Engine::RunDialogs() {
  // A handler replaces the dialog loop below. It gets an array holding True and cancels the run by
  // setting that element to False; if it leaves no array or an empty one, the run goes on.
  if (!Report()->OnRunDialogs.empty()) {
    core::Variant params = core::Variant::FromArray({core::Variant(true)});
    Report()->DoParamEvent(Report()->OnRunDialogs, params);
    if (params.IsArray() && !params.AsArray().empty()) return params.AsArray()[0].AsBoolean();
    return true;
  }
  for (int32_t i = 0; i < Report()->ObjectCount(); ++i) {
    auto* dialog = dynamic_cast<DialogPage*>(Report()->ObjectAt(i));
    if (!dialog || !dialog->Visible() || dialog->ObjectCount() == 0) continue;
    int result = 0;
    // The host's hook shows the dialog itself, and the outcome is then read from ModalResult;
    // without a hook the dialog is shown modally here.
    if (OnRunDialog) {
      OnRunDialog(*dialog);
      result = dialog->ModalResult();
    } else {
      result = dialog->ShowModal();
    }
    if (result == 2) return false;  // mrCancel
  }
  return true;
}

// With a report dataset the whole set of pages is printed once per record, so 3 records and 2
// pages make 6 page runs, and an empty dataset prints none. Aggregates that wait for the end of
// the report are reset once per pass.
void Engine::RunReportPass(Page* page) {
  firstReportPage_ = true;
  if (DataSet* ds = Report()->DataSet()) {
    ds->First();
    while (!ds->Eof() && !Terminated()) {
      RunReportPages(page);
      ds->Next();
    }
  } else {
    RunReportPages(page);
  }
  ResetBandAggregates(nullptr, ProcessAtMode::ReportFinished);
}

void Engine::RunReportPages(Page* page) {
  // A page asked for by name of its object is run even when it is invisible, unlike in the loop
  // below.
  if (page) {
    if (auto* rp = dynamic_cast<ReportPage*>(page)) {
      page_ = rp;
      RunPage(rp);
    }
    firstReportPage_ = false;
    return;
  }
  for (ReportPage* p : ReportPages()) {
    page_ = p;
    if (!p->IsSubReport() && p->Visible()) RunPage(p);
    if (Terminated()) break;
    firstReportPage_ = false;
  }
}

void Engine::RunPage(ReportPage* page) {
  // A subreport page adds only its bands to the output already under way: no page is started and
  // no page events fire.
  if (page->IsSubReport()) {
    RunBands(page);
    return;
  }
  isFirstBand_ = true;
  Report()->DoNotifyEvent(page, page->OnBeforePrint);
  // One instance per record of the page's dataset, or PageCount instances without one.
  if (DataSet* ds = page->GetDataSet()) {
    ds->First();
    while (!ds->Eof() && !Terminated()) {
      RunPageInstance();
      ds->Next();
    }
  } else {
    for (int32_t i = 0; i < page->PageCount() && !Terminated(); ++i) RunPageInstance();
  }
  Report()->DoNotifyEvent(page, page->OnAfterPrint);
}

void Engine::RunPageInstance() {
  // Printing an empty page needs both the page's PrintIfEmpty and the engine option. The test
  // moves the detail datasets, which RunBands rewinds afterwards.
  if (!HasDetailData(page_, page_->PrintIfEmpty && Report()->GetEngineOptions().PrintIfEmpty))
    return;
  StartPage();
  ShowPageObjects();
  // The report's handler comes before the page's event, and either one replaces the band loop.
  if (Report()->OnManualBuild)
    Report()->OnManualBuild(*Report(), *page_);
  else if (!page_->OnManualBuild.empty())
    Report()->DoNotifyEvent(page_, page_->OnManualBuild);
  else
    RunBands(page_);
  isLastPage_ = true;
  if (page_->EndlessHeight || page_->EndlessWidth) {
    const long double k = K();
    const long double width = page_->EndlessWidth
                                  ? page_->LeftMargin() * k + PageWidth + page_->RightMargin() * k
                                  : page_->PaperWidth() * k;
    long double height = page_->PaperHeight() * k;
    if (page_->EndlessHeight) {
      // The page shrinks or grows to what was printed: CurY 300 with footers of 20 makes
      // pageHeight_ 320, and the margins are added for the sheet. This has to happen before
      // EndPage closes the page.
      pageHeight_ = FooterHeight() + CurY;
      height = PageHeight() + page_->TopMargin() * k + page_->BottomMargin() * k;
    }
    PreviewPages()->UpdatePageDimensions(page_, width, height);
  }
  EndPage();
  isLastPage_ = false;
  ResetBandAggregates(nullptr, ProcessAtMode::ReportPageFinished);
}

// Prints the views that lie directly on the page by lending them to a temporary band.
void Engine::ShowPageObjects() {
  // Collected first, because SetParent changes the page's object list and would upset a loop over
  // it.
  std::vector<Component*> free;
  for (int32_t i = 0; i < page_->ObjectCount(); ++i) {
    Component* c = page_->ObjectAt(i);
    if (!dynamic_cast<Band*>(c) && dynamic_cast<View*>(c)) free.push_back(c);
  }
  if (free.empty()) return;
  NullBand band(nullptr);
  band.SetWidth(PageWidth);
  band.SetHeight(PageHeight());
  // Declared after `band`, so the views return to the page before the band is destroyed, also when
  // ShowBand throws.
  struct Detach {
    NullBand& B;
    std::vector<Component*>& Objects;
    ReportPage* Page;
    ~Detach() {
      for (Component* c : Objects) c->SetParent(Page);
    }
  } detach{band, free, page_};
  for (Component* c : free) c->SetParent(&band);
  const long double y = CurY;
  ShowBand(&band);
  // The page's own objects take no room; the bands start at the same height as if there were none.
  CurY = y;
}

// Prints the data bands directly under a page or band and calls itself for the details of each
// printed row. Headers and footers are shown through their data band, so other bands are passed
// over here. Each detail dataset is rewound for each master row.
void Engine::RunBands(Component* container) {
  ProcessMessages();
  if (Terminated()) return;
  std::vector<Band*> list;
  if (auto* page = dynamic_cast<ReportPage*>(container))
    list = page->HorizontalSubBands();
  else if (auto* band = dynamic_cast<Band*>(container))
    list = band->SubBands();
  for (Band* item : list) {
    auto* b = dynamic_cast<DataBand*>(item);
    if (!b || !b->GetDataSet()) continue;
    DataSet* ds = b->GetDataSet();
    ds->First();
    b->LineN = 1;
    b->LineThrough = 1;
    b->SetCurColumn(1);
    ResetBandDuplicates(b);
    bool firstRow = true, headerKept = false, printed = false;
    int32_t footerPosition = 0, columnPosition = 0, headerPosition = 0;
    long double lastY = CurY, headerY = 0;
    Band* deferredChild = nullptr;
    const bool multiColumn = b->Columns > 1;
    PreviewPages()->PostProcessor().EnterData();
    while (!ds->Eof()) {
      // The header's block is still open only when the footer is kept too. A second record ends
      // it, since the footer then belongs with a later row.
      if (headerKept && b->KeepHeader && b->HeaderBand) {
        EndKeep(b);
        headerKept = false;
      }
      bool passes = true;
      if (const String filter = core::Trim(b->Filter); !filter.empty()) {
        const core::Variant v = Report()->Calc(filter);
        // Only a Boolean True lets the row through; a filter that yields the number 1 rejects it.
        passes = v.Type() == core::VariantType::Boolean && v.AsBoolean();
      }
      if (passes && HasDetailData(b, b->PrintIfDetailEmpty)) {
        if (firstRow) {
          if (b->KeepHeader && b->HeaderBand) {
            // StartKeep ignores the first band of a page, but a printed title already stands above
            // this one, so the header may then open a block.
            if (isFirstBand_) isFirstBand_ = !titlePrinted_;
            keepHeader_ = !isFirstBand_;
            if (multiColumn && b->CurColumn() == 1) {
              headerPosition = PreviewPages()->GetCurPosition();
              headerY = CurY;
            }
            StartKeep(b);
            headerKept = true;
          }
          AddToHeaderList(b->HeaderBand);
          ShowBand(b->HeaderBand);
          if (b->KeepTogether && !headerKept) StartKeep(b);
        } else if (!b->Group && b->KeepTogether && !headerKept) {
          StartKeep(b);
        }
        if (b->Group) {
          if (firstRow)
            ShowGroupHeaders(b, b->Group, true, 0);
          else
            CheckGroups(b, b->Group, lastY, columnPosition);
        }
        // Noted before each printed row, so after the loop it marks the start of the last one. A
        // keep block opened there later takes that row along with the footer.
        if (b->KeepFooter) footerPosition = PreviewPages()->GetCurPosition();
        if (multiColumn && b->CurColumn() == 1) columnPosition = PreviewPages()->GetCurPosition();
        lastY = CurY;
        CurLine = b->LineN;
        CurLineThrough = b->LineThrough;
        deferredChild = ShowBand(b);
        keepHeader_ = false;
        NotifyObjects(b);
        if (firstRow && b->KeepHeader && b->HeaderBand && !(b->KeepFooter && b->FooterBand)) {
          EndKeep(b);
          headerKept = false;
        }
        firstRow = false;
        printed = true;
        // Pushed for the time the row's details print, so the stack holds the path of band names
        // and row numbers down to the current band.
        bandNamesTree_.emplace_back(b->Name(), b->LineThrough);
        ++b->LineN;
        ++b->LineThrough;
        if (multiColumn) CheckDataBandColumns(b, columnPosition, headerY, lastY, headerPosition);
        AddBandOutline(b);
        RunBands(b);
        bandNamesTree_.pop_back();
        OutlineUp(b);
        isFirstBand_ = false;
        if (b->FooterAfterEach) {
          if (b->KeepFooter) {
            StartKeep(b, footerPosition);
            keepFooter_ = true;
            ShowBand(b->FooterBand);
            EndKeep(b);
            keepFooter_ = false;
          } else {
            ShowBand(b->FooterBand);
          }
        }
      }
      // Without groups, KeepTogether makes each row and its details a block of its own; with
      // groups the block is closed after the loop.
      if (!b->Group && b->KeepTogether && !headerKept) EndKeep(b);
      ds->Next();
      // LineN already counts the next row: with RowCount 3 the loop stops once LineN is 4. Zero
      // means no limit, and rejected rows do not count.
      if ((b->RowCount() != 0 && b->RowCount() < b->LineN) || Terminated()) break;
    }
    if (multiColumn) {
      // Acts as if the last column had been reached, so a part-filled row of columns is closed
      // too, such as 5 records in 3 columns.
      b->SetCurColumn(b->Columns);
      CheckDataBandColumns(b, columnPosition, headerY, lastY, headerPosition);
      if (!b->Visible() && CurY < b->MaxY) CurY = b->MaxY;
    }
    fillPageCount_ = PreviewPages()->Count();
    if (deferredChild) {
      fillPosition_ = PreviewPages()->GetCurPosition();
      fillAnchorPosition_ = PreviewPages()->GetAnchorCurPosition();
      // The footers print before the filler rows, so the reset of aggregates is held back until
      // FillChildRows has finished.
      lockResetAggregates_ = true;
    }
    if (printed) {
      if (b->Group) ShowGroupFooters(b->Group, 0, b);
      if (keeping_) RemoveFromHeaderList(b->HeaderBand);
      if (!b->FooterAfterEach) {
        // With a single row the header's block is still open and simply goes on, keeping header,
        // row and footer together.
        if (b->KeepFooter && !headerKept) StartKeep(b, footerPosition);
        keepFooter_ = true;
        ShowBand(b->FooterBand);
        if (b->KeepFooter) EndKeep(b);
        keepFooter_ = false;
      }
      RemoveFromHeaderList(b->HeaderBand);
      if (b->Group && b->KeepTogether) EndKeep(b);
    }
    if (deferredChild) FillChildRows(b, CurrentOutputBand() == nullptr);
    PreviewPages()->PostProcessor().LeaveData();
    if (Terminated()) return;
    isFirstBand_ = false;
  }
}

// Adds filler rows between the data and footers that are already printed: cuts the footers out,
// prints the child band repeatedly and pastes them back below. Nothing is filled when the footers
// went to another page.
void Engine::FillChildRows(DataBand* band, bool cut) {
  lockResetAggregates_ = false;
  auto* child = dynamic_cast<ChildBand*>(band->Child());
  if (child && PreviewPages()->Count() == fillPageCount_) {
    if (cut) PreviewPages()->CutObjects(fillPosition_);
    // Holds room for the cut footers and must be worked out before CurY moves up: page footers of
    // 30, CurY 500 and a last Y of 460 reserve 70.
    prevFooterHeight_ = FooterHeight() + (CurY - PreviewPages()->GetLastY(0));
    if (cut) CurY = PreviewPages()->GetLastY(0);
    breakShowBandTree_ = false;
    // LineN is the next row's number. After 3 rows with ToNRows 10 the counter runs from 4 to 10
    // and adds 7 rows; rmAddToCount starts at 1 and adds 10.
    int32_t counter = child->ToNRowsMode == ToNRowsMode::rmAddToCount ? 1 : band->LineN;
    child->LineN = 1;
    while (counter <= child->ToNRows ||
           (!breakShowBandTree_ && child->ToNRowsMode == ToNRowsMode::rmTillPageEnds)) {
      CurLine = band->LineN;
      CurLineThrough = band->LineThrough;
      DoShowBand(child);
      ++counter;
      ++band->LineN;
      ++band->LineThrough;
      if (Terminated()) break;
    }
    if (cut) {
      PreviewPages()->PasteObjects(CurX, CurY);
      // Anchors made by the footers follow them to their new place, rounded to a whole unit.
      PreviewPages()->ShiftAnchors(fillAnchorPosition_, static_cast<int32_t>(CurY + 0.5L));
      CurY = PreviewPages()->GetLastY(CurX);
    }
    prevFooterHeight_ = 0;
  }
  ResetBandAggregates(band->FooterBand, ProcessAtMode::DataFinished);
}

bool Engine::HasDetailData(Component* component, bool force) {
  if (force) return true;
  std::vector<Band*> list;
  if (auto* page = dynamic_cast<ReportPage*>(component)) {
    list = page->HorizontalSubBands();
  } else if (auto* band = dynamic_cast<Band*>(component)) {
    list = band->SubBands();
    // A band with nothing below it needs no detail, so its row counts as data by itself.
    if (list.empty()) return true;
  }
  for (Band* item : list) {
    auto* b = dynamic_cast<DataBand*>(item);
    if (!b || !b->GetDataSet()) continue;
    // Fired before the rewind, so a handler can fit the detail dataset to the current master row.
    Report()->DoNotifyEvent(b, b->OnMasterDetail);
    DataSet* ds = b->GetDataSet();
    ds->First();
    int32_t seen = 0;
    while (!ds->Eof()) {
      // One row with data of its own, at whatever depth, settles the answer.
      if (HasDetailData(b, b->PrintIfDetailEmpty)) return true;
      ds->Next();
      if (b->RowCount() != 0 && ++seen >= b->RowCount()) break;
    }
  }
  return false;
}

void Engine::NotifyObjects(Band* band) {
  for (Component* c : NotifyList()) c->OnNotify(band);
}

void RegisterReportEngine() {
  RegisterReportSQLiteComponents();
  RegisterQuerySchemaExtension();
  // Each report gets an engine of its own, tied to it by pointer.
  SetEngineFactory([](report::Report& r) { return std::make_unique<Engine>(&r); });
}

}  // namespace qv::report
