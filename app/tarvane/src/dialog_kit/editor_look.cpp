// The editor's palette, window icon and toolkit translations.

#include "dialog_kit/editor_look.hpp"

#include <QColor>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSize>
#include <QTranslator>

namespace tarvane::dialog_kit {

// Supplies the colours, icon and translated texts that give a Qt program the editor's look. The
// functions share no state and need no fixed order. The palette and the icon are returned for the
// caller to apply, while the translator is installed on the running application directly.
QPalette editor_palette() {
  const QColor window(0x12, 0x16, 0x1F);
  const QColor panel(0x1A, 0x20, 0x30);
  const QColor raised(0x22, 0x2A, 0x3A);
  const QColor text(0xEE, 0xF0, 0xF4);
  const QColor muted(0x9A, 0xA3, 0xB5);
  const QColor faint(0x5C, 0x64, 0x75);
  const QColor accent(0xD4, 0xA0, 0x17);

  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, panel);
  p.setColor(QPalette::AlternateBase, raised);
  p.setColor(QPalette::ToolTipBase, raised);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, muted);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, raised);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(0xFF, 0xFF, 0xFF));
  p.setColor(QPalette::Light, QColor(0x2E, 0x37, 0x4A));
  p.setColor(QPalette::Midlight, QColor(0x28, 0x30, 0x42));
  p.setColor(QPalette::Mid, QColor(0x1C, 0x22, 0x30));
  p.setColor(QPalette::Dark, QColor(0x0D, 0x0F, 0x14));
  p.setColor(QPalette::Shadow, QColor(0x00, 0x00, 0x00));
  p.setColor(QPalette::Highlight, accent);
  p.setColor(QPalette::HighlightedText, QColor(0x0D, 0x0F, 0x14));
  p.setColor(QPalette::Link, accent);
  p.setColor(QPalette::LinkVisited, accent);
  // Setting a colour without naming a group writes the active, inactive and disabled groups alike,
  // so these disabled overrides must follow the calls above or be overwritten.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, faint);
  }
  p.setColor(QPalette::Disabled, QPalette::Highlight, raised);
  p.setColor(QPalette::Disabled, QPalette::HighlightedText, faint);
  return p;
}

QIcon window_icon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128}) {
    // Size 16 registers tarvane-16.png as 16 by 16, so a size added to the list needs a resource
    // named to match.
    icon.addFile(QStringLiteral(":/tarvane/icons/tarvane-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

void install_toolkit_translations(QObject& owner) {
  auto* translator = new QTranslator(&owner);
  // The search goes from specific to general: for de_DE it tries qt_de_DE.qm before qt_de.qm.
  if (translator->load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral(".qm"))) {
    QCoreApplication::installTranslator(translator);
  } else {
    // With no file found, the unused translator is freed now instead of lingering until the owner
    // goes.
    delete translator;
  }
}

}  // namespace tarvane::dialog_kit
