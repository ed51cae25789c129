// The install as a user makes it: this build tree installed into a fresh
// prefix with `cmake --install`, its desktop entry, MIME type and metainfo
// through their validators and the desktop's own reader, and the installed
// editor run with the build tree out of its sight (a mount namespace of its
// own with an empty folder over the build tree): its window starts, and it
// exports a project without a display.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

#include "cli_fixtures.hpp"

namespace tarvane::cli::testing {
namespace {

namespace fs = std::filesystem;

// The command's standard output and error, and whether it succeeded.
std::pair<bool, std::string> run_shell(const std::string& command) {
  const std::string out = shell_output("( " + command + " ) 2>&1; echo \"status=$?\"");
  const auto at = out.rfind("status=");
  return {at != std::string::npos && out.substr(at) == "status=0\n", out.substr(0, at)};
}

TEST(Install, TheInstalledEditorRunsWithoutItsBuildTree) {
  TempFolder work("install");
  const fs::path prefix = work.path() / "prefix";
  auto [installed, said] = run_shell("cmake --install '" TARVANE_BUILD_DIR "' --prefix '" + prefix.string() + "'");
  ASSERT_TRUE(installed) << said;
  for (const char* file :
       {"bin/tarvane", "lib/tarvane/libtarvane_runtime.so", "lib/tarvane/libtarvane_audio.so",
        "lib/tarvane/tarvane-dialogs", "share/applications/tarvane.desktop",
        "share/mime/packages/tarvane.xml", "share/metainfo/org.tarvane.Tarvane.metainfo.xml",
        "share/icons/hicolor/16x16/apps/tarvane.png", "share/icons/hicolor/24x24/apps/tarvane.png",
        "share/icons/hicolor/32x32/apps/tarvane.png", "share/icons/hicolor/48x48/apps/tarvane.png",
        "share/icons/hicolor/64x64/apps/tarvane.png",
        "share/icons/hicolor/128x128/apps/tarvane.png",
        "share/icons/hicolor/512x512/apps/tarvane.png", "share/man/man1/tarvane.1.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  const fs::path share = prefix / "share";

  // The validators of the formats.
  auto [entry, entry_said] = run_shell("desktop-file-validate '" + (share / "applications/tarvane.desktop").string() + "'");
  EXPECT_TRUE(entry) << entry_said;
  EXPECT_EQ(entry_said, "");
  auto [meta, meta_said] =
      run_shell("appstreamcli validate --no-net '" + (share / "metainfo/org.tarvane.Tarvane.metainfo.xml").string() + "'");
  EXPECT_TRUE(meta) << meta_said;
  auto [mime, mime_said] = run_shell("update-mime-database -V '" + (share / "mime").string() + "'");
  ASSERT_TRUE(mime) << mime_said;
  EXPECT_EQ(mime_said.find("rror"), std::string::npos) << mime_said;

  // A project, known by its name and by its first bytes.
  const fs::path clip = work.path() / "clip.mp4";
  make_clip(clip, 2);
  const fs::path project = work.path() / "film.tarvane";
  write_project(project, clip);
  fs::copy_file(project, work.path() / "film-without-extension");
  const std::string types = shell_output("XDG_DATA_DIRS='" + share.string() + ":/usr/share' XDG_DATA_HOME='" +
                                         (work.path() / "no-data-home").string() +
                                         "' gio info -a standard::content-type '" + project.string() + "' '" +
                                         (work.path() / "film-without-extension").string() + "'");
  const std::string type_line = "standard::content-type: application/x-tarvane-project";
  const auto first = types.find(type_line);
  ASSERT_NE(first, std::string::npos) << types;
  EXPECT_NE(types.find(type_line, first + 1), std::string::npos) << types;

  // The installed editor with the build tree out of sight.
  const fs::path movie = work.path() / "film.mp4";
  const std::string hidden = "unshare -r --mount sh -c \"mount -t tmpfs none '" TARVANE_BUILD_DIR "' && exec env -u DISPLAY "
                             "-u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb HOME='" + work.path().string() + "' '" +
                             (prefix / "bin/tarvane").string() + "' ";
  auto [version, version_said] = run_shell(hidden + "--version\"");
  EXPECT_TRUE(version) << version_said;
  EXPECT_TRUE(version_said.starts_with("Tarvane ")) << version_said;
  auto [window, window_said] =
      run_shell("unshare -r --mount sh -c \"mount -t tmpfs none '" TARVANE_BUILD_DIR "' && exec env QT_QPA_PLATFORM=offscreen "
                "TARVANE_QUIT_AFTER_START=1 SPDLOG_LEVEL=info HOME='" + work.path().string() + "' '" +
                (prefix / "bin/tarvane").string() + "'\"");
  EXPECT_TRUE(window) << window_said;
  EXPECT_NE(window_said.find("INFO tarvane_ui: event loop running"), std::string::npos) << window_said;
  // The dialog program runs from there too, and ends with its input.
  auto [dialogs, dialogs_said] =
      run_shell("unshare -r --mount sh -c \"mount -t tmpfs none '" TARVANE_BUILD_DIR
                "' && exec env QT_QPA_PLATFORM=offscreen '" +
                (prefix / "lib/tarvane/tarvane-dialogs").string() + "' < /dev/null\"");
  EXPECT_TRUE(dialogs) << dialogs_said;
  auto [exported, export_said] = run_shell(hidden + "--export '" + project.string() + "' --output '" +
                                           movie.string() + "' --resolution 480p\"");
  ASSERT_TRUE(exported) << export_said;
  EXPECT_NE(export_said.find("Saved 852×480, 48 frames to " + movie.string()), std::string::npos) << export_said;
  EXPECT_EQ(shell_output("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + movie.string() + "'"),
            "h264\naac\n");
}

}  // namespace
}  // namespace tarvane::cli::testing

namespace tarvane::cli::testing {
namespace {

// The Debian package made by CPack from this build tree (with the release's
// configuration but for a quicker compression), through lintian, then
// installed with dpkg, run and removed with apt-get, as on a fresh machine.
// This machine is shared: the install happens in a mount namespace of its
// own whose /usr, /etc and /var are overlays on the machine's, so the
// package database and every file the package and its triggers write are
// the namespace's alone, and go with it.
TEST(DebianPackage, InstallsRunsAndIsRemovedWithoutLintianErrors) {
  TempFolder work("package");
  auto [packed, pack_said] = run_shell("cpack --config '" TARVANE_BUILD_DIR "/CPackConfig.cmake' -B '" +
                                       (work.path() / "deb").string() + "' -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip");
  ASSERT_TRUE(packed) << pack_said;
  std::optional<fs::path> deb;
  for (const auto& entry : fs::directory_iterator(work.path() / "deb"))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_TRUE(deb) << pack_said;
  EXPECT_NE(shell_output("dpkg-deb -f '" + deb->string() + "' Depends").find("qml6-module-qtquick-controls"),
            std::string::npos);

  const std::string lint = shell_output("lintian '" + deb->string() + "' 2>&1");
  EXPECT_EQ(lint.find("\nE: "), std::string::npos) << lint;
  EXPECT_FALSE(lint.starts_with("E: ")) << lint;

  const fs::path clip = work.path() / "clip.mp4";
  make_clip(clip, 1);
  const fs::path project = work.path() / "film.tarvane";
  write_project(project, clip);
  const fs::path movie = work.path() / "film.mp4";
  const fs::path script = work.path() / "in-namespace.sh";
  {
    std::ofstream out(script);
    out << "set -e\n"
           "layers=$(mktemp -d)\n"
           "mount -t tmpfs none \"$layers\"\n"
           "for d in usr etc var; do\n"
           "  mkdir -p \"$layers/$d-up\" \"$layers/$d-work\"\n"
           "  mount -t overlay overlay -o \"lowerdir=/$d,upperdir=$layers/$d-up,workdir=$layers/$d-work\" \"/$d\"\n"
           "done\n"
           "export DEBIAN_FRONTEND=noninteractive\n"
           "dpkg -i '" << deb->string() << "' >/dev/null\n"
           "test -x /usr/bin/tarvane\n"
           "tarvane --version\n"
           "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb HOME='" << work.path().string()
        << "' tarvane --export '" << project.string() << "' --output '" << movie.string() << "'\n"
           "apt-get remove -y tarvane >/dev/null\n"
           "test ! -e /usr/bin/tarvane && test ! -e /usr/lib/tarvane\n"
           "echo removed\n";
  }
  // As root a mount namespace of its own; otherwise a user namespace too.
  const std::string unshare = ::geteuid() == 0 ? "unshare --mount" : "unshare -r --mount";
  auto [ran, ran_said] = run_shell(unshare + " --propagation private sh '" + script.string() + "'");
  ASSERT_TRUE(ran) << ran_said;
  EXPECT_NE(ran_said.find("Tarvane "), std::string::npos) << ran_said;
  EXPECT_NE(ran_said.find("Saved 320×180, 24 frames to " + movie.string()), std::string::npos) << ran_said;
  EXPECT_NE(ran_said.find("removed"), std::string::npos) << ran_said;
  EXPECT_EQ(shell_output("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + movie.string() + "'"),
            "h264\naac\n");
  // The machine's own package database never heard of it.
  EXPECT_EQ(shell_output("dpkg-query -W tarvane 2>/dev/null"), "");
}

}  // namespace
}  // namespace tarvane::cli::testing
