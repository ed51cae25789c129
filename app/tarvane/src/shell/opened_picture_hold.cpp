// Background work held from the click on a recent project until the window
// has drawn that project's first picture.

#include "shell/opened_picture_hold.hpp"

#include <QQuickWindow>

#include "globals/app_state.hpp"
#include "globals/preview_state.hpp"
#include "tarvane/support/background_hold.hpp"

namespace tarvane::shell {

OpenedPictureHold::OpenedPictureHold(QQuickWindow& window, const globals::AppState& app_state,
                                     const globals::PreviewState& preview)
    : app_state_(app_state) {
  longest_.setSingleShot(true);
  longest_.setInterval(kLongest);
  QObject::connect(&longest_, &QTimer::timeout, this, [this] { let_go(); });
  QObject::connect(&preview, &globals::PreviewState::frameChanged, this, [this] {
    std::lock_guard lock(mutex_);
    // A picture that comes while nothing is held leaves the flag false.
    pictured_ = held_;
  });
  QObject::connect(
      &window, &QQuickWindow::beforeSynchronizing, this,
      [this] {
        // On the render thread the UI thread waits meanwhile: AppState may be read.
        std::lock_guard lock(mutex_);
        // Stays set for later frames; a picture synchronised while the home screen still shows
        // does not count.
        synced_ = synced_ || (pictured_ && !app_state_.show_home());
      },
      Qt::DirectConnection);
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, this,
      [this] {
        bool drawn = false;
        {
          std::lock_guard lock(mutex_);
          // Copied out so that the lock is released first: let_go takes the same mutex, which is
          // not recursive.
          drawn = synced_;
        }
        if (drawn) let_go();
      },
      Qt::DirectConnection);
}

OpenedPictureHold::~OpenedPictureHold() { let_go(); }

void OpenedPictureHold::begin() {
  {
    std::lock_guard lock(mutex_);
    held_ = true;
    pictured_ = false;
    synced_ = false;
    support::hold_background_work(true, support::BackgroundHolder::opening);
  }
  // Restarts a running timer, so a second begin gets the full ten seconds.
  longest_.start();
}

void OpenedPictureHold::let_go() {
  std::lock_guard lock(mutex_);
  // Timer, swap and destructor all end here; the first releases, the others find nothing held. The
  // timer is left running, since this may be the render thread and a QTimer can be stopped only
  // from its own.
  if (!held_) return;
  held_ = pictured_ = synced_ = false;
  support::hold_background_work(false, support::BackgroundHolder::opening);
}

}  // namespace tarvane::shell
