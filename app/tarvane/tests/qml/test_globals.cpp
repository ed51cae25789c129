/*
 * Gives QML tests a way to what they cannot reach themselves: properties the application owns, the
 * handlers that supply strip tiles, and the pointer's place relative to the window. Wrong use
 * prints a warning and returns false or does nothing further. The strip handlers write to a
 * request list that `strip_requests` later empties.
 */
#include "test_globals.hpp"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QtDebug>

#include "globals/strip_state.hpp"

bool TestGlobals::set(QObject* global, const QString& name, const QVariant& value) {
  if (global == nullptr) {
    qWarning() << "TestGlobals.set: no global";
    return false;
  }
  const QMetaObject* meta = global->metaObject();
  const QByteArray property = name.toUtf8();
  const int index = meta->indexOfProperty(property.constData());
  if (index < 0) {
    qWarning() << "TestGlobals.set:" << meta->className() << "has no property" << name;
    return false;
  }
  QVariant converted = value;
  const QMetaType type = meta->property(index).metaType();
  // Converts in place, since a number from QML often has another type than the property. The
  // setter call below passes a raw pointer labelled with the property's type, so the two must
  // agree.
  if (converted.metaType() != type && !converted.convert(type)) {
    qWarning() << "TestGlobals.set:" << name << "does not take" << value;
    return false;
  }
  if (meta->property(index).isWritable()) return meta->property(index).write(global, converted);
  // A property the application owns: its setter for tests (TV_STATE).
  const QByteArray setter = "tv_set_" + property;
  // The setter is found by name alone: for `running` it is `tv_set_running`. It must be known to
  // the meta-object, as a slot or invokable is.
  for (int i = 0; i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    if (method.name() != setter) continue;
    // The direct call runs the setter before `set` returns, while `converted` is still alive.
    return method.invoke(global, Qt::DirectConnection,
                         QGenericArgument(type.name(), converted.constData()));
  }
  qWarning() << "TestGlobals.set:" << name << "has no setter";
  return false;
}

bool TestGlobals::answer_strips(QObject* strip_state, const QVariantList& tiles) {
  auto* strips = qobject_cast<tarvane::globals::StripState*>(strip_state);
  if (strips == nullptr) {
    qWarning() << "TestGlobals.answer_strips: not the StripState global";
    return false;
  }
  // The handlers copy the pointer, not the list, so they append to the same list that
  // `strip_requests` reads.
  const auto answer = [store = strip_requests_, tiles](const char* name) {
    return [store, tiles, name](const QString& media_id, float source_in, int frames, int num,
                                int den, float speed, float scale, int first, int last,
                                bool reversed, const QVariantList& ramp_times, int revision) {
      // Tests read these by position: the handler's name is at 0, the media id at 1 and the
      // revision at 12.
      store->push_back(QVariantList{QString::fromLatin1(name), media_id, source_in, frames, num,
                                    den, speed, scale, first, last, reversed, ramp_times,
                                    revision});
      return tiles;
    };
  };
  strips->on_request_filmstrip(answer("request_filmstrip"));
  strips->on_request_waveform(answer("request_waveform"));
  return true;
}

QVariantList TestGlobals::strip_requests() {
  QVariantList requests;
  // The swap leaves the shared list empty, so each call returns just the requests made since the
  // one before.
  requests.swap(*strip_requests_);
  return requests;
}

void TestGlobals::pointer_left_window(QQuickItem* item) {
  if (item == nullptr || item->window() == nullptr) {
    qWarning() << "TestGlobals.pointer_left_window: no window";
    return;
  }
  // `sendEvent` delivers at once and does not take ownership, so the event can live on the stack.
  QEvent left(QEvent::Leave);
  QCoreApplication::sendEvent(item->window(), &left);
}

void TestGlobals::place_pointer(QQuickItem* item, qreal x, qreal y) {
  if (item == nullptr || item->window() == nullptr) {
    qWarning() << "TestGlobals.place_pointer: no window";
    return;
  }
  // Goes from item to scene to screen coordinates, rounding to whole pixels in the scene.
  QCursor::setPos(item->window()->mapToGlobal(item->mapToScene(QPointF(x, y)).toPoint()));
}
