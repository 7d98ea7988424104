// The project document at scale: 10,000 tasks, 1,000 resources, 20,000 assignments and
// 20,000 predecessor links written and read; the resource names of every task; and the
// successor cache rebuilt for all tasks after a load, at once and task by task; a plan of
// 10,000 tasks under 1,000 summaries whose file gives them no dates loaded, and the roll-up
// that fills them on its own (its share of that load).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "project/commands/task_calculators.h"
#include "project/model/assignments.h"
#include "project/model/data_model.h"
#include "project/model/resources.h"
#include "project/model/tasks.h"

namespace {

namespace prj = qv::prj;

// The project is a tenth of this size in a short run.
int Tasks() {
  return qv::bench::Scaled32(10'000);
}
int Resources() {
  return qv::bench::Scaled32(1'000);
}
int Assignments() {
  return qv::bench::Scaled32(20'000);
}
int Links() {
  return qv::bench::Scaled32(20'000);
}

std::unique_ptr<prj::GanttControlDataModel> LargePlan() {
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  model->BeginUpdate();
  for (int i = 0; i < Resources(); ++i)
    model->Resources()->Append()->SetName(u"Resource " + qv::core::IntToStr(i));
  const double monday = 45292;  // 2024-01-01
  for (int i = 0; i < Tasks(); ++i) {
    prj::GanttControlTask* task = model->Tasks()->Append();
    task->SetName(u"Task " + qv::core::IntToStr(i));
    task->SetOutlineLevel(1 + i % 3);
    task->SetStart(monday + i / 10 + 8.0 / 24);
    task->SetFinish(monday + i / 10 + 17.0 / 24);
    task->SetDuration(u"PT8H0M0S");
    task->SetPercentComplete(i % 101);
    task->SetCost(100.25 * (i % 7));
  }
  // Two links per task to earlier tasks, in the order UIDs were given.
  for (int i = 0; i < Links(); ++i) {
    const int successor = 1 + i / 2;
    prj::GanttControlTaskPredecessorLink* link =
        model->Tasks()->GetItem(successor)->PredecessorLinks()->Append();
    link->SetPredecessorUID((successor * 7919 + i) % successor);
    link->SetType(prj::GanttControlTaskPredecessorLinkType::FS);
    link->SetLinkLag(4800 * (i % 3));
    link->SetLagFormat(7);
  }
  for (int i = 0; i < Assignments(); ++i) {
    prj::GanttControlAssignment* a = model->Assignments()->Append();
    a->SetTaskUID(1 + (i * 7) % Tasks());
    a->SetResourceUID(1 + (i * 13) % Resources());
    a->SetUnits(1);
    a->SetWork(u"PT8H0M0S");
  }
  model->EndUpdate();
  return model;
}

std::string Save(prj::GanttControlDataModel& model) {
  qv::core::MemoryStream stream;
  model.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

void Load(prj::GanttControlDataModel& model, const std::string& text) {
  qv::core::MemoryStream stream(text.data(), text.size());
  model.LoadFromStream(stream);
}

void BM_WriteDocument(benchmark::State& state) {
  auto model = LargePlan();
  size_t bytes = 0;
  for (auto _ : state) bytes = Save(*model).size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

void BM_ReadDocument(benchmark::State& state) {
  const std::string text = Save(*LargePlan());
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  for (auto _ : state) Load(*model, text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMillisecond);

void BM_ResourceNameOfEveryTask(benchmark::State& state) {
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  Load(*model, Save(*LargePlan()));
  prj::GanttControlTasks* tasks = model->Tasks();
  for (auto _ : state) {
    size_t length = 0;
    for (int i = 0; i < tasks->Count(); ++i) length += tasks->GetItem(i)->ResourceName().size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * tasks->Count());
}
BENCHMARK(BM_ResourceNameOfEveryTask)->Unit(benchmark::kMillisecond);

// After a load every task is out of date: range 0 rebuilds all at once, range 1 task by
// task (each as its own rebuild would walk all tasks).
void BM_SuccessorCacheAfterLoad(benchmark::State& state) {
  const std::string text = Save(*LargePlan());
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  prj::GanttControlTasks* tasks = model->Tasks();
  for (auto _ : state) {
    state.PauseTiming();
    Load(*model, text);
    state.ResumeTiming();
    if (state.range(0) == 0) {
      tasks->UpdateLinks();
    } else {
      for (int i = 0; i < tasks->Count(); ++i) tasks->UpdateTaskLinks(tasks->GetItem(i));
    }
    benchmark::DoNotOptimize(tasks->GetItem(1)->Links().size());
  }
  state.SetItemsProcessed(state.iterations() * tasks->Count());
}
BENCHMARK(BM_SuccessorCacheAfterLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 1,000 summaries at level 1, each over nine subtasks at level 2 with dates; the summaries
// carry none, as files of other programs often have them.
std::unique_ptr<prj::GanttControlDataModel> UndatedSummaries() {
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  model->BeginUpdate();
  const double monday = 45292;  // 2024-01-01
  for (int i = 0; i < Tasks(); ++i) {
    prj::GanttControlTask* task = model->Tasks()->Append();
    task->SetName(u"Task " + qv::core::IntToStr(i));
    task->SetManual(false);
    if (i % 10 == 0) {
      task->SetOutlineLevel(1);
      task->SetSummary(true);
      continue;
    }
    task->SetOutlineLevel(2);
    task->SetStart(monday + i / 10 + 8.0 / 24);
    task->SetFinish(monday + i / 10 + 17.0 / 24);
    task->SetDuration(u"PT8H0M0S");
  }
  model->EndUpdate();
  return model;
}

void BM_ReadUndatedSummaries(benchmark::State& state) {
  const std::string text = Save(*UndatedSummaries());
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  for (auto _ : state) Load(*model, text);
  state.SetItemsProcessed(state.iterations() * Tasks());
}
BENCHMARK(BM_ReadUndatedSummaries)->Unit(benchmark::kMillisecond);

void BM_RollUpLoadedSummaries(benchmark::State& state) {
  const auto undated = UndatedSummaries();
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  for (auto _ : state) {
    state.PauseTiming();
    model->Assign(undated.get());
    state.ResumeTiming();
    prj::DependentSummaryCalculator::RollUpLoadedSummaries(*model->Tasks());
    benchmark::DoNotOptimize(model->Tasks()->GetItem(1)->Finish());
  }
  state.SetItemsProcessed(state.iterations() * Tasks());
}
BENCHMARK(BM_RollUpLoadedSummaries)->Unit(benchmark::kMillisecond);

}  // namespace
