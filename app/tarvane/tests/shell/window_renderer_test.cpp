// The window's renderer follows whether the machine has a GPU.

#include "shell/window_renderer.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace tarvane::shell {
namespace {

TEST(WindowRenderer, AGpuIsARenderNodeInTheDriFolder) {
  struct Case {
    const char* name;
    std::vector<const char*> nodes;
    bool gpu;
  };
  const Case cases[] = {
      {"no folder", {}, false},
      {"display only", {"card0"}, false},
      {"a render node", {"card0", "renderD128"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("tarvane-dri-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // With no nodes the folder is never made, so the first case asks about a path that does not
    // exist.
    if (!c.nodes.empty()) std::filesystem::create_directories(dir);
    // Empty plain files take the place of devices, so the cases differ only in the names present.
    for (const char* node : c.nodes) std::ofstream(dir / node) << "";
    EXPECT_EQ(has_render_node(dir), c.gpu);
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace tarvane::shell
