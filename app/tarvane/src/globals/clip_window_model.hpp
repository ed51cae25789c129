#pragma once
// The clips of one track that a lane shows: those that overlap the lanes'
// visible range, widened by one visible width on either side, plus the clip
// a gesture holds (a move or an edge trim keeps its clip's element, and so
// its pointer grab, wherever the view scrolls). A long track then costs only
// the clips near the view, at every zoom.
//
// Rows are the source's own records, in its order, and change in place (by
// id, as RecordListModel::assign does): the element of a clip that stays near
// the view is kept through a scroll, a zoom and a new projection, and a
// changed row tells the roles of its changed fields alone (a ripple wakes
// what reads a clip's start, not every binding of its element). The
// widened range is kept while the visible range stays inside it and it is
// not more than twice as wide as needed, so most scroll steps change no row.
//
// A zoom of a lane already shown makes, removes and dresses its elements over
// the next turns of the event loop, not in the turn of the zoom, and so does
// a scroll that comes while a zoom's turns are still under way; any other
// scroll past the kept range makes and removes the elements at once, bare,
// and dresses them over the next turns. In the turn of a zoom only the
// elements in view follow it: the others keep the scale they show, out of
// sight (the parked role), until their turn or until they come into view.
// Each turn makes the new elements in view first (each with its parts), then
// gives its parts to an element that came into view, removes an element that
// left the range and makes one beside the view, until kChangesPerTurn changes
// (a new element in view counts two) or kTurnMilliseconds have gone,
// whichever comes first, and at least one change; the lanes share each turn,
// so many tracks wait no longer. Meanwhile a clip with no element yet is
// drawn by the lane (drawn_together), one whose parts wait is not yet told it
// is in view (the in_view role), and an element that left the range stays
// where it is, out of sight. While a zoom is held, and after it until their
// turn, the elements shown keep the parts they have and make no new ones (the
// keeps_parts role): a clip that grows past a part's width, or leaves the
// view, gets or loses its parts at its turn, those in view first. So no view
// change keeps the window from taking input for long, however busy the
// machine. Only what would show wrong goes at once: an element of a clip the
// lane now draws together, or of a clip that left the track. Any change to a
// lane not yet shown, a scroll within the kept range and new rows while
// nothing waits take effect at once.
//
// A clip narrower than kOwnElementWidth at the zoom has no row while more
// than kNarrowElements such clips lie in the range: the lane then draws those
// clips together (LaneClipBoxes, which asks `drawn_together` for them), so a
// far zoom with thousands of clips in view makes no element per clip. A clip
// gets its row back as soon as it is wide enough to be pointed at, and the
// pinned clip always has one.
//
// Besides the fields of the clip's record, each row has the roles
// lane_view (the scale its element shows and the 256-px strip columns under
// the view's left and right edges, {px_per_frame, first_column,
// last_column}, one value so that a view change asks for its tiles once),
// parked, in_view and keeps_parts. A change of them is told to the rows it
// changes alone: a scroll wakes only the elements whose columns it changes,
// and a turn that dresses one element no binding of the others.

#include <QtQml/qqml.h>

#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "globals/record_list_model.hpp"
#include "records/clip_records.hpp"

namespace tarvane::globals {

// The width in logical pixels from which a clip always has an element of its
// own: its edges and body can then be pointed at, and its parts show.
inline constexpr double kOwnElementWidth = 12.0;
// Up to this many narrower clips near the view still get elements (a few
// cost little); beyond it they are drawn together.
inline constexpr int kNarrowElements = 64;
// What one turn of a view change may change (see above).
inline constexpr int kChangesPerTurn = 8;
inline constexpr int kTurnMilliseconds = 8;

class ClipWindowModel : public tarvane::globals::RecordListModel {
  Q_OBJECT
  // The track's clip model (ascending start), as its trackRow holds it.
  Q_PROPERTY(QAbstractItemModel* source READ source WRITE set_source NOTIFY sourceChanged)
  // The view: pixels per frame, the lanes' offset (never above 0) and the
  // visible width in pixels.
  Q_PROPERTY(
      double px_per_frame READ px_per_frame WRITE set_px_per_frame NOTIFY px_per_frameChanged)
  Q_PROPERTY(double scroll_x READ scroll_x WRITE set_scroll_x NOTIFY scroll_xChanged)
  Q_PROPERTY(double viewport_width READ viewport_width WRITE set_viewport_width NOTIFY
                 viewport_widthChanged)
  // The id of a clip kept wherever it lies; empty for none.
  Q_PROPERTY(QString pinned READ pinned WRITE set_pinned NOTIFY pinnedChanged)
  // While true the rows wait: a zoom sets the scale and the scroll one after
  // the other, and the rows follow the pair once, not the scale with the
  // old scroll first.
  Q_PROPERTY(bool hold READ hold WRITE set_hold NOTIFY holdChanged)

 public:
  explicit ClipWindowModel(QObject* parent = nullptr);

  [[nodiscard]] QAbstractItemModel* source() const { return source_; }
  void set_source(QAbstractItemModel* source);
  [[nodiscard]] double px_per_frame() const { return px_per_frame_; }
  void set_px_per_frame(double value);
  [[nodiscard]] double scroll_x() const { return scroll_x_; }
  void set_scroll_x(double value);
  [[nodiscard]] double viewport_width() const { return viewport_width_; }
  void set_viewport_width(double value);
  [[nodiscard]] QString pinned() const { return pinned_; }
  void set_pinned(const QString& id);
  [[nodiscard]] bool hold() const { return hold_; }
  void set_hold(bool hold);

  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // The row of the clip with this id; -1 when it has none.
  Q_INVOKABLE int index_of(const QString& id) const;
  // The clips without a row that the lane draws (those drawn together, and
  // those whose element has yet to come), those that overlap frames
  // [first, end), in the source's order. The pointers live
  // until the next drawn_togetherChanged.
  [[nodiscard]] std::vector<const ui::ClipInfo*> drawn_together(double first, double end) const;
  // The scale the rows follow (a held zoom waits, as the rows do).
  [[nodiscard]] double rows_px_per_frame() const { return rows_px_per_frame_; }

 signals:
  void sourceChanged();
  void px_per_frameChanged();
  void scroll_xChanged();
  void viewport_widthChanged();
  void pinnedChanged();
  void holdChanged();
  // What drawn_together gives may have changed (besides the view moving).
  void drawn_togetherChanged();

 private:
  // Lets go of the source's rows while it changes them.
  void source_rows_changing();
  // Re-reads the source's rows (their spans) and shows them.
  void source_rows_changed();
  // Shows the rows in the range; a new range only when the view left the
  // kept one (or `fresh`).
  void update(bool fresh);
  // Shows the rows of the range: all at once unless `paced`; then those
  // that must change at once (every row when `rows_at_once`, the parts of
  // new elements waiting), and at a turn of the timer (`turn`) that turn's
  // changes.
  void apply(bool paced, bool turn, bool rows_at_once);
  friend class ClipWindowTurns;
  // A turn of the paced changes, when they still wait.
  void take_turn();
  // Assigns the rows of target_ that have no wait, and the rows leaving.
  void show();
  // The rows [from, to) that may overlap frames [first, end): the others
  // cannot.
  [[nodiscard]] std::pair<qsizetype, qsizetype> rows_between(double first, double end) const;
  // Tells each row whose view roles (lane_view, parked, in_view,
  // keeps_parts) now differ from what its element read, and forgets the
  // rows gone.
  void view_changed();
  // What a row's roles beyond its record's fields answer now.
  struct RowView {
    double px_per_frame = 0;
    int first_column = 0;
    int last_column = 0;
    bool parked = false;
    bool in_view = false;
    bool keeps_parts = false;
  };
  // `told`: what the row's element read, which a parked element keeps.
  [[nodiscard]] RowView view_of(const ui::ClipInfo& clip, const RowView* told = nullptr) const;
  // Whether any of the clip lies in the view as the rows follow it.
  [[nodiscard]] bool in_visible(const ui::ClipInfo& clip) const;
  // The view an element shows its clip at.
  struct Shown {
    double px_per_frame = 0;
    double scroll_x = 0;
    double viewport_width = 0;
  };
  // The elements in view follow the rows' view at once; with `park`, those
  // out of it that follow it keep `was`, the view they show, until their
  // turn.
  void park_out_of_view(bool park, const Shown& was);
  // Ends an element's wait: it follows the rows' view.
  void unpark(const std::string& id) { parked_.erase(id); }
  // Narrower than kOwnElementWidth at the rows' scale.
  [[nodiscard]] bool is_narrow(const ui::ClipInfo& clip) const;

  QPointer<RecordListModel> source_;
  QMetaObject::Connection source_connection_;
  QMetaObject::Connection source_changing_connection_;
  bool source_changing_ = false;  // between the source's assigning and assigned
  double px_per_frame_ = 1;
  double scroll_x_ = 0;
  double viewport_width_ = 0;
  QString pinned_;
  bool hold_ = false;
  bool held_update_ = false;  // a view change came while held
  bool held_fresh_ = false;

  QVariantList rows_of_source_;
  std::vector<std::int64_t> starts_;
  // reach_[i]: the latest end of the rows up to i, so a binary search finds
  // the first row that can reach into a range even when clips overlap.
  std::vector<std::int64_t> reach_;
  bool has_range_ = false;
  double first_frame_ = 0;  // the kept range, in frames
  double end_frame_ = 0;
  double rows_px_per_frame_ = 0;  // the view the rows follow
  double rows_scroll_x_ = 0;
  double rows_viewport_width_ = 0;
  bool together_ = false;         // the narrow clips are drawn together
  double visible_first_ = 0;      // the visible range, in frames
  double visible_end_ = 0;
  // The source row of the clip with this id, -1 for none. The ids are
  // indexed on the first ask after a change of the source, not on every
  // change: a new projection of a long track changes few rows in view and
  // seldom asks.
  [[nodiscard]] qsizetype source_row(const std::string& id) const;
  mutable std::unordered_map<std::string, qsizetype> source_index_;
  mutable bool indexed_ = false;
  // The source's ids the index was made from, while it could tell its rows apart.
  mutable std::optional<QStringList> indexed_ids_;
  QVariantList target_;                            // the rows to show
  std::vector<qsizetype> target_index_;            // their source rows
  std::unordered_set<std::string> waiting_;        // ids of target rows not shown yet
  std::unordered_set<std::string> parts_waiting_;  // ids whose parts wait
  std::unordered_set<std::string> leaving_;        // ids of rows out of the range, still shown
  std::unordered_set<std::string> parts_kept_;     // ids whose parts stay as they are
  std::unordered_map<std::string, Shown> parked_;  // ids of elements that wait to follow the view
  bool pending_ = false;                           // any of those five hold some
  bool zooming_ = false;                           // what is pending began with a zoom
  // What each row's element last read of those roles, by id.
  mutable std::unordered_map<std::string, RowView> told_;
  int lane_view_role_ = 0;
  int parked_role_ = 0;
  int in_view_role_ = 0;
  int keeps_parts_role_ = 0;
};

}  // namespace tarvane::globals
