/*
 * Checks the helpers that choose where files go: the default export path, the extension added to a
 * chosen save path, the export dialog's starting folder and name, and the name filters handed to
 * Qt. They are called directly, without opening a dialog. In the first test the steps build on
 * each other: the folders and environment variables set for one expectation still hold for the
 * next, so their order matters.
 */
#include <gtest/gtest.h>

#include "shell/dialogs.hpp"
#include "shell/export_destination.hpp"
#include "temp_home.hpp"

namespace tarvane::shell {
namespace {

// A saved project exports beside its file under its own name; one never
// saved goes to the user's Videos folder (else Movies, else home) under its
// name, which never leads into another folder.
TEST(ExportDestination, DefaultPathIsTheProjectsNameInItsFolderElseVideos) {
  testing::TempHome home;
  ::unsetenv("USERPROFILE");
  // The saved file's own stem wins over the name passed along: trip, not other.
  EXPECT_EQ(export_::default_path(std::filesystem::path("/films/trip.tarvane"), "other"), "/films/trip.mp4");
  EXPECT_EQ(export_::default_path(), (home.path() / "untitled.mp4").string());
  EXPECT_EQ(export_::default_path(std::nullopt, "trip"), (home.path() / "trip.mp4").string());
  // Each slash turns into a dash and the dots stay, which leaves a single file name directly in
  // home.
  EXPECT_EQ(export_::default_path(std::nullopt, "../a/b"), (home.path() / "..-a-b.mp4").string());
  // A plain file called Movies must not pass for the folder, so the path stays in home.
  testing::write_text(home.path() / "Movies", "a file, not a folder");
  EXPECT_EQ(export_::default_path(), (home.path() / "untitled.mp4").string());
  std::filesystem::remove(home.path() / "Movies");
  std::filesystem::create_directory(home.path() / "Movies");
  EXPECT_EQ(export_::default_path(), (home.path() / "Movies" / "untitled.mp4").string());
  std::filesystem::create_directory(home.path() / "Videos");
  EXPECT_EQ(export_::default_path(std::nullopt, "trip"), (home.path() / "Videos" / "trip.mp4").string());
  ::unsetenv("HOME");
  ::setenv("USERPROFILE", "/profile", 1);
  // USERPROFILE serves as home once HOME is unset; with neither, the path is relative to the
  // current folder.
  EXPECT_EQ(export_::default_path(), "/profile/untitled.mp4");
  ::unsetenv("USERPROFILE");
  EXPECT_EQ(export_::default_path(), "./untitled.mp4");
}

TEST(Dialogs, SavePathsEndInTheProjectExtension) {
  struct Case {
    const char* chosen;
    const char* sent;
  };
  // The extension is matched case-sensitively, so trip.TARVANE gains a second one. Another
  // extension such as .mp4 is kept in front, and a path ending in a slash gets the name Untitled.
  const Case cases[] = {
      {"/f/trip", "/f/trip.tarvane"},
      {"/f/trip.tarvane", "/f/trip.tarvane"},
      {"/f/trip.TARVANE", "/f/trip.TARVANE.tarvane"},
      {"/f/trip.mp4", "/f/trip.mp4.tarvane"},
      {"/f/", "/f/Untitled.tarvane"},
  };
  for (const auto& c : cases) EXPECT_EQ(dialogs::with_project_extension(c.chosen), c.sent);
}

TEST(Dialogs, ExportDialogStartsFromTheCurrentDestination) {
  testing::TempHome home;
  const auto existing = dialogs::export_dialog_start((home.path() / "film.mp4").string());
  EXPECT_EQ(existing.folder, home.path());
  EXPECT_EQ(existing.file_name, "film.mp4");
  // A folder that does not exist is left out, yet the file name is still offered.
  const auto gone = dialogs::export_dialog_start((home.path() / "gone" / "film").string());
  EXPECT_FALSE(gone.folder);
  EXPECT_EQ(gone.file_name, "film");
  EXPECT_EQ(dialogs::export_dialog_start("").file_name, "untitled.mp4");
  EXPECT_EQ(dialogs::export_dialog_start("/").file_name, "untitled.mp4");
  EXPECT_EQ(dialogs::export_dialog_start((home.path() / "clips/").string()).file_name, "clips");
}

TEST(Dialogs, MediaFiltersListEveryExtensionFirst) {
  const auto filters = dialogs::qt_name_filters(dialogs::media_filters());
  // Asserted rather than expected, because the indexing below needs these entries.
  ASSERT_EQ(filters.size(), 5);
  EXPECT_EQ(filters[0],
            "Media (*.mp4 *.mov *.mkv *.webm *.m4v *.mts *.m2ts *.mxf *.avi *.dv *.mp3 *.wav *.m4a "
            "*.aac *.flac *.ogg *.png *.jpg *.jpeg *.webp *.srt)");
  EXPECT_EQ(filters[1], "Video (*.mp4 *.mov *.mkv *.webm *.m4v *.mts *.m2ts *.mxf *.avi *.dv)");
  EXPECT_EQ(filters[3], "Images (*.png *.jpg *.jpeg *.webp)");
  EXPECT_EQ(filters[4], "Captions (*.srt)");
  // The Open dialog also lists every file: a project kept under another name opens too.
  EXPECT_EQ(dialogs::qt_name_filters({dialogs::project_filter(), dialogs::all_files_filter()}),
            (QStringList{"Tarvane project (*.tarvane)", "All files (*)"}));
}

}  // namespace
}  // namespace tarvane::shell
