// An output backend made and asked for its default device ahead, on its own thread.

#include <future>
#include <thread>

#include "media_workers/audio_output.hpp"
#include "tarvane/support/named_thread.hpp"

namespace tarvane::workers::audio {
namespace {

class ProbedBackend final : public OutputBackend {
 public:
  using Answer = std::optional<std::expected<DeviceConfig, std::string>>;
  using Make = std::move_only_function<std::unique_ptr<OutputBackend>()>;

  explicit ProbedBackend(Make make) {
    std::promise<Answer> promise;
    answer_ = promise.get_future();
    auto thread = support::start_named_thread(
        "tarvane-audio-probe", [this, make = std::move(make), promise = std::move(promise)]() mutable {
          backend_ = make();
          promise.set_value(backend_->default_output());
        });
    if (thread) {
      probe_ = std::move(*thread);
    } else {
      // Without a thread the backend is made here, and asked on first use.
      backend_ = make();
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
  // Written by the probe thread before it answers; read here only after the
  // thread has been joined.
  std::unique_ptr<OutputBackend> backend_;
  std::future<Answer> answer_;
  std::jthread probe_;
};

}  // namespace

std::unique_ptr<OutputBackend> probe_in_background(std::move_only_function<std::unique_ptr<OutputBackend>()> make) {
  return std::make_unique<ProbedBackend>(std::move(make));
}

}  // namespace tarvane::workers::audio
