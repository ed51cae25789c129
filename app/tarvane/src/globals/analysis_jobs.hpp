#pragma once
// The analysis jobs the user asked for (transcribing a file's speech, and
// the other kinds of analysis_jobs/): one row per job queued or running,
// with its label and how far it is, for the library tile and the inspector;
// and the commands that start and cancel one. The shell writes the rows as
// the analysis thread reports (shell/analysis_link.cpp).
#include <QString>
#include <QVariantMap>

#include "globals/global_base.hpp"

namespace tarvane::globals {

class AnalysisJobs final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  // Rows {id, media_id, kind, label, progress}: id is "{media_id}/{kind}";
  // progress 0-1, negative while not known (queued, or a job that cannot
  // tell).
  TV_MODEL(jobs, QStringLiteral("id"), QStringLiteral("media_id"), QStringLiteral("kind"), QStringLiteral("label"),
           QStringLiteral("progress"))
  // Moves with every change of the rows.
  TV_STATE(int, revision, 0)
  // The words of every transcribed file of the project shown, by media id:
  // its words in time order joined by spaces (empty for a file without
  // speech). The shell writes it with each new project state.
  TV_STATE(QVariantMap, transcripts, {})

  // Whether a chat model that takes pictures is set up, so that footage can
  // be described; and, while none is, how to set one up. The shell reads the
  // configuration again at each look_for_vision_model (a menu opening).
  TV_STATE(bool, vision_model, false)
  TV_STATE(QString, vision_setup, {})

  // `kind` names a kind of analysis ("transcribe").
  TV_CALLBACK(void, start, (const QString& media_id, const QString& kind), (media_id, kind))
  TV_CALLBACK(void, cancel, (const QString& media_id, const QString& kind), (media_id, kind))
  TV_CALLBACK(void, look_for_vision_model, (), ())

 public:
  using GlobalBase::GlobalBase;

  // The first job of `media_id` as {kind, label, progress}, or an empty map
  // when it has none. `revision` is AnalysisJobs.revision, passed so that a
  // binding asks again when the rows change.
  Q_INVOKABLE QVariantMap job_of(const QString& media_id, int revision) const {
    (void)revision;
    for (const QVariant& row : jobs()->rows()) {
      const QVariantMap map = row.toMap();
      if (map.value(QStringLiteral("media_id")).toString() == media_id) return map;
    }
    return {};
  }
  // Whether a job of `kind` for `media_id` is queued or running.
  Q_INVOKABLE bool running(const QString& media_id, const QString& kind, int revision) const {
    (void)revision;
    return row_of(media_id + QLatin1Char('/') + kind) >= 0;
  }

  // ---- the shell's side (UI thread) ----
  // Adds or updates the job's row; a running job's row goes first, so that
  // the tile of its item shows what is being done rather than a job that
  // waits behind it.
  void show(const QString& media_id, const QString& kind, const QString& label, double progress,
            bool running = false) {
    const QString id = media_id + QLatin1Char('/') + kind;
    const QVariantMap row{{QStringLiteral("id"), id},
                          {QStringLiteral("media_id"), media_id},
                          {QStringLiteral("kind"), kind},
                          {QStringLiteral("label"), label},
                          {QStringLiteral("progress"), progress}};
    const int at = row_of(id);
    if (at > 0 && running) {
      QVariantList rows = jobs()->rows();
      rows.removeAt(at);
      rows.push_front(row);
      jobs()->assign(rows);
    } else if (at >= 0) {
      jobs()->set_row(at, row);
    } else if (running) {
      QVariantList rows = jobs()->rows();
      rows.push_front(row);
      jobs()->assign(rows);
    } else {
      QVariantList rows = jobs()->rows();
      rows.push_back(row);
      jobs()->assign(rows);
    }
    set_revision(revision() + 1);
  }
  // Removes the job's row, when there is one.
  void remove(const QString& media_id, const QString& kind) {
    const int at = row_of(media_id + QLatin1Char('/') + kind);
    if (at < 0) return;
    QVariantList rows = jobs()->rows();
    rows.removeAt(at);
    jobs()->assign(rows);
    set_revision(revision() + 1);
  }
  void clear() {
    if (jobs()->count() == 0) return;
    jobs()->assign({});
    set_revision(revision() + 1);
  }

 private:
  int row_of(const QString& id) const {
    const QVariantList rows = jobs()->rows();
    for (int i = 0; i < rows.size(); ++i) {
      if (rows[i].toMap().value(QStringLiteral("id")).toString() == id) return i;
    }
    return -1;
  }
};


}  // namespace tarvane::globals
