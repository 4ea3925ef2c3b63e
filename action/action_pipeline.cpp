// The action pipeline: the loader fills a batch of texts and hands it over; the worker
// compiles batches in order and keeps the first fault, after which it only drops batches.
#include "action/action_pipeline.h"

#include <system_error>

namespace tarnvell {

namespace {

constexpr std::size_t kBatchBytes = 64 << 10;
constexpr std::size_t kBatchJobs = 2048;
constexpr std::size_t kMostQueued = 8;  // batches handed over and not yet compiled

}  // namespace

ActionPipeline::ActionPipeline(Arena& arena)
    : arena_(arena), namesSent_(known_.count()), filling_(std::make_unique<Batch>()) {
  filling_->namesFrom = namesSent_;
  setPendingWork(this);
}

ActionPipeline::~ActionPipeline() {
  setPendingWork(nullptr);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queued_.clear();
  }
  stopWorker();
}

void ActionPipeline::submit(EventNode& event, std::string_view text, std::int64_t line,
                            const VariableTable& variables) {
  // The worker found a fault earlier in the file: nothing read since matters.
  if (failed_.load(std::memory_order_relaxed)) finish();
  Batch& batch = *filling_;
  while (namesSent_ < variables.count()) batch.names.push_back(variables.name(namesSent_++));
  batch.texts.append(text);
  batch.jobs.push_back({&event, batch.texts.size(), line, variables.count()});
  if (batch.texts.size() >= kBatchBytes || batch.jobs.size() >= kBatchJobs) handOver();
}

void ActionPipeline::handOver() {
  if (!worker_.joinable()) {
    try {
      worker_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
      // No thread to be had: the batch is compiled here and now.
      compile(*filling_);
      filling_->texts.clear();
      filling_->jobs.clear();
      filling_->names.clear();
      filling_->namesFrom = namesSent_;
      return;
    }
  }
  std::unique_ptr<Batch> next;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return queued_.size() < kMostQueued; });
    queued_.push_back(std::move(filling_));
    if (!spare_.empty()) {
      next = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  changed_.notify_all();
  filling_ = next ? std::move(next) : std::make_unique<Batch>();
  filling_->namesFrom = namesSent_;
}

void ActionPipeline::work() {
  for (;;) {
    std::unique_ptr<Batch> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return !queued_.empty() || closing_; });
      if (queued_.empty()) return;
      batch = std::move(queued_.front());
      queued_.pop_front();
    }
    changed_.notify_all();
    if (!failed_.load(std::memory_order_relaxed)) compile(*batch);
    batch->texts.clear();
    batch->jobs.clear();
    batch->names.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    spare_.push_back(std::move(batch));
  }
}

void ActionPipeline::compile(Batch& batch) {
  std::size_t from = 0;
  for (const Job& job : batch.jobs) {
    while (known_.count() < job.variables) {
      known_.declare(batch.names[static_cast<std::size_t>(known_.count() - batch.namesFrom)]);
    }
    std::string_view text(batch.texts.data() + from, job.textEnd - from);
    try {
      compileOrThrow(*job.event, text, known_, arena_, job.line);
    } catch (ActionFault& fault) {
      std::lock_guard<std::mutex> lock(mutex_);
      fault_ = std::move(fault);
      failed_.store(true, std::memory_order_relaxed);
      return;
    }
    from = job.textEnd;
  }
}

void ActionPipeline::stopWorker() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void ActionPipeline::finish() {
  setPendingWork(nullptr);
  settle();
}

void ActionPipeline::settle() {
  if (worker_.joinable()) {
    if (!filling_->jobs.empty()) handOver();
    stopWorker();  // the worker compiles what is queued before it stops
  } else if (!failed_.load(std::memory_order_relaxed)) {
    compile(*filling_);
  }
  filling_->jobs.clear();
  if (fault_) reportActionFault(*fault_);
}

}  // namespace tarnvell
