#pragma once
// Building blocks of the UI globals: QObject singletons whose properties the
// application writes on the UI thread and whose callbacks forward to handlers
// that the shell installs.
//
// A property is declared with TV_PROPERTY(type, name, default): a snake_case
// Q_PROPERTY with a getter, a setter that emits `<name>Changed` only on a real
// change, and the NOTIFY signal (QML handler `on<Name>Changed`). A property
// that only the application writes is declared with TV_STATE instead: the
// same, but QML cannot assign it.
//
// A callback is declared with TV_CALLBACK(result, name, (params), (args)): a
// Q_INVOKABLE method of that name that emits `invoked(name, args)` and then
// calls the handler installed with `on_<name>(handler)`. Installing replaces
// (and drops) the previous handler. Without a handler the callback does
// nothing and returns the zero value of its result type.

#include <functional>
#include <memory>
#include <utility>

#include <QJSEngine>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>
#include <QVariant>
#include <QVariantList>

#include "globals/record_list_model.hpp"

namespace tarvane::globals {

// The arguments of one invocation, as the `invoked` signal reports them.
template <typename... Args>
QVariantList pack_args(const Args&... args) {
  return QVariantList{QVariant::fromValue(args)...};
}

// The instance QML gets for the singleton type T: set by `install_for_qml`
// (globals.cpp) before a QML engine first asks for it.
template <typename T>
struct QmlInstance {
  static inline T* current = nullptr;
};

template <typename T>
T* qml_instance() {
  T* instance = QmlInstance<T>::current;
  // The application owns the globals; the QML engine must never delete one.
  if (instance != nullptr) QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
  return instance;
}

// A global derives from it by its full name (`tarvane::globals::GlobalBase`):
// Qt's QML type registrar looks a base class up by the name as written, and a
// global whose base it cannot find is untyped to the QML compiler, which then
// leaves every binding that reads the global to the interpreter.
class GlobalBase : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 signals:
  // Emitted by every callback before its handler runs, so tests (and a
  // SignalSpy in QML tests) can see what the user interface asked for.
  void invoked(const QString& name, const QVariantList& args);
};

}  // namespace tarvane::globals

// Registers `Type` declaratively as the QML singleton of its own name in the
// QML module whose sources hold the line (Tarvane.Globals, or Tarvane.Editor
// for the editor's own), and QML gets the installed instance rather than a
// new one. Write it after the class, in the same namespace. (A wrapper is
// needed because QML would construct a default-constructible type itself.)
#define TV_QML_SINGLETON(Type)                                   \
  struct Type##QmlSingleton {                                    \
    Q_GADGET                                                     \
    QML_FOREIGN(tarvane::globals::Type)                          \
    QML_NAMED_ELEMENT(Type)                                      \
    QML_SINGLETON                                                \
   public:                                                       \
    static Type* create(QQmlEngine*, QJSEngine*) {               \
      return ::tarvane::globals::qml_instance<Type>();           \
    }                                                            \
  };

// The getter, setter, signal and member behind a property (both macros below).
#define TV_PROPERTY_MEMBERS(Type, name, default_value)                 \
 public:                                                               \
  Type name() const { return m_##name; }                               \
  void set_##name(const Type& value) {                                 \
    if (m_##name == value) return;                                     \
    m_##name = value;                                                  \
    emit name##Changed();                                              \
  }                                                                    \
  Q_SIGNAL void name##Changed();                                       \
                                                                       \
 private:                                                              \
  Type m_##name = default_value;

#define TV_PROPERTY(Type, name, default_value)                          \
  Q_PROPERTY(Type name READ name WRITE set_##name NOTIFY name##Changed) \
  TV_PROPERTY_MEMBERS(Type, name, default_value)

// A property the application owns: QML reads it but cannot assign it. The
// private invokable setter is hidden from QML; it lets the Quick Tests'
// TestGlobals.set write the value as the application would.
#define TV_STATE(Type, name, default_value)                        \
  Q_PROPERTY(Type name READ name NOTIFY name##Changed)             \
  TV_PROPERTY_MEMBERS(Type, name, default_value)                   \
  Q_INVOKABLE void tv_set_##name(const Type& value) { set_##name(value); }

// A read-only (for QML) list model property owned by the global.
#define TV_MODEL(name, ...)                                  \
  Q_PROPERTY(tarvane::globals::RecordListModel* name READ name CONSTANT) \
 public:                                                     \
  ::tarvane::globals::RecordListModel* name() const {        \
    return m_##name.get();                                   \
  }                                                          \
                                                             \
 private:                                                    \
  std::unique_ptr<::tarvane::globals::RecordListModel> m_##name = \
      std::make_unique<::tarvane::globals::RecordListModel>(QStringList{__VA_ARGS__});

#define TV_CALLBACK(Ret, name, params, args)                                 \
 public:                                                                     \
  using name##_handler = std::function<Ret params>;                          \
  void on_##name(name##_handler handler) { m_on_##name = std::move(handler); } \
  bool has_##name##_handler() const { return static_cast<bool>(m_on_##name); } \
  Q_INVOKABLE Ret name params {                                              \
    emit invoked(QStringLiteral(#name), ::tarvane::globals::pack_args args); \
    if (!m_on_##name) return Ret();                                          \
    /* a copy, so a handler that replaces itself cannot free itself */       \
    const name##_handler handler = m_on_##name;                              \
    return handler args;                                                     \
  }                                                                          \
                                                                             \
 private:                                                                    \
  name##_handler m_on_##name;
