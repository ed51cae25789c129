#pragma once
// Builds the keyframe indexes of video files on a thread of its own
// ("tarvane-index"), before anything asks for them: a file's first seek
// otherwise read the whole file for its index first (about a tenth of a
// second for 40 MB of 4K, seconds for a long camera file) before it could
// decode a picture. The indexes go into a shared KeyframeIndexCache, where
// a decoder opened later finds them; one asked for while it is being built
// waits for that build (KeyframeIndexCache). A file that cannot be indexed
// is left for the decoder to report when it is shown.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "tarvane/decoder/video/keyframe_index.hpp"

namespace tarvane::engine {

class IndexWarmer {
 public:
  explicit IndexWarmer(std::shared_ptr<decoder::video::KeyframeIndexCache> cache);
  // Stops after the build under way; what is queued is dropped.
  ~IndexWarmer();
  IndexWarmer(const IndexWarmer&) = delete;
  IndexWarmer& operator=(const IndexWarmer&) = delete;

  // Queues the files not asked for before (the thread starts with the first).
  void warm(const std::vector<std::filesystem::path>& paths);
  // Waits until every file queued so far has been indexed (or has failed).
  void wait_idle();

 private:
  void run(const std::stop_token& stop);

  std::shared_ptr<decoder::video::KeyframeIndexCache> cache_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<std::filesystem::path> queue_;
  std::set<std::filesystem::path> asked_;
  bool busy_ = false;
  std::jthread thread_;
};

}  // namespace tarvane::engine
