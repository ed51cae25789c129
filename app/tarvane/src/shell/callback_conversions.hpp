#pragma once
// The conversions shared by the handlers of the pure callbacks. Each handler
// hands the user interface's records (which are the helpers' own records) to
// a shell helper and its result back; it reads only its arguments and
// returns at once.

#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "globals/records/record_gadget.hpp"

namespace tarvane::shell::callback {

namespace rec = globals::records;

inline std::string str(const QString& s) { return s.toStdString(); }

inline std::vector<std::string> to_ids(const QStringList& ids) {
  std::vector<std::string> out;
  rec::field::Scalar::from_qml(ids, out);
  return out;
}

template <typename G>
QVariantList qml_list(const std::vector<typename G::Plain>& rows) {
  return rec::field::ListOf<G>::to_qml(rows);
}

}  // namespace tarvane::shell::callback
