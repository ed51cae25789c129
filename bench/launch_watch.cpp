// Starts a program and watches its window from the display server's side,
// for bench/startup.sh: what a person sees, not what the program says of
// itself. Every change to the screen reaches the watcher as a damage event
// on the root window; the damage that lands on the program's top-level
// window after it is mapped is its drawing. Damage that comes close together
// (within kQuiet) is one redraw; after each redraw the window's pixels are
// read back and compared with the last redraw's.
//
//   launch_watch SECONDS PROGRAM ARGS...
//
// runs PROGRAM (with the watcher's environment) for SECONDS, then kills it
// and prints one line:
//   first MS  settled MS  redraws N  unchanged N [at MS,MS...]  rss MIB
// first: launch to the first damage on the window; settled: to the end of
// the last redraw that changed a pixel; unchanged: redraws that changed no
// pixel of the window, with when they began; rss: the program's resident
// memory at the first redraw's end (VmRSS). The program runs as the
// watcher's child; its own children are not followed. With
// LAUNCH_WATCH_SHOTS=folder, each redraw's picture is written there
// (redraw-N.ppm), to look at what each one showed.

#include <fcntl.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuiet = std::chrono::milliseconds(4);

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double rss_mib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      double kib = 0;
      status >> kib;
      return kib / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

struct Area {
  std::int32_t x = 0, y = 0;
  std::uint32_t width = 0, height = 0;
  [[nodiscard]] bool meets(const xcb_rectangle_t& r) const {
    return r.x < x + static_cast<std::int32_t>(width) && x < r.x + r.width &&
           r.y < y + static_cast<std::int32_t>(height) && y < r.y + r.height;
  }
};

// The pixels of `area` of the screen, rows top first, 4 bytes a pixel
// (empty when unreadable).
std::vector<std::uint8_t> pixels_of(xcb_connection_t* c, xcb_window_t root, const Area& area) {
  auto* reply = xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(area.x),
                    static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                    static_cast<std::uint16_t>(area.height), ~0U),
      nullptr);
  if (reply == nullptr) return {};
  const std::uint8_t* data = xcb_get_image_data(reply);
  std::vector<std::uint8_t> out(data, data + xcb_get_image_data_length(reply));
  std::free(reply);
  return out;
}

// FNV-1a of the pixels of `area` within `screen` (the pixels of `whole`).
std::uint64_t hash_of(const std::vector<std::uint8_t>& screen, const Area& whole, const Area& area) {
  std::uint64_t hash = 1469598103934665603ULL;
  if (screen.size() < std::size_t{whole.width} * whole.height * 4) return 0;
  for (std::uint32_t row = 0; row < area.height; ++row) {
    const std::int64_t y = area.y - whole.y + row;
    if (y < 0 || y >= whole.height) continue;
    for (std::uint32_t col = 0; col < area.width; ++col) {
      const std::int64_t x = area.x - whole.x + col;
      if (x < 0 || x >= whole.width) continue;
      const std::uint8_t* p = &screen[(static_cast<std::size_t>(y) * whole.width + static_cast<std::size_t>(x)) * 4];
      for (int k = 0; k < 3; ++k) hash = (hash ^ p[k]) * 1099511628211ULL;
    }
  }
  return hash;
}

// Writes the pixels (4 bytes each, blue first) as a binary PPM.
void write_ppm(const std::string& file, const std::vector<std::uint8_t>& pixels, const Area& area) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return;
  std::fprintf(out, "P6\n%u %u\n255\n", area.width, area.height);
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
    const std::uint8_t rgb[3] = {pixels[i + 2], pixels[i + 1], pixels[i]};
    std::fwrite(rgb, 1, 3, out);
  }
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: launch_watch SECONDS PROGRAM ARGS...\n");
    return 2;
  }
  const auto limit = std::chrono::duration<double>(std::stod(argv[1]));
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) {
    std::fprintf(stderr, "launch_watch: no display\n");
    return 1;
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
  if (damage == nullptr || damage->present == 0) {
    std::fprintf(stderr, "launch_watch: the display has no damage extension\n");
    return 1;
  }
  std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t root = screen->root;
  const Area whole{0, 0, screen->width_in_pixels, screen->height_in_pixels};
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &events);
  const xcb_damage_damage_t watch = xcb_generate_id(c);
  xcb_damage_create(c, watch, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  xcb_flush(c);
  // The screen before the program starts: what its window is first compared with.
  const std::vector<std::uint8_t> before = pixels_of(c, root, whole);

  const Clock::time_point launch = Clock::now();
  (void)fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::_Exit(127);
  }
  if (child < 0) return 1;

  std::optional<xcb_window_t> window;
  Area area;
  std::optional<Clock::time_point> first;
  std::optional<Clock::time_point> redraw_began;
  Clock::time_point last_damage{};
  Clock::time_point settled = launch;
  std::uint64_t last_picture = 0;
  int redraws = 0;
  std::vector<double> unchanged;
  double rss = 0;

  const char* shots = std::getenv("LAUNCH_WATCH_SHOTS");
  const auto end_redraw = [&] {
    const std::vector<std::uint8_t> pixels = pixels_of(c, root, area);
    const std::uint64_t picture = hash_of(pixels, area, area);
    ++redraws;
    if (shots != nullptr) write_ppm(std::string(shots) + "/redraw-" + std::to_string(redraws) + ".ppm", pixels, area);
    if (redraws == 1) rss = rss_mib(child);
    if (picture == last_picture) {
      unchanged.push_back(ms_between(launch, *redraw_began));
    } else {
      settled = last_damage;
    }
    last_picture = picture;
    redraw_began.reset();
  };

  const int fd = xcb_get_file_descriptor(c);
  while (Clock::now() - launch < limit) {
    // Wait for an event, or for the quiet that ends a redraw.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(launch + limit - Clock::now());
    if (redraw_began) wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                last_damage + kQuiet - Clock::now()));
    fd_set read;
    FD_ZERO(&read);
    FD_SET(fd, &read);
    timeval tv{0, static_cast<long>(std::max<long long>(wait.count(), 0) * 1000)};
    xcb_generic_event_t* event = xcb_poll_for_event(c);
    if (event == nullptr) {
      (void)select(fd + 1, &read, nullptr, nullptr, &tv);
      event = xcb_poll_for_event(c);
    }
    if (event == nullptr) {
      if (redraw_began && Clock::now() - last_damage >= kQuiet) end_redraw();
      if (xcb_connection_has_error(c) != 0) break;
      continue;
    }
    const Clock::time_point now = Clock::now();
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAP_NOTIFY && !window) {
      const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
      if (map->override_redirect == 0) {
        auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr);
        if (geometry != nullptr) {
          window = map->window;
          area = Area{geometry->x, geometry->y, geometry->width, geometry->height};
          std::free(geometry);
          last_picture = hash_of(before, whole, area);
        }
      }
    } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY && window) {
      const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
      if (area.meets(notify->area)) {
        if (!first) first = now;
        if (!redraw_began) redraw_began = now;
        last_damage = now;
      }
    }
    std::free(event);
  }
  if (redraw_began) end_redraw();
  kill(child, SIGKILL);
  (void)waitpid(child, nullptr, 0);
  xcb_disconnect(c);

  if (!first) {
    std::printf("first - settled - redraws 0 unchanged 0 rss -\n");
    return 1;
  }
  std::string at;
  for (const double ms : unchanged) at += (at.empty() ? " at " : ",") + std::to_string(static_cast<int>(ms));
  std::printf("first %.1f settled %.1f redraws %d unchanged %zu%s rss %.0f\n", ms_between(launch, *first),
              ms_between(launch, settled), redraws, unchanged.size(), at.c_str(), rss);
  return 0;
}
