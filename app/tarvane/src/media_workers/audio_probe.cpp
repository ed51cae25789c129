// An output backend whose default device is looked up ahead, on its own thread.

#include <future>
#include <thread>

#include "media_workers/audio_output.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::workers::audio {
namespace {

class ProbedBackend final : public OutputBackend {
 public:
  using Answer = std::optional<std::expected<DeviceConfig, std::string>>;

  explicit ProbedBackend(std::unique_ptr<OutputBackend> backend) : backend_(std::move(backend)) {
    std::promise<Answer> promise;
    answer_ = promise.get_future();
    auto thread = support::start_named_thread(
        "tarvane-audio-probe", [backend = backend_.get(), promise = std::move(promise)]() mutable {
          promise.set_value(backend->default_output());
        });
    // Without a thread the first default_output() asks the backend itself.
    if (thread) {
      probe_ = std::move(*thread);
    } else {
      answer_ = {};
    }
  }
  ~ProbedBackend() override {
    if (probe_.joinable()) probe_.join();
  }

  Answer default_output() override {
    if (!answer_.valid()) return backend_->default_output();
    Answer answer = answer_.get();
    probe_.join();
    return answer;
  }

  std::expected<std::unique_ptr<OutputStream>, std::string> start_stream(
      const DeviceConfig& config, std::unique_ptr<OutputCallbackState> state) override {
    if (probe_.joinable()) probe_.join();
    return backend_->start_stream(config, std::move(state));
  }

 private:
  std::unique_ptr<OutputBackend> backend_;
  std::future<Answer> answer_;
  std::jthread probe_;
};

}  // namespace

std::unique_ptr<OutputBackend> probe_in_background(std::unique_ptr<OutputBackend> backend) {
  return std::make_unique<ProbedBackend>(std::move(backend));
}

}  // namespace tarvane::workers::audio
