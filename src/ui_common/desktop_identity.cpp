#include "ui_common/desktop_identity.h"

#include <QGuiApplication>

namespace m2::ui {

void SetDesktopIdentity(const DesktopIdentity& identity) {
  // Qt takes WM_CLASS's class from the application name, which would otherwise follow the
  // name the binary was started under.
  QCoreApplication::setApplicationName(QString::fromLatin1(identity.programName));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(identity.entryName));
}

}  // namespace m2::ui
