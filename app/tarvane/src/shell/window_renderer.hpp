#pragma once
// Which of Qt Quick's renderers draws the window. Without a GPU, OpenGL is
// itself drawn on the CPU (Mesa's llvmpipe) and every frame repaints the
// whole window: 25-95 ms on four cores, so playback showed 11-16 pictures a
// second of a plain 1080p clip and 1.4 of a 4K clip at 2x. Qt Quick's
// software renderer repaints only what changed (the player, the playhead,
// the time), and shows 22-23 of the timeline's 24. So without a GPU the
// window uses the software renderer; a renderer chosen through Qt's
// environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is kept.

#include <filesystem>

namespace tarvane::shell {

// Whether `dri` holds a DRM render node ("renderD…"), through which a GPU
// draws; no such node, no GPU.
[[nodiscard]] bool has_render_node(const std::filesystem::path& dri = "/dev/dri");

// Picks the window's renderer; before the first window is made. True when
// the window is drawn by the software renderer, chosen here or through
// QT_QUICK_BACKEND.
bool choose_window_renderer();

}  // namespace tarvane::shell
