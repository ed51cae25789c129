#pragma once
// Sets what the application owns in AssistantState, for the assistant
// panel's Quick Tests: QML may not write those properties itself. (The
// conversation is filled through TestModels.)
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AssistantFixture : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  // The state a new assistant thread starts with: configured, idle, no plan,
  // an empty conversation.
  Q_INVOKABLE void reset() const;
  Q_INVOKABLE void set_running(bool running) const;
  Q_INVOKABLE void set_configured(bool configured) const;
  Q_INVOKABLE void set_config_path(const QString& path) const;
  Q_INVOKABLE void set_config_error(const QString& error) const;
  // Publishes a plan as the application does: the edits first, then the flag.
  Q_INVOKABLE void set_plan(const QStringList& edits, bool pending) const;
};
